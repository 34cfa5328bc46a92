// The terminal as one run's program sees it, for the WASI layer (wasi.js):
// its writes, its reads through the run's line discipline, and the pause's
// mode. What the program writes, and the echo of the keys, is gathered and
// written to the terminal in one write when the program waits or ends:
// xterm.js draws the first write after a key at once, the others a task
// later, so the echo of Enter and the report it brings go out together.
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
  function write_out() {
    flushDue = false;
    if (unwritten.length === 0) return;
    const text = unwritten.join('');
    unwritten = [];
    terminal.write(text);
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
      } else {
        tell('onInput', bytes);
      }
      if (run.waiting) run.waiting(waits);
      return bytes;
    },
    setMode(mode) {
      write_out();
      if (mode === KEY) tell('onPause');
      // Drawn first, then what was typed ahead is dropped (TCSAFLUSH).
      return drained(terminal).then(() => run.discipline.set_mode(mode));
    },
    write_out,
  };
}
