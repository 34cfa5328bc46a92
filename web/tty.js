// The terminal as one run's program sees it, for the WASI layer (wasi.js):
// its writes, its reads through the run's line discipline, and the pause's
// mode. What the program writes, and the echo of the keys, is gathered and
// written to the terminal in one write when the program waits or ends:
// xterm.js draws the first write after a key at once, the others a task
// later, so the echo of Enter, the report it brings and the pause's prompt
// go out together, and are drawn in one frame.
//
// The pause's mode drops what was typed ahead once the terminal has taken
// in what was written before (TCSAFLUSH): where it has (the usual case),
// at once, and the report goes out with the prompt that follows it in the
// same turn, before any key can come; else once it has. The listeners hear
// of the pause (onPause) when the program waits for its key, its prompt
// written, so that whatever follows the pause comes after the run's last
// text is on its way to the screen.
import { KEY } from './line_discipline.js';
import { tell } from './listeners.js';
import { drained } from './page_terminal.js';

// `run.discipline` is the run's line discipline; once `run.over`, what the
// program still writes is not shown; `run.waiting(waits)`, if the run has
// it, is told at each read whether the program waits for keys.
export function make_tty(terminal, run) {
  const decoder = new TextDecoder();
  let unwritten = [];
  let flushDue = false;
  let untaken = 0; // writes the terminal has not taken in yet
  let paused = false; // the listeners have heard of the pause
  function write_out() {
    flushDue = false;
    if (unwritten.length === 0) return;
    const text = unwritten.join('');
    unwritten = [];
    untaken += 1;
    terminal.write(text, () => {
      untaken -= 1;
    });
  }
  return {
    // The echo: written once the program, if the keys woke it, has
    // answered (it runs first, in the same turn).
    echo(text) {
      unwritten.push(text);
      if (!flushDue) {
        flushDue = true;
        queueMicrotask(write_out);
      }
    },
    write(bytes) {
      if (run.over) return;
      const text = decoder.decode(bytes, { stream: true });
      run.discipline.follow(text);
      unwritten.push(text);
      tell('onOutput', text);
    },
    read(capacity) {
      const bytes = run.discipline.read(capacity);
      const waits = bytes instanceof Promise;
      if (waits) {
        write_out(); // it waits: what it wrote is drawn first
        if (!paused && run.discipline.mode === KEY) {
          paused = true;
          tell('onPause');
        }
      } else {
        tell('onInput', bytes);
      }
      if (run.waiting) run.waiting(waits);
      return bytes;
    },
    setMode(mode) {
      if (untaken === 0) {
        run.discipline.set_mode(mode);
        return undefined;
      }
      return drained(terminal).then(() => run.discipline.set_mode(mode));
    },
    write_out,
  };
}
