// The terminal's line discipline for one run: what a Linux terminal does
// between the keyboard and a program, with its usual settings (termios'
// ICANON, ECHO, ECHOE, ECHOK, ECHOKE, ECHOCTL, ISIG, IEXTEN, IXON, ICRNL,
// IUTF8; OPOST with ONLCR). One rule: what the screen shows of the line
// being typed is exactly what the program will get.
//
// Two modes, set by the program (the pause) through terminal_mode:
//   LINES  canonical and echoing: keys are echoed and edited here, Enter
//          hands the line to the program, lines typed ahead wait their turn.
//          Backspace erases what the last character took on the screen (a
//          tab back to where it started, a control character's ^X two
//          columns, a wide character two); Ctrl-U the line; Ctrl-W the last
//          word (the trailing non-word characters, then the word); Ctrl-V
//          takes the next key as it is; Ctrl-R shows the line again on a new
//          line; Ctrl-D hands the line over without Enter, and on an empty
//          line is the end of input. Other control characters and escape
//          sequences (arrows, Home, End, function keys) are echoed as ^X and
//          kept in the line. Ctrl-C and Ctrl-\ drop the input, echo ^C or
//          ^\ and interrupt the run (onSignal). Ctrl-S, Ctrl-Q and Ctrl-Z
//          do nothing: the page has no output to stop and no job control.
//   KEY    the pause: the first byte of the next key is the program's,
//          unechoed; the rest of that key is dropped. Ctrl-S, Ctrl-Q and
//          Ctrl-Z are no key here either: the terminal takes them for
//          itself. Ctrl-C and Ctrl-\ still interrupt, unechoed, also when
//          a paste holds them after a key: the kernel takes a paste's bytes
//          in turn, and a signal key drops what is queued before it.
// Setting either mode drops what was typed and not yet read, as the pause's
// TCSAFLUSH does (the page lets the terminal take in what was written to
// it first: tty.js).
//
// What the program has not read yet is kept as text, and encoded as UTF-8
// only when a read reaches it: a paste of many lines is taken by one
// pattern, echoed in one write and kept as one text, from which each read
// takes a line (the pause drops the rest of a long paste unread, and a
// line's bytes are split only where a read's size ends).
//
// The discipline also follows the column of the terminal's cursor through
// everything written (the program's output and the echo), as the kernel
// does, to know where a tab erased must go back to. When the terminal
// changes its size, the line being typed is shown again whole (redraw).
//
// Where the page differs from the kernel on purpose: a wide character is
// erased as the two columns it takes (the kernel, which knows no widths,
// moves back one); Ctrl-S, Ctrl-Q and Ctrl-Z do nothing; a resize redraws
// the line. Arrows, Home and End are kept in the line, as on Linux, rather
// than moving the cursor within it as the Windows console does: so the one
// rule holds with nothing hidden, no tail of a line edited in the middle
// has to be drawn again at every key, and the page stays the terminal the
// program is tested on, which the browser tests compare it with key by key.

export const LINES = 0;
export const KEY = 1;
export const SIGINT = 2;
export const SIGQUIT = 3;

const INTR = '\x03';
const QUIT = '\x1c';
const ERASE = '\x7f';
const KILL = '\x15';
const WERASE = '\x17';
const LNEXT = '\x16';
const REPRINT = '\x12';
const EOF = '\x04';
const IGNORED = new Set(['\x11', '\x13', '\x1a']); // Ctrl-Q, Ctrl-S, Ctrl-Z
// biome-ignore lint/suspicious/noControlCharactersInRegex: Ctrl-C and Ctrl-\ are what it finds.
const SIGNAL_KEY = /[\x03\x1c]/;

const encoder = new TextEncoder();

const is_control = (ch) => ch < ' ' || ch === '\x7f';

