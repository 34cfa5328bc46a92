// The page's parts under Node.js, without a browser: the line discipline
// (web/line_discipline.js) fed keys, the program's module run through the
// page's WASI layer (web/wasi.js) with that discipline as its terminal, and
// the module's analysis of a run's input and its number format as the
// page's run record calls them (web/program_analysis.js), with what the
// notes beside the terminal make of them (the link, the comma hint).
//
//   node --test page_parts_test.mjs    (KWADRATOWA_PAGE_MODULE: the page's
//                                       module, made by Asyncify)
//
// The expected echoes are what a Linux pseudo-terminal in its default mode
// writes back for the same bytes (the browser tests compare the two whole
// screens); a row marked "the page's own" is where the page deliberately
// differs.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { LineDiscipline, LINES, KEY, SIGINT, SIGQUIT } from '../../web/line_discipline.js';
import { analyser_of } from '../../web/program_analysis.js';
import { prepare_run } from '../../web/wasi.js';

const decoder = new TextDecoder();

// A discipline that records its echo and signals; `column` is where the
// program's output left the cursor.
function discipline_at(column = 0) {
  const seen = { echo: '', signals: [] };
  const discipline = new LineDiscipline(
    (text) => {
      seen.echo += text;
    },
    (signal) => seen.signals.push(signal),
  );
  discipline.follow(' '.repeat(column));
  return { discipline, seen };
}

// Everything the program could read now, as text; "<EOF>" for an end of input.
function readable(discipline) {
  let text = '';
  for (;;) {
    const bytes = discipline.read(4096);
    if (bytes instanceof Promise) return text;
    text += bytes.length === 0 ? '<EOF>' : decoder.decode(bytes);
  }
}

const B = '\b \b';
const LINE_CASES = [
  // [what is typed, the prompt's column, the echo, what the program reads]
  ['12\x7f\r', 0, `12${B}\n`, '1\n'],
  ['12345\t\x7f6\r', 0, '12345\t\b\b\b6\n', '123456\n'],
  ['12345\t\x7f6\r', 22, '12345\t\b\b\b\b\b6\n', '123456\n'],
  ['1\t\t\x7f\x7f2\r', 22, `1\t\t${'\b'.repeat(9)}2\n`, '12\n'],
  ['12\x12\t\x7f\r', 22, `12^R\n12\t${'\b'.repeat(6)}\n`, '12\n'],
  ['1\t\t\x7f\x7f2\r', 0, '1\t\t\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b2\n', '12\n'],
  ['123\x151\r', 0, `123${B}${B}${B}1\n`, '1\n'],
  ['1 -3 7\x172\r', 0, `1 -3 7${B}2\n`, '1 -3 2\n'],
  ['1 -3\x17\x17\r', 0, `1 -3${B}${B}${B}${B}\n`, '\n'],
  ['a\x01b\x7f\x7f\r', 0, `a^Ab${B}${B}${B}\n`, 'a\n'],
  ['1\x1b[A\r', 0, '1^[[A\n', '1\x1b[A\n'],
  ['1\x16\x15\r', 0, '1^\b^U\n', '1\x15\n'],
  ['1\x16\r\r', 0, '1^\b^M\n', '1\r\n'],
  ['1\x16\x03\r', 0, '1^\b^C\n', '1\x03\n'],
  ['12\x12\r', 0, '12^R\n12\n', '12\n'],
  ['ą\x7f\r', 0, `ą${B}\n`, '\n'],
  ['\x04', 0, '', '<EOF>'],
  ['5\x04\x04', 0, '5', '5<EOF>'],
  ['1\x13\x11\x1a\r', 0, '1\n', '1\n'],
  ['1\n2\n', 0, '1\n2\n', '1\n2\n'],
  // The page's own: a wide character takes two columns, Backspace erases both.
  ['漢\x7f\r', 0, '漢\b\b  \b\b\n', '\n'],
];

test('the line discipline echoes and hands over lines as a Linux terminal does', () => {
  for (const [keys, column, echo, read] of LINE_CASES) {
    const { discipline, seen } = discipline_at(column);
    discipline.receive(keys);
    assert.equal(seen.echo, echo, `keys ${JSON.stringify(keys)} at column ${column}: echo`);
    assert.equal(
      readable(discipline),
      read,
      `keys ${JSON.stringify(keys)}: what the program reads`,
    );
  }
});

