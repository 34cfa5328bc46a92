// The terminal on the page (terminal.js), named for screen readers, with
// the keys the page keeps for itself.
import { open_terminal } from './terminal.js';

// Opens the terminal in `element`; `running()` says whether a run is in
// progress. Throws where the browser cannot make the terminal.
export function open_page_terminal(element, running) {
  const terminal = open_terminal(element);
  const textarea = element.querySelector('textarea');
  if (textarea) textarea.setAttribute('aria-label', 'Terminal programu: tu wpisujesz odpowiedzi');
  keep_page_keys(terminal, running);
  return terminal;
}

// Ctrl-C with text selected copies it, as the browser's copy does; Ctrl-P
// is the browser's, which prints the page (page.html's print style); Tab
// leaves the terminal between runs, and during a run Esc and then Tab do.
function keep_page_keys(terminal, running) {
  let lastKeyWasEscape = false;
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.type !== 'keydown') return true;
    const escapeBefore = lastKeyWasEscape;
    lastKeyWasEscape = event.key === 'Escape';
    if (
      event.ctrlKey &&
      !event.altKey &&
      event.key.toLowerCase() === 'c' &&
      terminal.hasSelection()
    ) {
      return false;
    }
    if (event.ctrlKey && !event.altKey && event.key.toLowerCase() === 'p') return false;
    if (event.key === 'Tab' && (!running() || escapeBefore)) return false;
    return true;
  });
}

// Resolves once `terminal` has drawn everything written to it so far.
export const drained = (terminal) => new Promise((resolve) => terminal.write('', resolve));
