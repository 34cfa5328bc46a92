// What the page says beside the terminal about the run on screen, from
// its record (run_record.js), once the program has printed its results or
// its "no zeros" message: the comma hint (comma_hint.js), with a button
// that starts the run again typed with points for the commas; what the
// page's own link gave and did not type (teacher_link.js); and the link
// that types the same answers again, with a button that copies it, and
// where that link opens only on this computer (page_address.js), a
// sentence beside it that says so.
import { COMMA_HINT, comma_met, with_points } from './comma_hint.js';
import { LOCAL_LINK, link_base } from './page_address.js';
import { can_type, hash_for, stopped_note } from './teacher_link.js';

const COPIED = 'Link skopiowany.';
const NOT_COPIED =
  'Tej przeglądarce nie udało się skopiować linku: kliknij go prawym przyciskiem myszy i wybierz „Kopiuj adres linku”.';

// `parts`: the note's element (role="status"), the comma button's
// paragraph and its button, the link's paragraph, its <a>, its copy
// button, the copy's own status and the sentence on a link that opens only
// here. `again_typing(answers)` starts a new run that types `answers`
// (page_runs.js). A part of the run record, and through `listener` a
// listener of the runs (listeners.js) for the link's answers left untyped.
export function run_notes_in(parts, again_typing) {
  let run = 0; // the run on screen, by its number
  let shown = false; // its record has come
  let linkNote = ''; // what the page's link gave and the page did not type: the first run's
  let stoppedNote = ''; // the link's answers the program never asked for
  let commaHint = false;
  let corrected = null; // what the comma button types

  // The note: the comma hint first, then what became of the link's answers.
  function say() {
    const firstRun = run === 1;
    parts.note.textContent = [
      commaHint ? COMMA_HINT : '',
      firstRun ? linkNote : '',
      firstRun && shown ? stoppedNote : '',
    ]
      .filter((text) => text !== '')
      .join(' ');
  }

  function clear(number) {
    run = number;
    shown = false;
    commaHint = false;
    say();
    parts.fix.hidden = true;
    corrected = null;
    parts.share.hidden = true;
    parts.copied.textContent = '';
  }

  function show({ analysis, ended }) {
    shown = true;
    commaHint = comma_met(analysis.reads);
    say();
    const answers = with_points(analysis.words);
    if (commaHint && answers.length > 0 && answers.every(can_type)) {
      corrected = answers;
      parts.fixButton.textContent = `Popraw na ${answers.join(' ')}`;
      parts.fix.hidden = false;
    }
    const hash = hash_for(analysis.words, ended);
    if (hash !== null) {
      const { base, local } = link_base();
      parts.link.href = base + hash;
      parts.local.textContent = local ? LOCAL_LINK : '';
      parts.share.hidden = false;
    }
  }

  // The first run stopped reading before the link's answers `left` were
  // typed; `last` is the last one typed.
  function link_answers_left(left, last) {
    stoppedNote = stopped_note(left, last);
    say();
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
    listener: { onLinkLeft: link_answers_left },
    // What the page's link gave and did not type (teacher_link.js's link_note()).
    say_link(note) {
      linkNote = note;
      say();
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
