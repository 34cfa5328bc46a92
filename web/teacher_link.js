// The link a teacher hands out: the page opened as page.html#a=1&b=-3&c=2
// types those answers into the first run as a pupil would. Only the text
// of an answer passes, never markup or a key: each value is checked against
// ANSWER and typed through the run's line discipline, like the keyboard.
// `&koniec` after the answers ends the input there, as Ctrl-D at the start
// of a line does: the link of a run that Ctrl-D ended repeats it.
//
// Every answer a link gives is typed or named in the note beside the
// terminal, with why (link_note(), stopped_note()).

// What a value may hold: what a typed number is made of (digits, a point,
// signs, an exponent), and the comma a pupil puts for a point, so that a
// link can show what the comma does. Nothing else: no white space, no
// control character, no markup, no second answer in one value.
// At most 48 characters: the prompt and the answer keep to one line of the
// 70 columns the page's terminal keeps on a laptop.
const ANSWER = /^[0-9.,+\-eE]{1,48}$/;

export const NAMES = ['a', 'b', 'c'];
// The name that ends the input after the answers (it takes no value).
export const END = 'koniec';

// Why an answer of the link was not typed.
const REFUSED = 'refused'; // not an answer ANSWER allows
const NO_VALUE = 'no value'; // its name without "="
const AFTER_GAP = 'after a gap'; // an earlier one is missing, refused or has no value
const TWICE = 'twice'; // a second value for the same name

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

// What a page's `hash` gives: `answers`, the ones it types, in the order the
// program asks (a, then b, then c, up to the first it lacks or refuses);
// `ended`, whether it then ends the input; `untyped`, each answer it gave
// and does not type, as { name, value (where it may be shown), why, gap
// (the name where the answers stopped) }; `refused`, whether a value for a,
// b or c could not be typed at all. Other names are ignored.
export function answers_in_hash(hash) {
  const given = new Map();
  const untyped = [];
  let endGiven = false;
  for (const pair of hash.replace(/^#/, '').split('&')) {
    const at = pair.indexOf('=');
    const name = at === -1 ? pair : pair.slice(0, at);
    const raw = at === -1 ? undefined : pair.slice(at + 1);
    if (name === END) {
      endGiven = true;
    } else if (NAMES.includes(name)) {
      const value = raw === undefined ? undefined : answer_from(raw);
      if (given.has(name)) untyped.push({ name, value, why: TWICE });
      else given.set(name, { raw, value });
    }
  }
  const answers = [];
  let gap = null; // the first of a, b, c that stops the typing
  for (const name of NAMES) {
    const entry = given.get(name);
    if (gap !== null) {
      if (entry !== undefined) untyped.push({ name, value: entry.value, why: AFTER_GAP, gap });
    } else if (entry === undefined) {
      gap = name;
    } else if (entry.raw === undefined) {
      gap = name;
      untyped.push({ name, value: null, why: NO_VALUE });
    } else if (entry.value === null) {
      gap = name;
      untyped.push({ name, value: null, why: REFUSED });
    } else {
      answers.push(entry.value);
    }
  }
  // The end comes after the last answer; where the link's answers stopped
  // short, the pupil types the rest, and the link does not end the input.
  const ended = endGiven && untyped.every((entry) => entry.why === TWICE);
  const refused = untyped.some((entry) => entry.why === REFUSED);
  untyped.sort((x, y) => NAMES.indexOf(x.name) - NAMES.indexOf(y.name));
  return { answers, ended, untyped, refused };
}

// Whether `answer` may be typed as an answer: a link's value, or what the
// page types for a pupil (the comma hint's button, run_notes.js).
export const can_type = (answer) => ANSWER.test(answer);

// The hash that types `answers` again, ending the input after them when
// `ended` (and fewer than three: after the third the end changes nothing);
// null when one of them cannot go into a link (or there is nothing to type).
export function hash_for(answers, ended = false) {
  if (!answers.every(can_type)) return null;
  // The allowed characters need no escape in a fragment; '+' gets one all
  // the same, since a form's decoding would read it as a space.
  const parts = answers.map((answer, i) => `${NAMES[i]}=${answer.replace(/\+/g, '%2B')}`);
  if (ended && answers.length < NAMES.length) parts.push(END);
  return parts.length === 0 ? null : `#${parts.join('&')}`;
}

// ---- What the note beside the terminal says ---------------------------------

// "a=1,5", or the name alone where the value may not be shown.
const shown = ({ name, value }) => (value ? `${name}=${value}` : name);
const listed = (items) =>
  items.length === 1 ? items[0] : `${items.slice(0, -1).join(', ')} i ${items[items.length - 1]}`;

// The note on the answers of a link that the page does not type, from
// answers_in_hash()'s `untyped`: '' when it types them all.
export function link_note(untyped) {
  const sentences = [];
  const refused = untyped.filter((entry) => entry.why === REFUSED);
  if (refused.length > 0) {
    sentences.push(
      `Odpowiedzi ${listed(refused.map(shown))} z linku strona nie wpisze: wolno w niej użyć tylko cyfr, kropki, przecinka, znaków + i - oraz litery e, najwyżej 48 znaków.`,
    );
  }
  for (const entry of untyped.filter((e) => e.why === NO_VALUE)) {
    sentences.push(`W linku ${entry.name} nie ma wartości (brakuje „=” i liczby).`);
  }
  const afterGap = untyped.filter((entry) => entry.why === AFTER_GAP);
  if (afterGap.length > 0) {
    const gap = afterGap[0].gap;
    const gapGiven = untyped.some((entry) => entry.name === gap);
    sentences.push(
      `Strona nie wpisała z linku ${listed(afterGap.map(shown))}, bo odpowiedzi wpisuje się po kolei, a ${gapGiven ? `odpowiedzi ${gap} nie wpisała` : `link nie podaje ${gap}`}.`,
    );
  }
  for (const entry of untyped.filter((e) => e.why === TWICE)) {
    sentences.push(
      `Odpowiedź ${entry.name} występuje w linku więcej niż raz: strona wpisała tylko pierwszą wartość, a pominęła ${shown(entry)}.`,
    );
  }
  if (sentences.length > 0 && untyped.some((entry) => entry.why !== TWICE)) {
    sentences.push('Pozostałe odpowiedzi wpisz z klawiatury.');
  }
  return sentences.join(' ');
}

// The note on the answers a link gave that the program never asked for: it
// stopped reading after `last`, the last one typed (a comma, a read that
// failed, the end of the input). `left` are the names and values.
export function stopped_note(left, last) {
  return `Strona nie wpisała z linku ${listed(left.map(shown))}: program przestał czytać odpowiedzi po ${shown(last)}.`;
}
