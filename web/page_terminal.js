// The terminal on the page (terminal.js), named and described for screen
// readers, with the keys the page keeps for itself.
import { open_terminal } from './terminal.js';

// Opens the terminal in `element`; `running()` says whether a run is in
// progress; `wayOut` is the id of the help's sentence that says how the
// keyboard leaves the terminal, its accessible description. Throws where
// the browser cannot make the terminal.
export function open_page_terminal(element, running, wayOut) {
  const terminal = open_terminal(element);
  const textarea = element.querySelector('textarea');
  if (textarea) {
    textarea.setAttribute('aria-label', 'Terminal programu: tu wpisujesz odpowiedzi');
    textarea.setAttribute('aria-describedby', wayOut);
  }
  hide_empty_rows(element);
  keep_page_keys(terminal, running);
  return terminal;
}

// In its screen-reader mode xterm.js gives each row of the screen an item
// of a list, an empty one a no-break space, which a screen reader reads
// out as "blank", row after row: an empty row is hidden from it, and shown
// again once it holds text.
function hide_empty_rows(element) {
  const rows = element.querySelector('.xterm-accessibility-tree');
  if (rows === null) return;
  const mark = () => {
    for (const row of rows.children) {
      if (row.textContent.trim() === '') row.setAttribute('aria-hidden', 'true');
      else row.removeAttribute('aria-hidden');
    }
  };
  // Its rows' texts and the rows themselves change; the marks are
  // attributes, which the observer does not watch.
  new MutationObserver(mark).observe(rows, { childList: true, subtree: true, characterData: true });
  mark();
}

// Ctrl-C with text selected copies it, as the browser's copy does; Ctrl-P
// is the browser's, which prints the page (page.html's print style); Tab
// leaves the terminal between runs, and during a run Esc and then Tab do
// (CodeMirror's convention), since Tab alone is a character of the line.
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
