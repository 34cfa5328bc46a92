// The function as a pupil writes it, from a, b and c as the program prints
// them (its own format, program_analysis.js): y = x² − 5x + 6, with no 1
// before an x, no term whose coefficient is 0, and each sign merged into
// the operator before its term.

const MINUS = '\u2212';

export function function_text(printed) {
  const terms = [
    [printed.a, 'x²'],
    [printed.b, 'x'],
    [printed.c, ''],
  ]
    .filter(([number]) => number !== '0' && number !== '-0')
    .map(([number, power]) => {
      const negative = number.startsWith('-');
      const size = negative ? number.slice(1) : number;
      return { negative, text: (power !== '' && size === '1' ? '' : size) + power };
    });
  if (terms.length === 0) return 'y = 0';
  const [first, ...rest] = terms;
  return `y = ${first.negative ? MINUS : ''}${first.text}${rest
    .map((term) => ` ${term.negative ? MINUS : '+'} ${term.text}`)
    .join('')}`;
}