// Two columns for the wide characters of East Asian scripts, as the
// terminal (xterm.js) draws them.
const WIDE = [
  [0x1100, 0x115f],
  [0x2329, 0x232a],
  [0x2e80, 0x303e],
  [0x3041, 0x33ff],
  [0x3400, 0x4dbf],
  [0x4e00, 0x9fff],
  [0xa000, 0xa4cf],
  [0xac00, 0xd7a3],
  [0xf900, 0xfaff],
  [0xfe10, 0xfe19],
  [0xfe30, 0xfe6f],
  [0xff00, 0xff60],
  [0xffe0, 0xffe6],
  [0x20000, 0x2fffd],
  [0x30000, 0x3fffd],
];
function is_wide(ch) {
  const code = ch.codePointAt(0);
  if (code < 0x1100) return false;
  return WIDE.some(([first, last]) => code >= first && code <= last);
}

// The columns a character of the line takes once echoed.
function width_of(ch) {
  if (is_control(ch)) return 2; // ^X
  return is_wide(ch) ? 2 : 1;
}

// A word's character for Ctrl-W: a letter, a digit, "_", or any character
// beyond ASCII (as the kernel takes a UTF-8 lead byte for a letter).
const is_word = (ch) => /[0-9A-Za-z_]/.test(ch) || ch.codePointAt(0) >= 0x80;

// A run of printable characters, taken whole: a paste is echoed in one
// write and kept as one piece.
// biome-ignore lint/suspicious/noControlCharactersInRegex: the control characters are what ends a run.
const PLAIN = /[^\x00-\x1f\x7f]+/y;
// Lines of printable characters, each ended by Enter or a newline: a paste
// of many lines, taken whole.
// biome-ignore lint/suspicious/noControlCharactersInRegex: the control characters are what ends a run.
const WHOLE_LINES = /(?:[^\x00-\x1f\x7f]*[\r\n])+/y;

// Whole lines for the program, in one text, each ended by "\n" and holding
// no other: taken off one at a time, as reads reach them.
class Lines {
  constructor(text) {
    this.text = text;
  }

  take_line() {
    const end = this.text.indexOf('\n') + 1 || this.text.length;
    const line = this.text.slice(0, end);
    this.text = this.text.slice(end);
    return line;
  }
}

export class LineDiscipline {
  // echo(text): writes to the terminal. onSignal(number): the run is
  // interrupted.
  constructor(echo, onSignal) {
    this.echoTo = echo;
    this.onSignal = onSignal;
    this.mode = LINES;
    this.pieces = []; // the line being typed, as strings
    // For the program, in order: the lines it has not read, as text (a
    // string a line, or Lines), encoded only when a read reaches them: the
    // pause drops most of a long paste unread. Bytes: what is left of a
    // line a read took in part, or the pause's key. null: an end of input.
    this.ready = [];
    this.wake = null; // resolves the program's waiting read
    this.column = 0; // the cursor's column
    this.lineColumn = 0; // the column where the line being typed began
    this.literal = false; // Ctrl-V came: the next key is taken as it is
    this.echoed = []; // what the keys being taken echo, written at once
  }

  // ---- What the terminal shows ----

  // Follows the cursor through `text` written to the terminal: the echo, and
  // the program's output as it is (its "\n" made "\r\n" by the terminal).
  follow(text) {
    for (let i = 0; i < text.length; ++i) {
      const code = text.charCodeAt(i);
      if (code >= 0x20 && code !== 0x7f) {
        if (code >= 0xdc00 && code <= 0xdfff) continue; // the rest of a pair
        this.column += code >= 0x1100 ? width_of(String.fromCodePoint(text.codePointAt(i))) : 1;
      } else if (code === 0x0a || code === 0x0d) {
        this.column = 0;
        this.lineColumn = 0;
      } else if (code === 0x09) {
        this.column += 8 - (this.column & 7);
      } else if (code === 0x08) {
        if (this.column > 0) this.column -= 1;
      }
    }
  }

  echo(text) {
    this.follow(text);
    this.echoed.push(text);
  }

  flush_echo() {
    if (this.echoed.length === 0) return;
    const text = this.echoed.join('');
    this.echoed = [];
    this.echoTo(text);
  }

  // ---- What the program reads ----

