// The link a teacher hands out: the page opened as page.html#a=1&b=-3&c=2
// types those answers into the first run as a pupil would. Only the text
// of an answer passes, never markup or a key: each value is checked against
// ANSWER and typed through the run's line discipline, like the keyboard.

// What a value may hold: what a typed number is made of (digits, a point,
// signs, an exponent), and the comma a pupil puts for a point, so that a
// link can show what the comma does. Nothing else: no white space, no
// control character, no markup, no second answer in one value.
// At most 48 characters: the prompt and the answer keep to one line of the
// 70 columns the page's terminal keeps.
const ANSWER = /^[0-9.,+\-eE]{1,48}$/;

export const NAMES = ['a', 'b', 'c'];

// The value as typed, or null where it may not be an answer.
function answer_from(raw) {
  let value;
  try {
    value = decodeURIComponent(raw);
  } catch {
    return null; // a broken %-escape
  }
  return ANSWER.test(value) ? value : null;
}

// The answers a page's `hash` gives, in the order the program asks: a, then
// b, then c, up to the first one it lacks or refuses; `refused` when a value
// for a, b or c was there but could not be typed. Other names are ignored,
// and of a name given twice the first counts.
export function answers_in_hash(hash) {
  const given = new Map();
  for (const pair of hash.replace(/^#/, '').split('&')) {
    const at = pair.indexOf('=');
    if (at <= 0) continue;
    const name = pair.slice(0, at);
    if (NAMES.includes(name) && !given.has(name)) given.set(name, pair.slice(at + 1));
  }
  const values = NAMES.map((name) => (given.has(name) ? answer_from(given.get(name)) : undefined));
  const refused = values.includes(null);
  const typed = values.findIndex((value) => value === undefined || value === null);
  return { answers: typed === -1 ? values : values.slice(0, typed), refused };
}

// Whether `answer` may be typed as an answer: a link's value, or what the
// page types for a pupil (the comma hint's button, run_notes.js).
export const can_type = (answer) => ANSWER.test(answer);

// The hash that types `answers` again, or null when one of them cannot go
// into a link (or there are none).
export function hash_for(answers) {
  if (answers.length === 0 || !answers.every(can_type)) return null;
  // The allowed characters need no escape in a fragment; '+' gets one all
  // the same, since a form's decoding would read it as a space.
  return `#${answers.map((answer, i) => `${NAMES[i]}=${answer.replace(/\+/g, '%2B')}`).join('&')}`;
}
