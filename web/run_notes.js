// What the page says beside the terminal about the run on screen, once the
// program has printed its results or its "no zeros" message: the comma
// hint (comma_hint.js), what the page's own link gave and did not type
// (teacher_link.js), and the link that types the same answers again, with
// a button that copies it; where that link opens only on this computer
// (page_address.js), a sentence beside it says so.
import { COMMA_HINT, holds_decimal_comma } from './comma_hint.js';
import { LOCAL_LINK, link_base } from './page_address.js';
import { answers_in_input, hash_for, stopped_note } from './teacher_link.js';

const OUTCOME = /\nx2: \S+\n|\nDelta mniejsza niz 0, brak miejsc zerowych\n/;
const COPIED = 'Link skopiowany.';
const NOT_COPIED =
  'Tej przeglądarce nie udało się skopiować linku: kliknij go prawym przyciskiem myszy i wybierz „Kopiuj adres linku”.';

// `parts`: the note's element (role="status"), the link's paragraph, its
// <a>, its copy button, the copy's own status and the sentence on a link
// that opens only here.
export function run_notes_in(parts) {
  let output = '';
  let input = '';
  let ended = false; // the run's input has ended (Ctrl-D)
  let shown = false;
  let runsStarted = 0;
  let linkNote = ''; // what the page's link gave and the page did not type: the first run's
  let stoppedNote = ''; // the link's answers the program never asked for
  let commaHint = false;

  // The note: the comma hint first, then what became of the link's answers.
  function say() {
    const firstRun = runsStarted === 1;
    parts.note.textContent = [
      commaHint ? COMMA_HINT : '',
      firstRun ? linkNote : '',
      firstRun && shown ? stoppedNote : '',
    ]
      .filter((text) => text !== '')
      .join(' ');
  }

  function clear() {
    output = '';
    input = '';
    ended = false;
    shown = false;
    commaHint = false;
    runsStarted += 1;
    say();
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
    const inputEnded = ended;
    requestAnimationFrame(() =>
      setTimeout(() => {
        if (run === runsStarted) show(typed, inputEnded);
      }, 0),
    );
  }

  function show(typed, inputEnded) {
    commaHint = holds_decimal_comma(typed);
    say();
    const hash = hash_for(answers_in_input(typed), inputEnded);
    if (hash !== null) {
      const { base, local } = link_base();
      parts.link.href = base + hash;
      parts.local.textContent = local ? LOCAL_LINK : '';
      parts.share.hidden = false;
    }
  }

  // No bytes is the end of the input.
  const decoder = new TextDecoder();
  function program_read(bytes) {
    if (shown) return;
    input += decoder.decode(bytes, { stream: true });
    if (bytes.length === 0) ended = true;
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

  // The first run stopped reading before the link's answers `left` were
  // typed; `last` is the last one typed.
  function link_answers_left(left, last) {
    stoppedNote = stopped_note(left, last);
    say();
  }

  return {
    listener: {
      onRunStart: clear,
      onOutput: program_wrote,
      onInput: program_read,
      onLinkLeft: link_answers_left,
    },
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
