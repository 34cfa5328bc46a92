// The page's terminal, the same on the program's page and on the
// benchmark's page with the terminal alone (bench/terminal_alone.js):
// xterm.js with its fit add-on.
import { Terminal } from '@xterm/xterm';
import { FitAddon } from '@xterm/addon-fit';

// The widest line the program prints, in columns: the pause's prompt
// (tests/web/paper_test.py holds it against the program's texts). The
// terminal keeps at least these columns wherever its font allows.
export const LONGEST_PROGRAM_LINE = 48;
const LARGEST_FONT = 15; // px, where the room allows
const SMALLEST_FONT = 7; // px: below it a line may wrap
const FONT_STEP = 0.5; // px

// Opens the terminal in `element` and keeps it filling the element, whatever
// changes its size: the window (a phone turned, a window narrowed past a
// phone's width, a zoom), a phone's keyboard, the lines below it.
export function open_terminal(element) {
  const terminal = new Terminal({
    convertEol: true, // the program's "\n" starts a new line, as a tty's onlcr does
    screenReaderMode: true,
    cursorBlink: true,
    fontFamily: 'monospace',
    fontSize: LARGEST_FONT,
    scrollback: 1000,
  });
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  terminal.open(element);
  new ResizeObserver(() => {
    fit_font(terminal, fit);
    fit.fit();
  }).observe(element);
  return terminal;
}

// Gives `terminal` the keyboard once the browser has drawn its next frame.
// A focus lays the page out at once where anything has changed since the
// last layout (the status line, the state on <body>): before the frame
// that draws the first prompt, that layout held it back by a millisecond
// or more, and after the frame there is nothing left to lay out.
export function focus_after_frame(terminal) {
  requestAnimationFrame(() => setTimeout(() => terminal.focus(), 0));
}

// The largest font, in steps of FONT_STEP up to LARGEST_FONT, at which the
// longest program line fits the element's width, as xterm.js measures its
// cells: a first guess from the width of a column at the present size (a
// monospace column is in proportion to the font), then smaller steps while
// the fit add-on, measuring again, gives fewer columns.
function fit_font(terminal, fit) {
  const columns_at = (size) => {
    if (terminal.options.fontSize !== size) terminal.options.fontSize = size;
    const proposed = fit.proposeDimensions();
    return proposed === undefined ? NaN : proposed.cols;
  };
  const now = terminal.options.fontSize;
  const columnsNow = columns_at(now);
  if (!(columnsNow > 0)) return; // not laid out (hidden): nothing to measure
  const guess = (now * columnsNow) / LONGEST_PROGRAM_LINE;
  let size = Math.min(LARGEST_FONT, Math.floor(guess / FONT_STEP) * FONT_STEP);
  size = Math.max(SMALLEST_FONT, size);
  // The guess may be a step too large (columns are whole) or too small (the
  // cells are rounded to the screen's pixels): the first size that fits,
  // from one step above it down.
  if (size < LARGEST_FONT && columns_at(size + FONT_STEP) >= LONGEST_PROGRAM_LINE) {
    size += FONT_STEP;
  }
  while (size > SMALLEST_FONT && columns_at(size) < LONGEST_PROGRAM_LINE) size -= FONT_STEP;
  columns_at(size);
}
