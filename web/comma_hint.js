// The comma a Polish pupil writes for a decimal point: the program reads
// "1,5" as 1, and the rest of the line does not give b and c (the number
// ends at the comma, and a comma starts none). The page says so beside the
// terminal, never in it, and offers the run again with points for the
// commas (run_notes.js): what the program prints and reads stays its own.

export const COMMA_HINT =
  'Ułamki dziesiętne wpisuj z kropką, np. 1.5 zamiast 1,5: program czyta liczbę tylko do przecinka.';

// Whether the text holds a comma where a decimal point was meant: a digit,
// a comma and a digit, as in "1,5" or "-0,25". A comma between spaced
// answers ("1, 2, 3") is a separator, not a point: no hint for it.
export const holds_decimal_comma = (text) => /[0-9],[0-9]/.test(text);

// Whether a run's reads (the analysis's, program_analysis.js) met such a
// comma: the answer of a read holds one, and so the read stopped short at
// it (1 of "1,5") or failed there. A comma in an answer the program never
// read ("1 -3 2 4,5"), or one after an answer that failed for another
// reason ("abc 1,5"), brings no hint.
export const comma_met = (reads) => reads.some((read) => holds_decimal_comma(read.word));

// The answers as a pupil types them again: a point for each decimal comma.
export const with_points = (answers) =>
  answers.map((answer) => answer.replace(/(?<=[0-9]),(?=[0-9])/g, '.'));