test('keys given one at a time and all at once are the same', () => {
  for (const [keys, column, echo, read] of LINE_CASES) {
    const { discipline, seen } = discipline_at(column);
    for (const key of keys) discipline.receive(key);
    assert.equal(seen.echo, echo, `keys ${JSON.stringify(keys)} one by one: echo`);
    assert.equal(readable(discipline), read, `keys ${JSON.stringify(keys)} one by one: read`);
  }
});

test('Ctrl-C and Ctrl-\\ interrupt the run, echoed in lines, unechoed at the pause', () => {
  for (const [keys, mode, echo, signal] of [
    ['12\x03', LINES, '12^C', SIGINT],
    ['12\x1c', LINES, '12^\\', SIGQUIT],
    ['\x03', KEY, '', SIGINT],
    ['\x1c', KEY, '', SIGQUIT],
    // A paste: the kernel drops what is queued before a signal key.
    ['x\x03', KEY, '', SIGINT],
    ['\x13x\x1c', KEY, '', SIGQUIT],
  ]) {
    const { discipline, seen } = discipline_at();
    discipline.set_mode(mode);
    discipline.receive(keys);
    assert.equal(seen.echo, echo, `keys ${JSON.stringify(keys)} in mode ${mode}: echo`);
    assert.deepEqual(
      seen.signals,
      [signal],
      `keys ${JSON.stringify(keys)} in mode ${mode}: signal`,
    );
    assert.equal(readable(discipline), '', `keys ${JSON.stringify(keys)}: nothing for the program`);
  }
});

test('at the pause any key is one byte, unechoed; what was typed before is dropped', () => {
  for (const key of ['x', '\r', '\x1b', '\x1b[A', '\x1b[3~', '\x1bOP', 'ą', '\x04', '\x7f']) {
    const { discipline, seen } = discipline_at();
    discipline.receive('1 2 1\r9');
    seen.echo = '';
    discipline.set_mode(KEY);
    discipline.receive(key);
    discipline.receive('y');
    assert.equal(seen.echo, '', `key ${JSON.stringify(key)} at the pause: echoed`);
    const bytes = discipline.read(1);
    assert.ok(!(bytes instanceof Promise), `key ${JSON.stringify(key)} did not end the pause`);
    assert.deepEqual([...bytes], [new TextEncoder().encode(key)[0]], `key ${JSON.stringify(key)}`);
    discipline.set_mode(LINES);
    assert.equal(readable(discipline), '', `key ${JSON.stringify(key)}: left over for the program`);
  }
});

test("the terminal's own keys are no key at the pause: it takes the first one after them", () => {
  for (const [keys, taken] of [
    ['\x13', null], // Ctrl-S: output stopped, natively
    ['\x11', null], // Ctrl-Q
    ['\x1a', null], // Ctrl-Z: the page has no job control
    ['\x13\x11\x1a', null],
    ['\x13x', 'x'],
    ['\x1a\x1b[A', '\x1b'],
  ]) {
    const { discipline } = discipline_at();
    discipline.set_mode(KEY);
    discipline.receive(keys);
    const bytes = discipline.read(1);
    const read = bytes instanceof Promise ? null : decoder.decode(bytes);
    assert.equal(read, taken, `keys ${JSON.stringify(keys)} at the pause: the key taken`);
  }
});

test('a resize shows the line being typed again whole, and nothing else', () => {
  for (const [keys, echo] of [
    ['1 -3', '\n1 -3'],
    ['1\t\x01', '\n1\t^A'],
    ['', ''],
    ['1\r', ''],
  ]) {
    const { discipline, seen } = discipline_at(22);
    discipline.receive(keys);
    seen.echo = '';
    discipline.redraw();
    assert.equal(seen.echo, echo, `keys ${JSON.stringify(keys)}, then a resize`);
  }
});