  // `input`: as this.ready holds it.
  hand_over(input) {
    this.ready.push(input);
    if (this.wake !== null) {
      const resume = this.wake;
      this.wake = null;
      resume();
    }
  }

  // Bytes for a read of `capacity` bytes: at most one line, as a
  // terminal's read gives; empty at an end of input; else a Promise that
  // settles when there is something to read.
  read(capacity) {
    if (this.ready.length === 0) {
      return new Promise((resolve) => {
        this.wake = resolve;
      });
    }
    let first = this.ready[0];
    if (first instanceof Lines) {
      const line = first.take_line();
      this.ready.splice(0, first.text === '' ? 1 : 0, line);
      first = line;
    }
    if (typeof first === 'string') {
      first = encoder.encode(first);
      this.ready[0] = first;
    }
    if (first === null) {
      this.ready.shift();
      return new Uint8Array(0);
    }
    if (first.length <= capacity) {
      this.ready.shift();
      return first;
    }
    this.ready[0] = first.subarray(capacity);
    return first.subarray(0, capacity);
  }

  set_mode(mode) {
    this.mode = mode;
    this.pieces = [];
    this.ready = [];
    this.literal = false;
  }

  // ---- The keys ----

  // Takes what the terminal gives: one key, or a whole paste.
  receive(data) {
    if (this.mode === KEY) {
      this.take_key(data);
    } else {
      for (let i = 0; i < data.length; ) {
        if (!this.literal) {
          WHOLE_LINES.lastIndex = i;
          const lines = WHOLE_LINES.exec(data);
          if (lines !== null) {
            this.take_whole_lines(lines[0]);
            i += lines[0].length;
            continue;
          }
          PLAIN.lastIndex = i;
          const plain = PLAIN.exec(data);
          if (plain !== null) {
            this.add_plain(plain[0]);
            i += plain[0].length;
            continue;
          }
        }
        const ch = String.fromCodePoint(data.codePointAt(i));
        i += ch.length;
        if (this.take_char(ch)) break;
      }
    }
    this.flush_echo();
  }

  take_key(data) {
    const signal = SIGNAL_KEY.exec(data);
    if (signal !== null) {
      this.interrupt(signal[0], false);
      return;
    }
    let key = 0;
    while (key < data.length && IGNORED.has(data[key])) ++key;
    if (key < data.length && this.ready.length === 0) {
      const ch = String.fromCodePoint(data.codePointAt(key));
      this.hand_over(encoder.encode(ch).subarray(0, 1));
    }
  }

  // Returns true when the run was interrupted: the rest goes nowhere.
  take_char(ch) {
    if (this.literal) {
      this.literal = false;
      this.add(ch);
      return false;
    }
    if (ch === INTR || ch === QUIT) {
      this.interrupt(ch, true);
      return true;
    }
    if (IGNORED.has(ch)) return false;
    switch (ch === '\r' ? '\n' : ch) {
      case '\n':
        this.echo('\n');
        this.finish_line('\n');
        break;
      case EOF:
        if (this.pieces.length === 0) this.hand_over(null);
        else this.finish_line('');
        break;
      case ERASE:
        this.erase_last();
        break;
      case KILL:
        while (this.erase_last()) {
          /* to the line's start */
        }
        break;
      case WERASE:
        this.erase_word();
        break;
      case LNEXT:
        // The kernel's hint that a literal key is due: "^", the cursor on it.
        this.echo('^\b');
        this.literal = true;
        break;
      case REPRINT:
        this.reprint();
        break;
      default:
        this.add(ch);
    }
    return false;
  }

  interrupt(ch, echoed) {
    this.pieces = [];
    this.ready = [];
    if (echoed) this.echo(ch === INTR ? '^C' : '^\\');
    this.mode = KEY; // nothing more is taken
    this.onSignal(ch === INTR ? SIGINT : SIGQUIT);
  }

  finish_line(end) {
    const text = this.pieces.join('') + end;
    this.pieces = [];
    this.hand_over(text);
  }

