// The page's analysis of a run (web/program_analysis.js, the module's
// page_analyse) held against the program's own report of the same run,
// number for number. Each case of tests/data/differential-cases.txt, typed
// as the differential test types it (one answer a line), runs through the
// page's module as the program, under the page's WASI layer (web/wasi.js),
// and through the analysis: every line of the report (a, b, c, the delta,
// its root, x0, x1, x2), or its "no zeros" message, must be what the
// analysis says, and what the file says, which the MPFR oracle made. Then
// a table of answers that fail, stop short or end, which the file's
// numbers never do. The report's lines are found by tests/data/dialogue.txt.
//
//   node --test analysis_test.mjs   (KWADRATOWA_PAGE_MODULE: the page's module)
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { analyser_of } from '../../web/program_analysis.js';
import { prepare_run } from '../../web/wasi.js';

const modulePath = process.env.KWADRATOWA_PAGE_MODULE;
const DATA = new URL('../data/', import.meta.url);
const CASES_FILE = 'tests/data/differential-cases.txt';
const TEXTS_FILE = 'tests/data/dialogue.txt';

// The values of the report, in the order it prints them.
const REPORTED = ['a', 'b', 'c', 'delta', 'sqrtDelta', 'x0', 'x1', 'x2'];
const FAILURES_SHOWN = 10;

// The program's texts by name, read as scripts/common.sh reads them.
function dialogue_texts() {
  const texts = {};
  for (const line of readFileSync(new URL('dialogue.txt', DATA), 'utf8').split('\n')) {
    const match = /^([a-z_]+) "(.*)"$/.exec(line);
    if (match && !(match[1] in texts)) texts[match[1]] = match[2].replaceAll('\\n', '\n');
  }
  return texts;
}

const texts = dialogue_texts();
// The report as a pattern: each {name} a number's text, its group named.
const REPORT = new RegExp(
  texts.report
    .split(/(\{\w+\})/)
    .map((part) =>
      /^\{\w+\}$/.test(part)
        ? `(?<${part.slice(1, -1)}>\\S+)`
        : part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'),
    )
    .join(''),
);

// What a run of the module prints for `input`, its whole standard input.
async function printed_by_run(module, input) {
  const decoder = new TextDecoder();
  let output = '';
  let at = 0;
  const tty = {
    write(bytes) {
      output += decoder.decode(bytes, { stream: true });
    },
    read(capacity) {
      const bytes = input.subarray(at, at + capacity);
      at += bytes.length;
      return bytes;
    },
    setMode() {},
  };
  const run = await prepare_run(module, tty);
  assert.equal(await run.start(), 0, `input ${JSON.stringify(decoder.decode(input))}: exit status`);
  return output;
}

// The report's numbers in `output` by name, or null for the message; a
// failure where it holds neither.
function report_in(output, said) {
  const report = REPORT.exec(output);
  if (report !== null) return report.groups;
  assert.ok(
    output.includes(texts.no_zeros),
    `${said}: the run printed neither the report nor the message of ${TEXTS_FILE}: ${JSON.stringify(output)}`,
  );
  return null;
}

// Where the analysis of `input` says other than the run's report: a list
// of differences, each naming the line.
function differences(analysis, report) {
  if (report === null)
    return analysis.message ? [] : ['the run printed the message, the analysis a report'];
  if (analysis.message) return ['the run printed the report, the analysis the message'];
  return REPORTED.filter((name) => analysis.printed[name] !== report[name]).map(
    (name) => `${name}: the report ${report[name]}, the analysis ${analysis.printed[name]}`,
  );
}

// The file's cases: the answers typed and the numbers printed (none: "no zeros").
function file_cases() {
  const cases = [];
  for (const [number, line] of readFileSync(new URL('differential-cases.txt', DATA), 'utf8')
    .split('\n')
    .entries()) {
    if (line === '' || line.startsWith('#')) continue;
    const [answers, numbers] = line.split(' | ');
    const printed = numbers === 'no zeros' ? null : numbers.split(' ');
    assert.ok(
      printed === null || printed.length === REPORTED.length,
      `${CASES_FILE}:${number + 1}`,
    );
    cases.push({ line: number + 1, input: `${answers.split(' ').join('\n')}\n`, printed });
  }
  return cases;
}

const with_module = { skip: !modulePath && 'KWADRATOWA_PAGE_MODULE is not set' };
const encoder = new TextEncoder();

async function module_and_analyser() {
  const module = await WebAssembly.compile(readFileSync(modulePath));
  return { module, analyser: await analyser_of(module) };
}

test(
  `the analysis of every case of ${CASES_FILE} is the run's report, and the file's`,
  with_module,
  async () => {
    const { module, analyser } = await module_and_analyser();
    const cases = file_cases();
    assert.ok(cases.length >= 2000, `${cases.length} cases in ${CASES_FILE}`);
    const failures = [];
    for (const { line, input, printed } of cases) {
      const bytes = encoder.encode(input);
      const said = `${CASES_FILE}:${line}, input ${JSON.stringify(input)}`;
      const analysis = analyser.analyse(bytes);
      const report = report_in(await printed_by_run(module, bytes), said);
      const fromFile =
        printed === null ? null : Object.fromEntries(REPORTED.map((n, i) => [n, printed[i]]));
      const found = [
        ...differences(analysis, report),
        ...differences(analysis, fromFile).map((difference) => `against the file, ${difference}`),
      ];
      if (found.length > 0) failures.push(`${said}: ${found.join('; ')}`);
      if (failures.length === FAILURES_SHOWN) break;
    }
    assert.deepEqual(
      failures,
      [],
      `the analysis differs from the report (first ${FAILURES_SHOWN} shown)`,
    );
    console.log(`${cases.length} cases compared`);
  },
);

// Inputs that the file's cases never are: answers that fail, stop short,
// or end, and the report's line for x0 from a division of zero by zero.
const INPUTS = [
  '1 -3 2\n',
  '1,5\n',
  '1,5 2 3\n',
  'abc 1,5\n',
  '1 -3 2 4,5\n',
  '1e999 2 3\n',
  '1e 2 1\n',
  '1 -0 0x10\n',
  '5',
  '',
  '0 0 0\n',
  '0 2 1\n',
  '0 -2 1\n',
  '1 0 0\n',
  '-1 3 0\n',
  '1 0.6 0.09\n',
  '1e-200 1e-200 1e-200\n',
  '1e200 3e200 1e200\n',
  '2.50 -1e1 +8\n',
  '-.000001234 1e5 3\n',
];

test(
  "the analysis of answers that fail, stop short or end is the run's report",
  with_module,
  async () => {
    const { module, analyser } = await module_and_analyser();
    for (const input of INPUTS) {
      const bytes = encoder.encode(input);
      const said = `input ${JSON.stringify(input)}`;
      const report = report_in(await printed_by_run(module, bytes), said);
      assert.deepEqual(differences(analyser.analyse(bytes), report), [], said);
    }
  },
);