// What the terminal gives at once (a paste, or keys typed ahead) is kept as
// text until the program reads it, and each read takes from it what a
// terminal's read takes: at most one line, at most the read's size, a
// character's bytes split where the size ends.
const PASTE_CASES = [
  // [what the terminal gives, one receive each; the prompt's column; the
  //  size of each read; the echo; the reads, each byte a character]
  [['ż\r'], 0, 1, 'ż\n', ['\xc5', '\xbc', '\n']],
  [['zażółć\r'], 0, 3, 'zażółć\n', ['za\xc5', '\xbc\xc3\xb3', '\xc5\x82\xc4', '\x87\n']],
  [['漢字\r'], 0, 4, '漢字\n', ['\xe6\xbc\xa2\xe5', '\xad\x97\n']],
  // A read never takes more than one line, nor more than its size.
  [['12345\r678\r'], 0, 2, '12345\n678\n', ['12', '34', '5\n', '67', '8\n']],
  [['1\r-3\r2\r'], 0, 4096, '1\n-3\n2\n', ['1\n', '-3\n', '2\n']],
  [['1\n\n2\n'], 0, 4096, '1\n\n2\n', ['1\n', '\n', '2\n']],
  // What was typed before the paste begins its first line.
  [['1 ', '-3\r2\r'], 0, 4096, '1 -3\n2\n', ['1 -3\n', '2\n']],
  [['\x16\n', 'x\r'], 0, 4096, '^\b^Jx\n', ['\nx\n']],
  // A paste that ends mid-line leaves that line to be typed on.
  [['a\rb'], 0, 4096, 'a\nb', ['a\n']],
  [['a\rb', 'c\r'], 0, 4096, 'a\nbc\n', ['a\n', 'bc\n']],
  [['a\rą', '\x7f\x7f\r'], 0, 4096, `a\ną${B}\n`, ['a\n', '\n']],
  // Backspace erases pasted text, but never what was handed over.
  [['1 -3 27', '\x7f\r'], 0, 4096, `1 -3 27${B}\n`, ['1 -3 2\n']],
  [['1\r23', '\x7f\x7f\x7f4\r'], 0, 4096, `1\n23${B}${B}4\n`, ['1\n', '4\n']],
  [['ab\rcd', '\x15e\r'], 22, 4096, `ab\ncd${B}${B}e\n`, ['ab\n', 'e\n']],
  // After pasted lines a new line starts at the left: a tab erased goes
  // back to where the tab began there, not after the prompt.
  [['ab\r1234\t', '\x7f\r'], 22, 4096, 'ab\n1234\t\b\b\b\b\n', ['ab\n', '1234\n']],
  [['ab\r1234\t\x7f\r'], 22, 4096, 'ab\n1234\t\b\b\b\b\n', ['ab\n', '1234\n']],
  // Control characters inside a paste are keys like any other.
  [['1\t2\r3\x01\r'], 0, 4096, '1\t2\n3^A\n', ['1\t2\n', '3\x01\n']],
  [['1\r2\r\x04'], 0, 4096, '1\n2\n', ['1\n', '2\n', '<EOF>']],
  // Ctrl-C drops the lines the program has not read.
  [['1\r2\r3\x034\r'], 0, 4096, '1\n2\n3^C', []],
];

// Every read the program could make now, each of `size` bytes at most, as
// text of one character a byte; "<EOF>" for an end of input.
function reads_of(discipline, size) {
  const reads = [];
  while (reads.length < 1000) {
    const bytes = discipline.read(size);
    if (bytes instanceof Promise) break;
    reads.push(bytes.length === 0 ? '<EOF>' : String.fromCharCode(...bytes));
  }
  return reads;
}

test('pasted text is kept until read, and read a line and a read size at a time', () => {
  for (const [received, column, size, echo, reads] of PASTE_CASES) {
    const { discipline, seen } = discipline_at(column);
    for (const data of received) discipline.receive(data);
    const name = `received ${JSON.stringify(received)} at column ${column}`;
    assert.equal(seen.echo, echo, `${name}: echo`);
    assert.deepEqual(reads_of(discipline, size), reads, `${name}: reads of ${size} bytes`);
  }
});

test('the pause drops a paste the program has not read', () => {
  const { discipline } = discipline_at();
  discipline.receive(`1\r-3\r2\r${`${'9'.repeat(79)}\r`.repeat(1000)}`);
  assert.deepEqual(reads_of(discipline, 4096).slice(0, 3), ['1\n', '-3\n', '2\n']);
  discipline.receive('4\r5');
  discipline.set_mode(KEY);
  discipline.set_mode(LINES);
  assert.deepEqual(reads_of(discipline, 4096), [], 'left over for the program after the pause');
  discipline.receive('6\r');
  assert.deepEqual(reads_of(discipline, 4096), ['6\n'], 'typed after the pause');
});

test('a paste of a megabyte is echoed in one write and handed over whole', () => {
  const digits = '7'.repeat(1 << 20);
  const writes = [];
  const discipline = new LineDiscipline(
    (text) => writes.push(text),
    () => {},
  );
  discipline.receive(`${digits}\r`);
  assert.equal(writes.length, 1, 'the paste took more than one write');
  assert.equal(writes[0], `${digits}\n`);
  assert.equal(readable(discipline), `${digits}\n`);
});

