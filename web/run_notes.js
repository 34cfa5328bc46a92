// What the page says beside the terminal about the run on screen, once the
// program has printed its results or its "no zeros" message: the comma
// hint (comma_hint.js) and the link that types the same answers again
// (teacher_link.js), with a button that copies it.
import { COMMA_HINT, holds_decimal_comma } from './comma_hint.js';
import { answers_in_input, hash_for } from './teacher_link.js';

const OUTCOME = /\nx2: \S+\n|\nDelta mniejsza niz 0, brak miejsc zerowych\n/;
const COPIED = 'Link skopiowany.';
const NOT_COPIED =
  'Tej przeglądarce nie udało się skopiować linku: kliknij go prawym przyciskiem myszy i wybierz „Kopiuj adres linku”.';

// The link's note, when the page's own link gave an answer it could not type.
export const LINK_REFUSED =
  'Link zawiera odpowiedź, której strona nie wpisze (wolno w niej użyć tylko cyfr, kropki, przecinka, znaków + i - oraz litery e, najwyżej 48 znaków), więc pozostałe odpowiedzi trzeba wpisać z klawiatury.';

// `parts`: the note's element (role="status"), the link's paragraph, its
// <a>, its copy button and the copy's own status.
export function run_notes_in(parts) {
  let output = '';
  let input = '';
  let shown = false;
  let runsStarted = 0;
  let linkNote = ''; // said in the first run, unless the comma hint is due

  function clear() {
    output = '';
    input = '';
    shown = false;
    runsStarted += 1;
    parts.note.textContent = runsStarted === 1 ? linkNote : '';
    parts.share.hidden = true;
    parts.copied.textContent = '';
  }

  // Once the outcome is drawn in the terminal: the hint comes after the
  // program's own output, never before it.
  function program_wrote(text) {
    if (shown) return;
    output += text;
    if (!OUTCOME.test(output)) return;
    shown = true;
    const run = runsStarted;
    const typed = input;
    requestAnimationFrame(() =>
      setTimeout(() => {
        if (run === runsStarted) show(typed);
      }, 0),
    );
  }

  function show(typed) {
    parts.note.textContent = holds_decimal_comma(typed)
      ? COMMA_HINT
      : runsStarted === 1
        ? linkNote
        : '';
    const hash = hash_for(answers_in_input(typed));
    if (hash !== null) {
      parts.link.href = location.href.split('#')[0] + hash;
      parts.share.hidden = false;
    }
  }

  const decoder = new TextDecoder();
  function program_read(bytes) {
    if (!shown) input += decoder.decode(bytes, { stream: true });
  }

  parts.copy.addEventListener('click', () =>
    copy(parts.link.href).then(
      () => {
        parts.copied.textContent = COPIED;
      },
      () => {
        parts.copied.textContent = NOT_COPIED;
      },
    ),
  );

  return {
    listener: { onRunStart: clear, onOutput: program_wrote, onInput: program_read },
    say_link_refused() {
      linkNote = LINK_REFUSED;
      parts.note.textContent = linkNote;
    },
  };
}

// The clipboard where the browser gives it (a secure context: file:// and
// localhost are), else the older copy of a selected text.
function copy(text) {
  if (navigator.clipboard && window.isSecureContext) {
    return navigator.clipboard.writeText(text).catch(() => copy_selected(text));
  }
  return copy_selected(text);
}

function copy_selected(text) {
  const area = Object.assign(document.createElement('textarea'), { value: text, readOnly: true });
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.append(area);
  area.select();
  const done = document.execCommand('copy');
  area.remove();
  return done ? Promise.resolve() : Promise.reject(new Error('copy refused'));
}
