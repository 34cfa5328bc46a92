// The program's own reading and printing of numbers, from its module's
// exports (src/page_numbers_wasi.cpp), on an instance of their own: the
// graph takes a, b and c as the program read them and labels every number
// as the report prints it, with no copy of the reader or of the format.
import { prepare_run } from './wasi.js';

// The instance runs no program: nothing reads or writes a stream.
const NO_TERMINAL = { write() {}, read: () => new Uint8Array(0), setMode() {} };

// Resolves to { read_coefficients(bytes), format(value) } for `module`, the
// program's WebAssembly.Module.
export async function numbers_of(module) {
  const { exports } = await prepare_run(module, NO_TERMINAL);
  // The memory may grow at any call: its buffer is taken again after each.
  const memory = () => exports.memory.buffer;
  const latin1 = new TextDecoder('latin1');
  return {
    // [a, b, c] as the program reads them from `bytes`, its standard
    // input; null where the module has no room for them.
    read_coefficients(bytes) {
      const at = exports.page_text(bytes.length);
      if (at === 0 && bytes.length > 0) return null;
      new Uint8Array(memory(), at, bytes.length).set(bytes);
      // The call first: it may grow the memory, and a buffer taken before it
      // would then be detached.
      const read = exports.page_read_coefficients(bytes.length);
      return Array.from(new Float64Array(memory(), read, 3));
    },
    // `value` as the report prints it.
    format(value) {
      const at = exports.page_format_number(value);
      const text = new Uint8Array(memory(), at);
      return latin1.decode(text.subarray(0, text.indexOf(0)));
    },
  };
}