// ---- The program's module through the page's WASI layer -----------------------

const modulePath = process.env.KWADRATOWA_PAGE_MODULE;

// Runs the module with a discipline as its terminal; `keys_at(output, modes)`
// gives the keys to type whenever the program waits.
async function run_module(keys_at) {
  const module = await WebAssembly.compile(readFileSync(modulePath));
  let output = '';
  const modes = [];
  const discipline = new LineDiscipline(
    (text) => {
      output += text;
    },
    () => {},
  );
  const tty = {
    write(bytes) {
      const text = decoder.decode(bytes);
      discipline.follow(text);
      output += text;
    },
    read(capacity) {
      const got = discipline.read(capacity);
      if (got instanceof Promise) setTimeout(() => discipline.receive(keys_at(output, modes)), 0);
      return got;
    },
    setMode(mode) {
      modes.push(mode);
      return new Promise((resolve) => setTimeout(resolve, 0)).then(() => discipline.set_mode(mode));
    },
  };
  const run = await prepare_run(module, tty);
  const status = await run.start();
  return { output, modes, status };
}

test("the program asks for the pause's mode and back, and any key ends the pause", {
  skip: !modulePath && 'KWADRATOWA_PAGE_MODULE is not set',
}, async () => {
  for (const pauseKey of ['x', '\x1b[D', '\x1b[3~', '\x1b']) {
    const { output, modes, status } = await run_module((_shown, modes) => {
      if (modes.length === 0) return '1 -3 2\r';
      return pauseKey;
    });
    assert.deepEqual(modes, [KEY, LINES], `pause key ${JSON.stringify(pauseKey)}: modes`);
    assert.equal(status, 0, `pause key ${JSON.stringify(pauseKey)}: exit status`);
    assert.match(
      output,
      /x2: 2\nNacisnij dowolny klawisz, aby kontynuowac \. \. \. \n$/,
      `pause key ${JSON.stringify(pauseKey)}: the end of the output`,
    );
  }
});

// ---- The module's analysis and number format, as the run record calls them ------

// How a read went, in short: the text it took ("1|,5" where it stopped
// short of its answer's word "1,5"), or why it gave no number.
function read_said(read) {
  if (read.state === 'number') {
    return read.stoppedShort ? `${read.text}|${read.word.slice(read.text.length)}` : read.text;
  }
  return read.word === '' ? read.state : `${read.state}: ${read.word}`;
}

// [the run's input, a, b and c as the program's reading rules give them,
//  how each of the three reads went (read_said), null: not compared]
const READ_CASES = [
  ['1 -3 2\n', [1, -3, 2], ['1', '-3', '2']],
  ['  -.5e1\n+2\t7\n', [-5, 2, 7], ['-.5e1', '+2', '7']],
  ['2.50 -1e1 +8\n', [2.5, -10, 8], ['2.50', '-1e1', '+8']],
  // A marker without digits: the number before it, the marker taken.
  ['1e 2 1\n', [1, 2, 1], ['1e', '2', '1']],
  // "0x10": the 0, then x ends the reads.
  ['1 -0 0x10\n', [1, -0, 0], ['1', '-0', '0|x10']],
  // The comma ends a's number and fails b's read; c's does nothing.
  ['1,5 2 3\n', [1, 0, 0], ['1|,5', 'not a number: ,5', 'skipped']],
  ['1-2 3\n', [1, -2, 3], ['1|-2', '-2', '3']],
  ['abc\n', [0, 0, 0], ['not a number: abc', 'skipped', 'skipped']],
  ['- 5\n', [0, 0, 0], ['not a number: -', 'skipped', 'skipped']],
  ['1e400 2 3\n', [0, 0, 0], ['out of range: 1e400', 'skipped', 'skipped']],
  ['1e-400 2 3\n', [0, 0, 0], ['out of range: 1e-400', 'skipped', 'skipped']],
  ['1 2', [1, 2, 0], ['1', '2', 'ended']],
  ['5', [5, 0, 0], ['5', 'ended', 'ended']],
  ['1\n\n', [1, 0, 0], ['1', 'ended', 'ended']],
  ['', [0, 0, 0], ['ended', 'ended', 'ended']],
  ['7 8 9 10 11\n', [7, 8, 9], ['7', '8', '9']],
  ['ą 1 2\n', [0, 0, 0], ['not a number: ą', 'skipped', 'skipped']],
  // Longer than the C library's buffer of standard input (1024 bytes): a
  // number across its end, answers and words far from the text's start.
  [`${' '.repeat(1020)}-12.5e1\n${'\t'.repeat(1500)}7 8\n`, [-125, 7, 8], ['-12.5e1', '7', '8']],
  [`${' '.repeat(3000)}1,5 2 3\n`, [1, 0, 0], ['1|,5', 'not a number: ,5', 'skipped']],
  // Correctly rounded, as Python's float() gives it.
  [`${'1'.repeat(400)}e-398 1 1\n`, [11.11111111111111, 1, 1], null],
];

