// The page's module prints every number as the native program does. The
// module formats with the C library's printf (src/format_number_wasi.cpp),
// the native build with the C++ library's to_chars (src/format_number.cpp):
// two implementations, held against each other over the doubles of the
// differential cases (the answers and the numbers the report printed), of
// the subnormal midpoints and their neighbours, the ties of six significant
// digits at every exponent and their neighbours, and random doubles of every
// kind (any 64 bits: subnormals, infinities, NaNs of either sign). The
// native program gets each double as its bits; the module as the graph
// gives it one (web/program_analysis.js).
//
//   node --test number_format_test.mjs
//
// KWADRATOWA_PAGE_MODULE: the page's module; KWADRATOWA_NATIVE_FORMAT: the
// host build's format_numbers (tests/format_numbers.cpp); KWADRATOWA_TEST_DATA:
// tests/data; KWADRATOWA_FORMAT_SEED, KWADRATOWA_FORMAT_COUNT: other random
// doubles, or more (1 and 100000).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { analyser_of } from '../../web/program_analysis.js';

const environment = process.env;
const data = environment.KWADRATOWA_TEST_DATA;
const seed = BigInt(environment.KWADRATOWA_FORMAT_SEED ?? 1);
const randomCount = Number(environment.KWADRATOWA_FORMAT_COUNT ?? 100000);

const view = new DataView(new ArrayBuffer(8));
function bits_of(value) {
  view.setFloat64(0, value);
  return view.getBigUint64(0);
}
function value_of(bits) {
  view.setBigUint64(0, BigInt.asUintN(64, bits));
  return view.getFloat64(0);
}
const hex = (bits) => bits.toString(16).padStart(16, '0');

// The report's texts that a number cannot be read back from.
const SPECIAL = { inf: Infinity, '-inf': -Infinity, nan: NaN };
const NEGATIVE_NAN = 0xfff8000000000000n;
const bits_of_text = (text) =>
  text === '-nan' ? NEGATIVE_NAN : bits_of(text in SPECIAL ? SPECIAL[text] : Number(text));

// A double and the patterns beside it: the doubles one unit in the last
// place nearer to zero and farther from it.
const beside = (bits) => [bits - 1n, bits, bits + 1n].filter((b) => b >= 0n && b < 1n << 64n);

// splitmix64: every 64-bit pattern alike.
function random_bits(from, count) {
  const mask = (1n << 64n) - 1n;
  let state = from;
  const all = [];
  for (let i = 0; i < count; ++i) {
    state = (state + 0x9e3779b97f4a7c15n) & mask;
    let z = state;
    z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & mask;
    z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & mask;
    all.push(z ^ (z >> 31n));
  }
  return all;
}

// [what the double is, its bits], the first source of each double only.
function doubles() {
  const named = new Map();
  const add = (name, bits) => {
    if (!named.has(bits)) named.set(bits, name);
  };
  const lines = (file) =>
    readFileSync(join(data, file), 'utf8')
      .split('\n')
      .map((line, index) => [line, `${file}:${index + 1}`])
      .filter(([line]) => line !== '' && !line.startsWith('#'));

  for (const [line, where] of lines('differential-cases.txt')) {
    const [answers, printed] = line.split(' | ');
    for (const text of answers.split(' '))
      add(`${where}, the answer ${text}`, bits_of(Number(text)));
    if (printed === 'no zeros') continue;
    for (const text of printed.split(' ')) add(`${where}, the printed ${text}`, bits_of_text(text));
  }
  for (const [line, where] of lines('subnormal-midpoints.txt')) {
    const rounded = line.split(' ')[0];
    const nearest = rounded === 'zero' ? [0n, 1n << 63n] : [BigInt(`0x${rounded}`)];
    for (const bits of nearest.flatMap(beside)) add(`${where}, beside ${rounded}`, bits);
  }
  // Halfway between two numbers of six significant digits, where the
  // rounding decides: the first, the last and a random six digits at every
  // exponent, and the nearest doubles to the tie on either side.
  const digits = random_bits(seed + 1n, 700).map((bits) => 100000n + (bits % 900000n));
  for (let exponent = -330; exponent <= 302; ++exponent) {
    for (const six of [100000n, 999999n, digits[exponent + 330]]) {
      const tie = `${six}5e${exponent}`;
      for (const bits of beside(bits_of(Number(tie)))) add(`the tie ${tie}`, bits);
      for (const bits of beside(bits_of(-Number(tie)))) add(`the tie -${tie}`, bits);
    }
  }
  for (const bits of random_bits(seed, randomCount)) add(`random, seed ${seed}`, bits);
  return [...named].map(([bits, name]) => [name, bits]);
}

test('the module formats every double as the native program does', async () => {
  assert.ok(
    environment.KWADRATOWA_PAGE_MODULE && environment.KWADRATOWA_NATIVE_FORMAT && data,
    'KWADRATOWA_PAGE_MODULE, KWADRATOWA_NATIVE_FORMAT and KWADRATOWA_TEST_DATA must be set',
  );
  const all = doubles();
  // Each source gives at least this many doubles not given before it.
  const AT_LEAST = {
    'differential-cases.txt': 10000,
    'subnormal-midpoints.txt': 20,
    'the tie': 3000,
    random: randomCount,
  };
  for (const [source, least] of Object.entries(AT_LEAST)) {
    const count = all.filter(([name]) => name.startsWith(source)).length;
    assert.ok(count >= least, `only ${count} doubles from ${source}`);
  }

  const native = spawnSync(environment.KWADRATOWA_NATIVE_FORMAT, {
    input: all.map(([, bits]) => `${hex(bits)}\n`).join(''),
    encoding: 'latin1',
    maxBuffer: 1 << 28,
  });
  assert.equal(native.status, 0, `the native format failed: ${native.stderr}`);
  const nativeTexts = native.stdout.split('\n');
  assert.equal(nativeTexts.pop(), '', 'the native output does not end with a newline');
  assert.equal(nativeTexts.length, all.length, 'the native format printed another count of lines');

  const module = await analyser_of(
    await WebAssembly.compile(readFileSync(environment.KWADRATOWA_PAGE_MODULE)),
  );
  const differing = [];
  all.forEach(([name, bits], i) => {
    const printed = module.format(value_of(bits));
    if (printed !== nativeTexts[i]) {
      differing.push(`${name}: bits ${hex(bits)}: module "${printed}", native "${nativeTexts[i]}"`);
    }
  });
  assert.equal(
    differing.length,
    0,
    `${differing.length} of ${all.length} doubles print otherwise:\n${differing.slice(0, 20).join('\n')}`,
  );
});
