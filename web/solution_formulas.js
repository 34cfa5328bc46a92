// The formulas of the worked solution (solution_steps.js) in the pupil's
// notation, as MathML (mathml.js): the signs merged (x² − 5x + 6, no 1·,
// no + 0x), a negative number put into a formula in parentheses, and each
// number the program's text of it (notation.js), never worked out again:
// -b is the text of b with its sign turned, which the report's format
// gives a number and its negative alike.
import {
  chain,
  frac,
  indexed,
  inline,
  mi,
  mn,
  mo,
  power,
  root,
  row,
  SEMICOLON,
  TIMES,
} from './mathml.js';
import { MINUS, NAMES, written } from './notation.js';

// ---- The pupil's notation ----------------------------------------------------

export const negative = (text) => text.startsWith('-') && text !== '-0';
export const is_zero = (text) => text === '0' || text === '-0';
// The text of -v, from the text of v: the report's format is the same
// for a number and its negative but for the sign.
const negated = (text) => (text.startsWith('-') ? text.slice(1) : `-${text}`);
export const magnitude = (text) => text.replace(/^-/, '');

export const number = (text) => mn(written(text));
// A number put into a formula: a negative one in parentheses, and, under
// a power, one that holds letters ((3e+200)², not 3e+200²).
const in_parentheses = (text) => row(mo('('), number(text), mo(')'));
const put = (text) => (negative(text) ? in_parentheses(text) : number(text));
const put_under_power = (text) => (/[a-z]/.test(text) ? in_parentheses(text) : put(text));
export const squared = (base) => power(base, mn('2'));
export const x = () => mi('x');
// Δ stands upright, as the school writes it; a letter alone leans.
const SYMBOLS = {
  delta: () => mi('Δ', 'normal'),
  sqrtDelta: () => root(mi('Δ', 'normal')),
  x0: () => indexed(mi('x'), mn('0')),
  x1: () => indexed(mi('x'), mn('1')),
  x2: () => indexed(mi('x'), mn('2')),
};
export const symbol = (name) => (SYMBOLS[name] ? SYMBOLS[name]() : mi(NAMES[name]));
// A minus sign before what follows it, in a row of their own: MathML
// draws an operator that starts its row as a sign, not as a subtraction.
export const minus = (...what) => row(mo(MINUS), ...what);
export const infinity = (sign) => row(mo(sign), mi('∞'));

// The sides of an equality, each a node or a list of nodes, joined by "=",
// for an inline formula (mathml.js's chain() makes a formula of its own).
export function equals(...sides) {
  const parts = [];
  sides.forEach((side, i) => {
    if (i > 0) parts.push(mo('='));
    parts.push(...[side].flat());
  });
  return parts;
}

// `factors` times the number whose text is `size` (no sign): no 1, and a
// dot after a number that holds letters (1e+06·x²).
function times(size, factors) {
  if (size === '1') return factors;
  return [mn(size), /[a-z]/.test(size) ? mo('·') : TIMES(), ...factors];
}

// `factors` times the number of `text`, its minus sign a sign.
export const scaled = (text, factors) =>
  negative(text) ? [minus(...times(magnitude(text), factors))] : times(text, factors);

// The sum of `terms`, [number's text, monomial or null], with the signs
// merged and no term whose number is 0.
function merged(terms) {
  const parts = [];
  for (const [text, monomial] of terms) {
    if (is_zero(text)) continue;
    const size = monomial === null ? [mn(magnitude(text))] : times(magnitude(text), [monomial]);
    if (parts.length > 0) parts.push(mo(negative(text) ? MINUS : '+'), ...size);
    else parts.push(...(negative(text) ? [minus(...size)] : size));
  }
  return parts.length > 0 ? parts : [mn('0')];
}

// x - v with the sign merged, in parentheses; x alone where v is 0.
export function shifted(text) {
  if (is_zero(text)) return x();
  return row(mo('('), x(), mo(negative(text) ? '+' : MINUS), mn(magnitude(text)), mo(')'));
}

// ---- The formulas, with the numbers put in -------------------------------------

export const two_a = () => row(mn('2'), TIMES(), mi('a'));

export function the_function({ printed }) {
  return equals(
    mi('y'),
    merged([
      [printed.a, squared(x())],
      [printed.b, x()],
      [printed.c, null],
    ]),
  );
}

export function delta_formula({ printed }) {
  const { a, b, c } = printed;
  return chain(
    symbol('delta'),
    [squared(mi('b')), mo(MINUS), mn('4'), TIMES(), mi('a'), TIMES(), mi('c')],
    [squared(put_under_power(b)), mo(MINUS), mn('4'), mo('·'), put(a), mo('·'), put(c)],
    number(printed.delta),
  );
}

export const root_formula = ({ printed }) =>
  chain(symbol('sqrtDelta'), root(number(printed.delta)), number(printed.sqrtDelta));

// x1 = (-b - √Δ) / (2a), x2 = (-b + √Δ) / (2a).
export function zero_formula({ printed }, name) {
  const sign = name === 'x1' ? MINUS : '+';
  return chain(
    symbol(name),
    frac(row(minus(mi('b')), mo(sign), symbol('sqrtDelta')), two_a()),
    frac(
      row(number(negated(printed.b)), mo(sign), number(printed.sqrtDelta)),
      row(mn('2'), mo('·'), put(printed.a)),
    ),
    number(printed[name]),
  );
}

// x0 = -b / (2a), and p, which is the same.
export const half_formula = ({ printed }, name) =>
  chain(
    symbol(name),
    frac(minus(mi('b')), two_a()),
    frac(number(negated(printed.b)), row(mn('2'), mo('·'), put(printed.a))),
    number(printed[name]),
  );

export const height_formula = ({ printed }) =>
  chain(
    mi('q'),
    frac(minus(symbol('delta')), row(mn('4'), TIMES(), mi('a'))),
    frac(number(negated(printed.delta)), row(mn('4'), mo('·'), put(printed.a))),
    number(printed.q),
  );

export const line_zero_formula = ({ printed }) =>
  chain(
    x(),
    frac(minus(mi('c')), mi('b')),
    frac(number(negated(printed.c)), number(printed.b)),
    number(printed.lineZero),
  );

// name = value, inline.
export const value = ({ printed }, name) => inline(...equals(symbol(name), number(printed[name])));
export const point = (first, second) => inline(row(mo('('), first, SEMICOLON(), second, mo(')')));
export const vertex = ({ printed }) =>
  inline(mi('W'), row(mo('('), number(printed.p), SEMICOLON(), number(printed.q), mo(')')));