const FORMAT_CASES = [
  [1, '1'],
  [-2.5, '-2.5'],
  [1 / 3, '0.333333'],
  [1e6, '1e+06'],
  [123456.7, '123457'],
  [999999.5, '1e+06'],
  [0.0001, '0.0001'],
  [0.00001234, '1.234e-05'],
  [-0, '-0'],
  [Infinity, 'inf'],
  [-Infinity, '-inf'],
  [NaN, 'nan'],
  [5e-324, '4.94066e-324'],
  [1.7976931348623157e308, '1.79769e+308'],
];

const encoder = new TextEncoder();

const with_module = { skip: !modulePath && 'KWADRATOWA_PAGE_MODULE is not set' };
let analyser = null;
async function the_analyser() {
  if (analyser === null) {
    analyser = await analyser_of(await WebAssembly.compile(readFileSync(modulePath)));
  }
  return analyser;
}

test(
  'the module reads coefficients as the program does, and says how each read went',
  with_module,
  async () => {
    const program = await the_analyser();
    for (const [input, wanted, reads] of READ_CASES) {
      const said = `input ${JSON.stringify(input.slice(0, 40))}`;
      const analysis = program.analyse(encoder.encode(input));
      const { a, b, c } = analysis.values;
      assert.deepStrictEqual([a, b, c], wanted, `${said}: a, b and c`);
      if (reads !== null)
        assert.deepEqual(analysis.reads.map(read_said), reads, `${said}: the reads`);
    }
  },
);

test('the module formats numbers as the report prints them', with_module, async () => {
  const program = await the_analyser();
  for (const [value, wanted] of FORMAT_CASES) {
    assert.equal(program.format(value), wanted, `format(${Object.is(value, -0) ? '-0' : value})`);
  }
});

// ---- A teacher's link and the comma hint --------------------------------------

// Why an answer of the link is not typed, as answers_in_hash() names it.
const REFUSED = 'refused';
const NO_VALUE = 'no value';
const AFTER_GAP = 'after a gap';
const TWICE = 'twice';

