// Mathematics as MathML Core, which Chromium, Firefox and WebKit draw
// themselves: text that a screen reader reads and find-in-page finds, with
// no typesetting library. The builders below make its elements; the
// pupil's notation (signs merged, a negative number put into a formula in
// parentheses) is built from them in solution_steps.js.

const MATHML = 'http://www.w3.org/1998/Math/MathML';

// An element `name` with `children` (elements, or strings as text).
function element(name, children, attributes = {}) {
  const node = document.createElementNS(MATHML, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  node.append(...children);
  return node;
}

// `variant` "normal" stands a letter upright, which MathML leans when alone.
export const mi = (name, variant) =>
  element('mi', [name], variant === undefined ? {} : { mathvariant: variant });
export const mn = (number) => element('mn', [number]);
export const mo = (operator) => element('mo', [operator]);
// The semicolon between a point's coordinates, as in W(p; q), with the
// room of a word space after it, as the school writes it.
export const SEMICOLON = () => element('mo', [';'], { lspace: '0', rspace: '0.35em' });
export const row = (...children) => element('mrow', children);
export const frac = (numerator, denominator) => element('mfrac', [numerator, denominator]);
export const root = (radicand) => element('msqrt', [radicand]);
export const power = (base, exponent) => element('msup', [base, exponent]);
export const indexed = (base, index) => element('msub', [base, index]);

// The product of what stands side by side, as in 4ac: said as a product,
// drawn as nothing.
export const TIMES = () => mo('\u2062');

// A formula within a sentence.
export const inline = (...children) => element('math', children);

// A chain of equalities on a line of its own, its sides each a node or a
// list of nodes: a math element for the first equality and one for each
// "= side" after it, drawn large, as a formula of its own is. A column too
// narrow for the chain breaks it between them (there are spaces between
// them, solution.js), never inside one: MathML breaks no line.
export function chain(...sides) {
  const flat = (side) => [side].flat();
  const large = (children) => element('math', [row(...children)], { displaystyle: 'true' });
  const steps = [large([...flat(sides[0]), mo('='), ...flat(sides[1])])];
  // The space between the steps stands before each "=".
  const equals = () => element('mo', ['='], { lspace: '0' });
  for (const side of sides.slice(2)) steps.push(large([equals(), ...flat(side)]));
  return steps;
}
