// The school's notation for what the page writes itself about a run: the
// names Δ, √Δ, x₀, x₁ and x₂, and a number in the program's own format
// (its text from the analysis, never worked out again) with the minus sign
// of mathematics for the hyphen, and a negative zero as 0 (the worked
// solution says where the report prints "-0", and why).

export const NAMES = {
  a: 'a',
  b: 'b',
  c: 'c',
  delta: 'Δ',
  sqrtDelta: '√Δ',
  x0: 'x₀',
  x1: 'x₁',
  x2: 'x₂',
  p: 'p',
  q: 'q',
  lineZero: 'x',
};

export const MINUS = '\u2212';

// A number's text as the report prints it, as the page writes it.
export const written = (text) => (text === '-0' ? '0' : text.replace(/^-/, MINUS));

// The zeros the program computes for a run, by name: x1 and x2, x0, or none.
export const zeros_of = (analysis) => [[], ['x0'], ['x1', 'x2']][analysis.zeros];