const HASH_CASES = [
  // [the page's hash, the answers typed, whether the input ends after them,
  //  each answer given and not typed: its name and why]
  ['', [], false, []],
  ['#', [], false, []],
  ['#a=1&b=-3&c=2', ['1', '-3', '2'], false, []],
  ['#c=2&a=1&b=-3', ['1', '-3', '2'], false, []],
  ['a=1&b=-3&c=2', ['1', '-3', '2'], false, []],
  ['#a=1', ['1'], false, []],
  ['#a=1&c=2', ['1'], false, [['c', AFTER_GAP]]],
  [
    '#b=2&c=3',
    [],
    false,
    [
      ['b', AFTER_GAP],
      ['c', AFTER_GAP],
    ],
  ],
  ['#b=1e999', [], false, [['b', AFTER_GAP]]],
  ['#a=1&a=2', ['1'], false, [['a', TWICE]]],
  ['#a=1&x=<b>&b=2', ['1', '2'], false, []],
  ['#a=%2B1.5e-3&b=-.25&c=1E2', ['+1.5e-3', '-.25', '1E2'], false, []],
  ['#a=+1', ['+1'], false, []],
  ['#a=1,5&b=2', ['1,5', '2'], false, []],
  [`#a=${'9'.repeat(48)}`, ['9'.repeat(48)], false, []],
  [`#a=${'9'.repeat(49)}`, [], false, [['a', REFUSED]]],
  ['#a=', [], false, [['a', REFUSED]]],
  [
    '#a=1&b&c=2',
    ['1'],
    false,
    [
      ['b', NO_VALUE],
      ['c', AFTER_GAP],
    ],
  ],
  ['#a', [], false, [['a', NO_VALUE]]],
  ['#a=<img src=x onerror=alert(1)>', [], false, [['a', REFUSED]]],
  ['#a=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E', [], false, [['a', REFUSED]]],
  ['#a=%0A', [], false, [['a', REFUSED]]],
  ['#a=1%0D%0A2', [], false, [['a', REFUSED]]],
  ['#a=1%0A-3%0A2', [], false, [['a', REFUSED]]],
  ['#a=1%202', [], false, [['a', REFUSED]]],
  ['#a=1%092', [], false, [['a', REFUSED]]],
  ['#a=1%00', [], false, [['a', REFUSED]]],
  ['#a=%1B[A', [], false, [['a', REFUSED]]],
  ['#a=1%26b%3D2', [], false, [['a', REFUSED]]],
  ['#a=1&b=%E2%80%AE2', ['1'], false, [['b', REFUSED]]],
  ['#a=%E0%A4%A', [], false, [['a', REFUSED]]],
  ['#a=1&b=2&c=abc', ['1', '2'], false, [['c', REFUSED]]],
  ['#a=1&b=2&c=%22', ['1', '2'], false, [['c', REFUSED]]],
  [
    '#a=x&b=2&c=3',
    [],
    false,
    [
      ['a', REFUSED],
      ['b', AFTER_GAP],
      ['c', AFTER_GAP],
    ],
  ],
  // The end of the input, after the answers typed; not where they stop short.
  ['#koniec', [], true, []],
  ['#a=5&koniec', ['5'], true, []],
  ['#koniec&a=5', ['5'], true, []],
  ['#a=5&koniec=1', ['5'], true, []],
  ['#a=5&a=6&koniec', ['5'], true, [['a', TWICE]]],
  ['#b=5&koniec', [], false, [['b', AFTER_GAP]]],
  ['#a=x&koniec', [], false, [['a', REFUSED]]],
  ['#a=1&b&koniec', ['1'], false, [['b', NO_VALUE]]],
  ['#a=1&b=2&c=3&koniec', ['1', '2', '3'], true, []],
];

test("a link's hash gives the answers to type, and names each it does not", async () => {
  const { answers_in_hash } = await import('../../web/teacher_link.js');
  for (const [hash, answers, ended, untyped] of HASH_CASES) {
    const got = answers_in_hash(hash);
    assert.deepEqual(
      {
        answers: got.answers,
        ended: got.ended,
        untyped: got.untyped.map(({ name, why }) => [name, why]),
        refused: got.refused,
      },
      { answers, ended, untyped, refused: untyped.some(([, why]) => why === REFUSED) },
      `hash ${JSON.stringify(hash)}`,
    );
  }
});

// [a hash, what the note beside the terminal must hold, in order; and
// what it must not]
const NOTE_CASES = [
  ['#a=1&b=-3&c=2', [], []],
  ['#a=x', ['Odpowiedzi a z linku strona nie wpisze', 'z klawiatury'], ['a=x']],
  ['#a=1&b=x&c=x', ['Odpowiedzi b z linku strona nie wpisze', 'nie wpisała z linku c,'], ['=x']],
  ['#b=1e999', ['nie wpisała z linku b=1e999', 'link nie podaje a', 'z klawiatury'], []],
  [
    '#a=1&b&c=2',
    ['W linku b nie ma wartości', 'nie wpisała z linku c=2', 'odpowiedzi b nie wpisała'],
    [],
  ],
  ['#a=1&a=2', ['wpisała tylko pierwszą wartość', 'pominęła a=2'], ['klawiatury']],
  ['#a=<img src=x>', ['Odpowiedzi a z linku'], ['<img']],
];

test('the note beside the terminal names every answer of the link not typed, with why', async () => {
  const { answers_in_hash, link_note, stopped_note } = await import('../../web/teacher_link.js');
  for (const [hash, holds, lacks] of NOTE_CASES) {
    const note = link_note(answers_in_hash(hash).untyped);
    let from = 0;
    for (const fragment of holds) {
      const at = note.indexOf(fragment, from);
      assert.ok(
        at >= 0,
        `hash ${JSON.stringify(hash)}: the note ${JSON.stringify(note)} lacks ${JSON.stringify(fragment)} (after what came before it)`,
      );
      from = at + fragment.length;
    }
    if (holds.length === 0) assert.equal(note, '', `hash ${JSON.stringify(hash)}`);
    for (const fragment of lacks) {
      assert.ok(
        !note.includes(fragment),
        `hash ${JSON.stringify(hash)}: the note ${JSON.stringify(note)} holds ${JSON.stringify(fragment)}`,
      );
    }
  }
  assert.equal(
    stopped_note(
      [
        { name: 'b', value: '-3' },
        { name: 'c', value: '2' },
      ],
      { name: 'a', value: '1,5' },
    ),
    'Strona nie wpisała z linku b=-3 i c=2: program przestał czytać odpowiedzi po a=1,5.',
  );
});

