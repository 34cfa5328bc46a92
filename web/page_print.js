// What the page prints (page.html's print style), kept ready here: the run
// as the terminal shows it, copied as text into #print-run just before the
// browser prints (its terminal shows only the rows in view); the function
// as the program read it, in #print-title, once the program has shown its
// outcome; and body's data-outcome from then on, which leaves the help out
// of the print (before a run's outcome the help is printed).
import { function_text } from './function_text.js';

// `parts`: #print-title and #print-run; `terminal` the page's. A part of
// the run record (run_record.js).
export function print_in(parts, terminal) {
  addEventListener('beforeprint', () => {
    parts.run.textContent = terminal_text(terminal);
  });

  return {
    clear() {
      parts.title.textContent = '';
      delete document.body.dataset.outcome;
    },
    show({ analysis }) {
      document.body.dataset.outcome = '';
      parts.title.textContent = `Funkcja ${function_text(analysis.printed)}`;
    },
  };
}

// The terminal's lines, its history included, as one text: a line that the
// terminal wrapped is one line again, and the empty rows below the last
// line written are left out.
function terminal_text(terminal) {
  const buffer = terminal.buffer.active;
  const lines = [];
  for (let row = 0; row < buffer.length; ++row) {
    const line = buffer.getLine(row);
    if (line === undefined) continue;
    // Untrimmed: a blank at the wrap belongs to the line.
    const text = line.translateToString(false);
    if (line.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
    else lines.push(text);
  }
  const trimmed = lines.map((line) => line.trimEnd());
  while (trimmed.length > 0 && trimmed[trimmed.length - 1] === '') trimmed.pop();
  return trimmed.join('\n');
}
