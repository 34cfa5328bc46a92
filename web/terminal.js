// The page's terminal, the same on the program's page and on the
// benchmark's page with the terminal alone (bench/terminal_alone.js):
// xterm.js with its fit add-on.
import { Terminal } from '@xterm/xterm';
import { FitAddon } from '@xterm/addon-fit';

// Opens the terminal in `element` and keeps it filling the element, whatever
// changes its size: the window (a phone turned, a window narrowed past a
// phone's width), a phone's keyboard, the lines below it.
export function open_terminal(element) {
  // On a narrow screen a smaller font keeps the program's lines unwrapped
  // (the pause's prompt, 48 columns, fits a 320-pixel screen at 10).
  const fontSizeForWindow = () => {
    const width = window.innerWidth;
    if (width < 360) return 10;
    if (width < 480) return 12;
    return 15;
  };
  const terminal = new Terminal({
    convertEol: true, // the program's "\n" starts a new line, as a tty's onlcr does
    screenReaderMode: true,
    cursorBlink: true,
    fontFamily: 'monospace',
    fontSize: fontSizeForWindow(),
    scrollback: 1000,
  });
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  terminal.open(element);
  new ResizeObserver(() => {
    const fontSize = fontSizeForWindow();
    if (terminal.options.fontSize !== fontSize) terminal.options.fontSize = fontSize;
    fit.fit();
  }).observe(element);
  return terminal;
}