const INPUT_CASES = [
  // [what the run read, whether its input ended, the link the page offers for it]
  ['1\n-3\n2\n', false, '#a=1&b=-3&c=2'],
  ['1 -3 2\n', false, '#a=1&b=-3&c=2'],
  ['  1\t-3   2 7\n', false, '#a=1&b=-3&c=2'],
  ['1\v-3\f2\r\n', false, '#a=1&b=-3&c=2'],
  ['+1.5\n', false, '#a=%2B1.5'],
  ['1,5\n', false, '#a=1,5'],
  ['1\n2\n', false, '#a=1&b=2'],
  ['', false, null],
  ['\n\n', false, null],
  ['1\nabc\n', false, null],
  ['1\n<b>\n2\n', false, null],
  [`${'9'.repeat(49)}\n`, false, null],
  // Words beyond the C library's buffer of standard input (1024 bytes).
  [`${' '.repeat(2000)}1\n${' '.repeat(1500)}-3\n2\n`, false, '#a=1&b=-3&c=2'],
  // Ended by Ctrl-D: the link ends the input too, where it changes the run.
  ['', true, '#koniec'],
  ['5', true, '#a=5&koniec'],
  ['1\n-3\n', true, '#a=1&b=-3&koniec'],
  ['1 -3 2', true, '#a=1&b=-3&c=2'],
  ['1\nabc', true, null],
];

test('the link of a run types the same answers again', with_module, async () => {
  const { answers_in_hash, hash_for } = await import('../../web/teacher_link.js');
  const program = await the_analyser();
  for (const [input, ended, hash] of INPUT_CASES) {
    const said = `input ${JSON.stringify(input)}${ended ? ', then the end' : ''}`;
    const { words } = program.analyse(encoder.encode(input));
    const made = hash_for(words, ended);
    assert.equal(made, hash, said);
    if (made !== null) {
      // Read back as the page reads a link: the run's words, in order, and its end.
      const back = answers_in_hash(made);
      assert.deepEqual(back.answers, words, `${said}, link ${made}`);
      assert.equal(back.ended, ended && back.answers.length < 3, `${said}, link ${made}`);
    }
  }
});

const COMMA_CASES = [
  // [an answer, whether it holds a comma meant as a decimal point]
  ['1,5', true],
  ['-0,25', true],
  ['1 2,5 3', true],
  ['1\n2\n3,75\n', true],
  ['1,5e3', true],
  ['1.5', false],
  ['1, 2, 3', false],
  ['1 ,5', false],
  [',5', false],
  ['5,', false],
  ['a,b', false],
  ['', false],
];

test('a comma meant as a point is a digit, a comma and a digit', async () => {
  const { holds_decimal_comma, COMMA_HINT } = await import('../../web/comma_hint.js');
  for (const [text, meant] of COMMA_CASES) {
    assert.equal(holds_decimal_comma(text), meant, `answer ${JSON.stringify(text)}`);
  }
  assert.match(COMMA_HINT, /kropką.*1\.5.*1,5/);
});

const COMMA_RUN_CASES = [
  // [what the run read, whether the hint comes, what its button types again]
  ['1,5\n', true, ['1.5']],
  ['1,5 -3 2\n', true, ['1.5', '-3', '2']],
  ['1 2,5 3\n', true, ['1', '2.5', '3']],
  ['1\n-3\n2,75\n', true, ['1', '-3', '2.75']], // c read as 2, short of its answer
  ['-0,25 1 1\n', true, ['-0.25', '1', '1']],
  ['1,5,5\n', true, ['1.5.5']],
  // The comma never read, or after an answer that failed for another reason.
  ['1 -3 2 4,5\n', false, null],
  ['abc 1,5\n', false, null],
  ['1e999 1,5\n', false, null],
  // A comma that separates answers.
  ['1, 2, 3\n', false, null],
  ['1 ,5\n', false, null],
  ['1.5 -3 2\n', false, null],
];

