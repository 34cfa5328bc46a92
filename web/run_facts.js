// What the page concludes about a run beyond the program's own numbers,
// the same for every part that says it (the graph, the worked solution).
import { zeros_of } from './notation.js';

// The function the coefficients make: a parabola only where a is not 0.
export const kind_of = ({ a, b }) => (a !== 0 ? 'quadratic' : b !== 0 ? 'linear' : 'constant');

// Delta within 2^-48 of b² (times b², never overflowing): the typed
// coefficients are rounded to binary on the way in (a relative 2^-53 each)
// and the program's products to 64 bits, so a delta this small may be the
// rounding's alone, and the typed numbers' own delta 0: y = x² + 0.6x +
// 0.09 is (x + 0.3)², and the program's delta comes out just below zero.
const ROUNDING = 2 ** -48;
export function delta_by_rounding({ a, b, delta }) {
  if (a === 0 || b === 0 || delta === 0 || !Number.isFinite(delta)) return false;
  return Math.abs(delta) / Math.abs(b) <= ROUNDING * Math.abs(b);
}

// f(x) by Horner's rule, which keeps a*x*x from overflowing before b*x
// takes it back; and the size of its terms, against which f(x) is small.
// The page evaluates the function (to draw it, and below); it never
// solves it.
export const value_at = ({ a, b, c }, x) => (a * x + b) * x + c;
export const terms_at = ({ a, b }, x) => 2 * Math.abs(a * x) * Math.abs(x) + Math.abs(b * x);

// The zeros the program computed for a parabola where the function is not
// nearly 0, by rounding in its formulas (a tiny a: -b and √Δ nearly
// cancel): [{ name, value }], the value being f there.
export function false_zeros(analysis) {
  const { values } = analysis;
  if (kind_of(values) !== 'quadratic') return [];
  return zeros_of(analysis)
    .filter((name) => Number.isFinite(values[name]))
    .map((name) => ({ name, value: value_at(values, values[name]) }))
    .filter(({ name, value }) => Math.abs(value) > 1e-4 * terms_at(values, values[name]));
}

// f(p), where the vertex the program gives, W(p; q), lies off the
// parabola: q = -delta / (4a) over a delta rounding made 0 (one too small
// for a double); null where it lies on it.
export function vertex_off_curve({ values }) {
  const { p, q } = values;
  if (kind_of(values) !== 'quadratic' || !Number.isFinite(p) || !Number.isFinite(q)) return null;
  const there = value_at(values, p);
  return Math.abs(there - q) > 1e-4 * (terms_at(values, p) + Math.abs(values.c)) ? there : null;
}