  // Lines of printable characters, each ended by Enter (a paste), the first
  // ending the line being typed: echoed as they are, each Enter a newline,
  // and handed over as one text, but for the first line when something was
  // typed before it (which may hold a newline taken literally). The echo
  // ends with a newline: the next line starts at the left.
  take_whole_lines(text) {
    let lines = text.replace(/\r/g, '\n'); // ICRNL
    this.echoed.push(lines);
    this.column = 0;
    this.lineColumn = 0;
    if (this.pieces.length > 0) {
      const end = lines.indexOf('\n') + 1;
      this.finish_line(lines.slice(0, end));
      lines = lines.slice(end);
    }
    if (lines !== '') this.hand_over(new Lines(lines));
  }

  // The line begins where the cursor is when its first character comes.
  start_piece(text) {
    if (this.pieces.length === 0) this.lineColumn = this.column;
    this.pieces.push(text);
  }

  add_plain(text) {
    this.start_piece(text);
    this.echo(text);
  }

  add(ch) {
    this.start_piece(ch);
    if (ch === '\t') {
      this.echo('\t');
    } else if (is_control(ch)) {
      this.echo(`^${String.fromCharCode(ch.charCodeAt(0) ^ 0x40)}`);
    } else {
      this.echo(ch);
    }
  }

  // The line's characters from its end backwards.
  *backwards() {
    for (let p = this.pieces.length - 1; p >= 0; --p) {
      const piece = this.pieces[p];
      for (let i = piece.length; i > 0; ) {
        const low = piece.charCodeAt(i - 1);
        const size = low >= 0xdc00 && low <= 0xdfff && i >= 2 ? 2 : 1;
        i -= size;
        yield piece.slice(i, i + size);
      }
    }
  }

  last_char() {
    for (const ch of this.backwards()) return ch;
    return null;
  }

  // Erases the line's last character, on the screen and in the line;
  // returns whether there was one.
  erase_last() {
    const ch = this.last_char();
    if (ch === null) return false;
    let width;
    if (ch === '\t') width = this.tab_width();
    const last = this.pieces.length - 1;
    this.pieces[last] = this.pieces[last].slice(0, -ch.length);
    if (this.pieces[last].length === 0) this.pieces.pop();
    if (ch === '\t') {
      width = Math.min(width, this.column);
      this.echo('\b'.repeat(width));
    } else if (is_control(ch)) {
      this.echo('\b \b\b \b'); // the two columns of ^X, as the kernel erases them
    } else if (is_wide(ch)) {
      this.echo('\b\b  \b\b');
    } else {
      this.echo('\b \b');
    }
    return true;
  }

  // How far the line's last character, a tab, took the cursor: from the
  // tab before it, or from where the line began.
  tab_width() {
    let columns = 0;
    let afterTab = false;
    let first = true;
    for (const ch of this.backwards()) {
      if (first) {
        first = false;
        continue;
      } // the tab itself
      if (ch === '\t') {
        afterTab = true;
        break;
      }
      columns += width_of(ch);
    }
    if (!afterTab) columns += this.lineColumn;
    return 8 - (columns & 7);
  }

  erase_word() {
    let seenWord = false;
    for (;;) {
      const ch = this.last_char();
      if (ch === null) return;
      if (is_word(ch)) seenWord = true;
      else if (seenWord) return;
      this.erase_last();
    }
  }

  // The terminal changed its size and may have broken the line being
  // typed where it wrapped: it is shown again whole on a line of its own.
  redraw() {
    if (this.mode !== LINES || this.pieces.length === 0) return;
    this.echo('\n');
    this.show_again();
    this.flush_echo();
  }

  reprint() {
    this.echo('^R\n');
    this.show_again();
  }

  show_again() {
    const text = this.pieces.join('');
    this.pieces = [];
    for (let i = 0; i < text.length; ) {
      PLAIN.lastIndex = i;
      const plain = PLAIN.exec(text);
      if (plain !== null) {
        this.add_plain(plain[0]);
        i += plain[0].length;
      } else {
        this.add(text[i]);
        i += 1;
      }
    }
  }
}