test(
  "the comma hint comes where a read stopped at the comma, and its button's answers",
  with_module,
  async () => {
    const { comma_met, with_points } = await import('../../web/comma_hint.js');
    const program = await the_analyser();
    for (const [input, hint, typed] of COMMA_RUN_CASES) {
      const analysis = program.analyse(encoder.encode(input));
      assert.equal(comma_met(analysis.reads), hint, `input ${JSON.stringify(input)}: the hint`);
      if (typed !== null) {
        assert.deepEqual(
          with_points(analysis.words),
          typed,
          `input ${JSON.stringify(input)}: typed`,
        );
      }
    }
  },
);

// ---- The worksheet: the function as a pupil writes it, the answer key -----------

const FUNCTION_CASES = [
  // [a, b and c as the program prints them, the function as a pupil writes it]
  [['1', '-5', '6'], 'y = x² − 5x + 6'],
  [['-1', '0', '4'], 'y = −x² + 4'],
  [['2.5', '1', '-1'], 'y = 2.5x² + x − 1'],
  [['-2', '4', '-2'], 'y = −2x² + 4x − 2'],
  [['1', '0', '0'], 'y = x²'],
  [['1', '-0', '-0'], 'y = x²'],
  [['0', '2', '1'], 'y = 2x + 1'],
  [['0', '-1', '0'], 'y = −x'],
  [['0', '0', '-3'], 'y = −3'],
  [['0', '0', '0'], 'y = 0'],
  [['1e+06', '-1e-05', '0.333333'], 'y = 1e+06x² − 1e-05x + 0.333333'],
];

test('a function is written as a pupil writes it', async () => {
  const { function_text } = await import('../../web/function_text.js');
  for (const [[a, b, c], written] of FUNCTION_CASES) {
    assert.equal(function_text({ a, b, c }), written, `a ${a}, b ${b}, c ${c}`);
  }
});

// The program's texts, from the file every test of the dialogue reads (one
// a line: its name, a blank, the text in double quotes, \n a newline).
const dialogue = Object.fromEntries(
  readFileSync(new URL('../data/dialogue.txt', import.meta.url), 'utf8')
    .split('\n')
    .map((line) => /^([a-z_]+) "(.*)"$/.exec(line))
    .filter((match) => match !== null)
    .reverse() // the first of a name wins
    .map(([, name, text]) => [name, text.replace(/\\n/g, '\n')]),
);
// The report's lines for the values given, or the message's; without the
// empty lines around them, as the answer key shows them.
const report = (values) =>
  dialogue.report.replace(/\{(\w+)\}/g, (_, name) => values[name]).replace(/^\n+|\n+$/g, '');
const NO_ZEROS = dialogue.no_zeros.replace(/^\n+|\n+$/g, '');

const KEY_CASES = [
  // [the answers, one line each; the outcome the key shows; whether the
  //  program's reads take every character]
  [
    ['1', '-5', '6'],
    report({ a: 1, b: -5, c: 6, delta: 1, sqrtDelta: 1, x0: 0, x1: 2, x2: 3 }),
    true,
  ],
  [
    ['1', '2', '1'],
    report({ a: 1, b: 2, c: 1, delta: 0, sqrtDelta: 0, x0: -1, x1: 0, x2: 0 }),
    true,
  ],
  [['1', '0', '1'], NO_ZEROS, true],
  [['1', '0.6', '0.09'], NO_ZEROS, true],
  // The reads stop: the prompts after the last read come before the outcome.
  [
    ['abc', '2', '3'],
    report({ a: 0, b: 0, c: 0, delta: 0, sqrtDelta: 0, x0: '-nan', x1: 0, x2: 0 }),
    false,
  ],
  [
    ['1,5', '-3', '2'],
    report({ a: 1, b: 0, c: 0, delta: 0, sqrtDelta: 0, x0: '-0', x1: 0, x2: 0 }),
    false,
  ],
  [
    ['1', '1e999', '2'],
    report({ a: 1, b: 0, c: 0, delta: 0, sqrtDelta: 0, x0: '-0', x1: 0, x2: 0 }),
    false,
  ],
];

test("the answer key is the program's own outcome for each function", {
  skip: !modulePath && 'KWADRATOWA_PAGE_MODULE is not set',
}, async () => {
  const { results_of } = await import('../../web/program_results.js');
  const module = await WebAssembly.compile(readFileSync(modulePath));
  for (const [answers, outcome, allTaken] of KEY_CASES) {
    const got = await results_of(module, answers);
    assert.deepEqual(
      { outcome: got.outcome.join('\n'), allTaken: got.allTaken },
      { outcome, allTaken },
      `answers ${JSON.stringify(answers)}`,
    );
  }
});
