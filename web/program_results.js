// The program's own results for given answers, for the worksheet's answer
// key: the module run from its start on an instance of its own, through the
// page's WASI layer, with a terminal that types each answer as a line when
// the program reads and records what it writes. What the key shows is the
// program's output itself, never a formula or a format of the page's.
import { prepare_run } from './wasi.js';

const KEY_MODE = 1; // terminal_mode's one key (src/key_wait_wasi.cpp)
const ENTER = new Uint8Array([0x0d]);

// Resolves to { outcome, allTaken } for `answers` (texts, one line each) on
// `module`: `outcome`, the lines the program printed after its last read
// and before its pause (its report, or its "no zeros" message), without the
// empty line that opens them and the empty ones that close them;
// `allTaken`, whether its reads took every character of the answers.
//
// What comes after the last read: the prompts it no longer waits for (they
// end in no newline), then its outcome, which starts with a newline of its
// own; so the outcome starts after the first newline written after the last
// read. The lines are handed over a read at a time, each no larger than the
// read asks for, as a terminal hands over what was typed.
export async function results_of(module, answers) {
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const lines = answers.map((answer) => encoder.encode(`${answer}\n`));
  let pending = new Uint8Array(0);
  let linesRead = 0;
  let sinceRead = '';
  let outcome = null;
  const tty = {
    write(bytes) {
      sinceRead += decoder.decode(bytes, { stream: true });
    },
    read(capacity) {
      if (outcome !== null) return ENTER; // the pause's key
      sinceRead = '';
      if (pending.length === 0 && linesRead < lines.length) {
        pending = lines[linesRead];
        linesRead += 1;
      }
      const bytes = pending.subarray(0, capacity);
      pending = pending.subarray(bytes.length);
      return bytes; // none left: the end of the input
    },
    setMode(mode) {
      if (mode === KEY_MODE && outcome === null) outcome = sinceRead;
    },
  };
  const run = await prepare_run(module, tty);
  await run.start();
  if (outcome === null) throw new Error('the program did not reach its pause');
  const shown = outcome.slice(outcome.indexOf('\n') + 1).split('\n');
  while (shown.length > 0 && shown[shown.length - 1] === '') shown.pop();
  return { outcome: shown, allTaken: linesRead === lines.length && pending.length === 0 };
}
