// The program's own analysis of a run, from its module's exports
// (src/page_numbers_wasi.cpp), on an instance of their own: a, b and c as
// the program's reader takes them from the bytes the run's reads took, how
// each read went, delta, its root and the zeros by the program's formulas
// in its extended type, the vertex beside them, and every number as the
// report prints it. The page holds no copy of the reader, the white-space
// class, the formulas or the format.
import { prepare_run } from './wasi.js';

// The analysis's layout in the module's memory (struct Analysis of
// src/page_numbers_wasi.cpp, whose checks pin the same offsets): eleven
// doubles, then 32-bit integers, then the eleven values' texts.
export const VALUES = ['a', 'b', 'c', 'delta', 'sqrtDelta', 'x0', 'x1', 'x2', 'p', 'q', 'lineZero'];
const INTEGERS_AT = 88;
const INTEGERS = 21; // zeros, message, three reads of four, the word count, three words of two
const TEXTS_AT = 172;
const TEXT_SIZE = 33;

// How a read went, by its number in the module.
const READ_STATES = ['number', 'not a number', 'out of range', 'ended', 'skipped'];
export const COEFFICIENTS = ['a', 'b', 'c'];

// Resolves to { analyse(bytes), format(value) } for `module`, the
// program's WebAssembly.Module.
export async function analyser_of(module) {
  // The instance runs no program: its standard input is the text analysed,
  // which page_analyse reads, tells and seeks; nothing is written.
  let served = new Uint8Array(0);
  let next = 0; // the offset of the next byte it reads
  const input = {
    write() {},
    read(capacity) {
      const bytes = served.subarray(next, next + capacity);
      next += bytes.length;
      return bytes;
    },
    // From the start, from here or from the end: WASI's whence 0, 1 and 2.
    seek(offset, whence) {
      const to = [0, next, served.length][whence] + offset;
      if (!(to >= 0)) return null;
      next = to;
      return next;
    },
    setMode() {},
  };
  const { exports } = await prepare_run(module, input);
  // The memory may grow at any call: its buffer is taken again after each.
  const memory = () => exports.memory.buffer;
  const latin1 = new TextDecoder('latin1');
  const utf8 = new TextDecoder();
  const text_at = (at, size) => {
    const bytes = new Uint8Array(memory(), at, size);
    return latin1.decode(bytes.subarray(0, bytes.indexOf(0)));
  };
  return {
    // The analysis of a run whose reads took `bytes` (analysis_at below);
    // null where the module cannot read them.
    analyse(bytes) {
      served = bytes;
      next = 0;
      const analysis = exports.page_analyse();
      served = new Uint8Array(0);
      if (analysis === 0) return null;
      const slice = (start, end) => utf8.decode(bytes.subarray(start, end));
      return analysis_at(memory(), analysis, slice, text_at);
    },
    // `value` as the report prints it.
    format(value) {
      return text_at(exports.page_format_number(value), TEXT_SIZE);
    },
  };
}

// The analysis at `at` in `buffer`, as an object:
//   values   { a, b, c, delta, sqrtDelta, x0, x1, x2, p, q, lineZero }:
//            the run's eight values as main computes them (0 where it
//            writes none), the vertex (p, q) and the zero of b*x + c
//   printed  the same keys: each value as the report prints it
//   zeros    the zeros main computes: 2 (x1 and x2), 1 (x0) or 0
//   message  whether the program prints its "no zeros" message, not the report
//   reads    for a, b and c: { name, state, text, word, stoppedShort }: the
//            state one of READ_STATES; the text the read took; its answer's
//            word (to the next white space); whether it took less than that
//   words    the input's first three words, as typed
function analysis_at(buffer, at, slice, text_at) {
  const doubles = new Float64Array(buffer, at, VALUES.length);
  const integers = new Int32Array(buffer, at + INTEGERS_AT, INTEGERS);
  const values = {};
  const printed = {};
  VALUES.forEach((name, i) => {
    values[name] = doubles[i];
    printed[name] = text_at(at + TEXTS_AT + i * TEXT_SIZE, TEXT_SIZE);
  });
  const reads = COEFFICIENTS.map((name, i) => {
    const [state, start, end, wordEnd] = integers.subarray(2 + 4 * i, 6 + 4 * i);
    return {
      name,
      state: READ_STATES[state],
      text: slice(start, end),
      word: slice(start, wordEnd),
      stoppedShort: end < wordEnd,
    };
  });
  const words = [];
  for (let i = 0; i < integers[14]; ++i)
    words.push(slice(integers[15 + 2 * i], integers[16 + 2 * i]));
  return { values, printed, zeros: integers[0], message: integers[1] === 1, reads, words };
}
