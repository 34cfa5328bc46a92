// The page's glue: the terminal (xterm.js) and the program (the WebAssembly
// module below, built for WASI) joined by a console's line discipline.
//
// - WASI: a layer of its own, covering only the calls the program makes:
//   the three standard streams, an empty environment, and the exit.
// - The program reads standard input with a blocking fd_read; the browser
//   gives keys as events. The module is transformed by binaryen's Asyncify
//   at that one import: fd_read with nothing to hand over unwinds the
//   program's stack, the page waits for the keys, and the program is wound
//   back into the same call, which then returns them.
// - The line discipline is a Linux terminal's in canonical mode: typed keys
//   are echoed and edited (Backspace) on the page, Enter hands the line to
//   the program, keys typed ahead wait their turn, Ctrl-D on an empty line
//   is the end of input. A read of a single byte is the pause asking for one
//   key: it gets the next key pressed, unechoed, and what was typed ahead is
//   dropped, as in the POSIX pause's mode.
'use strict';

(function () {
  // ---- WASI's numbers ---------------------------------------------------------

  const ERRNO_SUCCESS = 0;
  const ERRNO_BADF = 8;
  const ERRNO_SPIPE = 70;
  const FILETYPE_CHARACTER_DEVICE = 2;
  // fd_read and fd_write, nothing to seek or tell: the C library takes such
  // a character device for a terminal (isatty).
  const RIGHTS_READ_WRITE = (1n << 1n) | (1n << 6n);

  // ---- The page's parts ------------------------------------------------------

  const terminalElement = document.getElementById('terminal');
  const statusElement = document.getElementById('status');
  const againButton = document.getElementById('again');
  const moduleBytes = Uint8Array.from(
    atob(document.getElementById('module').textContent.trim()), (ch) => ch.charCodeAt(0));

  const terminal = openTerminal(terminalElement);  // terminal.js

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // ---- The line discipline ---------------------------------------------------

  // One run's standard input. Lines that Enter finished wait in `ready`, as
  // bytes; an entry of null is an end of input (Ctrl-D on an empty line).
  let line = [];       // the characters of the line being typed, echoed
  let ready = [];      // finished lines, and ends of input, for the program
  let keyWanted = false;  // the pause waits for one key
  let wake = null;     // resolves the program's waiting read
  let keysClosed = false;  // the pause had its key: the run takes no more
  let pauseStarted = false;  // the pause has asked for its key

  function hand_over() {
    if (wake !== null) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  function finish_line(withNewline) {
    const text = line.join('') + (withNewline ? '\n' : '');
    line = [];
    ready.push(encoder.encode(text));
    hand_over();
  }

  function take_key(key) {
    if (keysClosed) return;
    if (keyWanted) {
      // What was typed after the key goes nowhere, as the POSIX pause's
      // TCSAFLUSH drops it when it puts the terminal back.
      keyWanted = false;
      keysClosed = true;
      ready.push(encoder.encode(key === '\r' ? '\n' : key).slice(0, 1));
      hand_over();
      return;
    }
    if (key === '\r' || key === '\n') {
      terminal.write('\r\n');
      finish_line(true);
    } else if (key === '\x7f' || key === '\b') {
      if (line.length > 0) {
        line.pop();
        terminal.write('\b \b');
      }
    } else if (key === '\x04') {
      if (line.length === 0) {
        ready.push(null);
        hand_over();
      } else {
        finish_line(false);  // a line handed over without its Enter
      }
    } else if (key >= ' ' || key === '\t') {
      line.push(key);
      terminal.write(key);
    }
    // Other control keys do nothing.
  }

  // Splits what the terminal gives (one key, or a whole paste) into keys;
  // escape sequences (arrows, function keys) are dropped whole.
  function on_data(data) {
    if (running === null) {
      if (data.includes('\r')) start_run();
      return;
    }
    const escape = /\x1b(\[[0-9;?]*[ -\/]*[@-~]|O.|.)?/y;
    for (let i = 0; i < data.length;) {
      if (data[i] === '\x1b') {
        escape.lastIndex = i;
        const match = escape.exec(data);
        i += match[0].length;
        continue;
      }
      const key = String.fromCodePoint(data.codePointAt(i));
      i += key.length;
      take_key(key);
    }
  }
  terminal.onData(on_data);

  // What a read of `capacity` bytes takes now: at most one line, as a
  // terminal's read does; null when it must wait.
  function bytes_for_read(capacity) {
    if (capacity === 1 && !keyWanted && !pauseStarted) {
      // The pause: drop what was typed ahead, wait for a fresh key.
      pauseStarted = true;
      keyWanted = true;
      line = [];
      ready = [];
      return null;
    }
    if (ready.length === 0) return null;
    if (ready[0] === null) {
      ready.shift();
      return new Uint8Array(0);
    }
    const first = ready[0];
    if (first.length <= capacity) {
      ready.shift();
      return first;
    }
    ready[0] = first.subarray(capacity);
    return first.subarray(0, capacity);
  }

  // ---- WASI ------------------------------------------------------------------

  class Exit {
    constructor(status) { this.status = status; }
  }

  // One run of the program, with its own memory and its own input.
  function make_run(instanceHolder) {
    const memory = () => instanceHolder.exports.memory;
    const view = () => new DataView(memory().buffer);
    let asyncData = 0;       // where Asyncify keeps the unwound stack
    let pending = null;      // the wait the program's stack is unwound for
    let rewinding = false;

    function iovecs(iovs, count) {
      const list = [];
      const v = view();
      for (let i = 0; i < count; ++i) {
        list.push([v.getUint32(iovs + 8 * i, true), v.getUint32(iovs + 8 * i + 4, true)]);
      }
      return list;
    }

    const wasi = {
      environ_sizes_get(countAt, sizeAt) {
        view().setUint32(countAt, 0, true);
        view().setUint32(sizeAt, 0, true);
        return ERRNO_SUCCESS;
      },
      environ_get() { return ERRNO_SUCCESS; },
      fd_close() { return ERRNO_SUCCESS; },
      fd_seek() { return ERRNO_SPIPE; },
      fd_fdstat_get(fd, at) {
        if (fd > 2) return ERRNO_BADF;
        const v = view();
        v.setUint8(at, FILETYPE_CHARACTER_DEVICE);
        v.setUint16(at + 2, 0, true);
        v.setBigUint64(at + 8, RIGHTS_READ_WRITE, true);
        v.setBigUint64(at + 16, RIGHTS_READ_WRITE, true);
        return ERRNO_SUCCESS;
      },
      fd_write(fd, iovs, count, writtenAt) {
        if (fd !== 1 && fd !== 2) return ERRNO_BADF;
        let written = 0;
        for (const [base, length] of iovecs(iovs, count)) {
          terminal.write(decoder.decode(new Uint8Array(memory().buffer, base, length), { stream: true }));
          KwadratowaGraph.wrote(new Uint8Array(memory().buffer, base, length));
          written += length;
        }
        view().setUint32(writtenAt, written, true);
        return ERRNO_SUCCESS;
      },
      fd_read(fd, iovs, count, readAt) {
        const exports = instanceHolder.exports;
        if (rewinding) {
          // Back from the wait, in the same call: the keys are there now.
          exports.asyncify_stop_rewind();
          rewinding = false;
        }
        if (fd !== 0) return ERRNO_BADF;
        const buffers = iovecs(iovs, count);
        const capacity = buffers.reduce((sum, [, length]) => sum + length, 0);
        const bytes = bytes_for_read(capacity);
        if (bytes === null) {
          // Nothing to hand over yet: unwind, wait, come back here.
          pending = new Promise((resolve) => { wake = resolve; });
          exports.asyncify_start_unwind(asyncData);
          return ERRNO_SUCCESS;
        }
        KwadratowaGraph.read(bytes);
        let offset = 0;
        for (const [base, length] of buffers) {
          const part = bytes.subarray(offset, offset + length);
          new Uint8Array(memory().buffer, base, part.length).set(part);
          offset += part.length;
          if (offset === bytes.length) break;
        }
        view().setUint32(readAt, bytes.length, true);
        return ERRNO_SUCCESS;
      },
      proc_exit(status) { throw new Exit(status); },
    };

    // Runs _start to its end, waiting wherever the program reads.
    async function start() {
      const exports = instanceHolder.exports;
      // Asyncify's stack: one page of memory, taken before the program's own
      // allocator takes any, so nothing else uses it.
      const page = memory().grow(1) * 65536;
      asyncData = page;
      view().setUint32(asyncData, asyncData + 8, true);
      view().setUint32(asyncData + 4, asyncData + 65536, true);
      try {
        for (;;) {
          exports._start();
          if (pending === null) return 0;
          exports.asyncify_stop_unwind();
          await pending;
          pending = null;
          rewinding = true;
          exports.asyncify_start_rewind(asyncData);
        }
      } catch (error) {
        if (error instanceof Exit) return error.status;
        throw error;
      }
    }

    return { imports: { wasi_snapshot_preview1: wasi }, start };
  }

  // ---- Runs --------------------------------------------------------------------

  let running = null;   // the run in progress, null between runs
  const compiled = WebAssembly.compile(moduleBytes);

  function show_status(text, ended) {
    statusElement.textContent = text;
    againButton.hidden = !ended;
    document.body.dataset.state = ended ? 'ended' : 'running';
  }

  async function start_run() {
    // A fresh terminal, a fresh input: nothing of a run before reaches this one.
    line = [];
    ready = [];
    keyWanted = false;
    keysClosed = false;
    pauseStarted = false;
    wake = null;
    terminal.reset();
    KwadratowaGraph.clear();
    show_status('Program działa.', false);
    const holder = {};
    const run = make_run(holder);
    running = run;
    const instance = await WebAssembly.instantiate(await compiled, run.imports);
    holder.exports = instance.exports;
    terminal.focus();
    const status = await run.start();
    running = null;
    show_status(`Program zakończył działanie (kod zakończenia ${status}). Enter lub przycisk zaczyna nowe uruchomienie.`, true);
    terminal.focus();
  }

  againButton.addEventListener('click', () => { if (running === null) start_run(); });
  start_run();
})();
