// What the page says beside the terminal about the run on screen, from
// its record (run_record.js), once the program has printed its results or
// its "no zeros" message: the comma hint (comma_hint.js), with a button
// that starts the run again typed with points for the commas, and the link
// that types the same answers again (teacher_link.js), with a button that
// copies it.
import { COMMA_HINT, comma_met, with_points } from './comma_hint.js';
import { can_type, hash_for } from './teacher_link.js';

const COPIED = 'Link skopiowany.';
const NOT_COPIED =
  'Tej przeglądarce nie udało się skopiować linku: kliknij go prawym przyciskiem myszy i wybierz „Kopiuj adres linku”.';

// The link's note, when the page's own link gave an answer it could not type.
export const LINK_REFUSED =
  'Link zawiera odpowiedź, której strona nie wpisze (wolno w niej użyć tylko cyfr, kropki, przecinka, znaków + i - oraz litery e, najwyżej 48 znaków), więc pozostałe odpowiedzi trzeba wpisać z klawiatury.';

// `parts`: the note's element (role="status"), the comma button's
// paragraph and its button, the link's paragraph, its <a>, its copy button
// and the copy's own status. `again_typing(answers)` starts a new run that
// types `answers` (page_runs.js). A part of the run record.
export function run_notes_in(parts, again_typing) {
  let run = 0; // the run on screen, by its number
  let linkNote = ''; // said in the first run, unless the comma hint is due
  let corrected = null; // what the comma button types

  function clear(number) {
    run = number;
    parts.note.textContent = run === 1 ? linkNote : '';
    parts.fix.hidden = true;
    corrected = null;
    parts.share.hidden = true;
    parts.copied.textContent = '';
  }

  function show({ analysis }) {
    const comma = comma_met(analysis.reads);
    parts.note.textContent = comma ? COMMA_HINT : run === 1 ? linkNote : '';
    const answers = with_points(analysis.words);
    if (comma && answers.length > 0 && answers.every(can_type)) {
      corrected = answers;
      parts.fixButton.textContent = `Popraw na ${answers.join(' ')}`;
      parts.fix.hidden = false;
    }
    const hash = hash_for(analysis.words);
    if (hash !== null) {
      parts.link.href = location.href.split('#')[0] + hash;
      parts.share.hidden = false;
    }
  }

  parts.fixButton.addEventListener('click', () => {
    if (corrected !== null) again_typing(corrected);
  });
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
    clear,
    show,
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
