// The page's runs: the terminal (xterm.js) on the page, one run of the
// program after another, each with its own line discipline
// (line_discipline.js) and WASI layer (wasi.js), and what the page says in
// its status line, failures included.
//
// Others on the page follow the runs through KwadratowaPage.listen({
// onRunStart(), onOutput(text), onInput(bytes), onRunEnd(status) }):
// onOutput gets the program's output as it is written (not the echo of the
// keys), onInput the bytes each of its reads takes (none: the end of
// input), onRunEnd the exit status, or null for a run that failed or was
// interrupted.
'use strict';

(function () {
  const { LineDiscipline, SIGINT } = KwadratowaLineDiscipline;

  const terminalElement = document.getElementById('terminal');
  const statusElement = document.getElementById('status');
  const againButton = document.getElementById('again');

  const listeners = [];
  function tell(event, ...args) {
    for (const listener of listeners) {
      try {
        if (listener[event]) listener[event](...args);
      } catch (error) {
        console.error(error);  // a listener's fault is not the run's
      }
    }
  }
  window.KwadratowaPage = { listen(listener) { listeners.push(listener); } };

  function show_status(text, state) {
    statusElement.textContent = text;
    againButton.hidden = state !== 'ended';
    document.body.dataset.state = state;
  }

  const AGAIN = 'Naciśnij Enter albo „Uruchom ponownie”, aby zacząć od nowa.';
  const CANNOT_RUN = 'Ta przeglądarka nie uruchomiła programu: WebAssembly jest w niej '
    + 'wyłączone albo zablokowane. Otwórz stronę w aktualnej wersji Firefoksa, Chrome, '
    + 'Edge albo Safari, z włączonym JavaScriptem.';

  // ---- The module ----------------------------------------------------------------

  // Compiled once, from the start: the browser compiles while the terminal
  // is being made.
  let compiled = null;

  function compile_module() {
    if (compiled === null) {
      try {
        // atob skips the line breaks itself; a plain loop is the quickest copy.
        const binary = atob(document.getElementById('module').textContent);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
        compiled = WebAssembly.compile(bytes);
      } catch (error) {
        compiled = Promise.reject(error);  // no WebAssembly at all
      }
      compiled.catch(() => { compiled = null; });  // tried again at the next run
    }
    return compiled;
  }

  compile_module();

  // ---- The terminal ------------------------------------------------------------

  let terminal;
  try {
    terminal = make_terminal();
  } catch (error) {
    console.error(error);
    show_status('Ta przeglądarka nie umie wyświetlić terminala strony. Otwórz stronę '
      + 'w aktualnej wersji Firefoksa, Chrome, Edge albo Safari.', 'failed');
    return;
  }

  function make_terminal() {
    const made = openTerminal(terminalElement);  // terminal.js
    const textarea = terminalElement.querySelector('textarea');
    if (textarea) textarea.setAttribute('aria-label', 'Terminal programu: tu wpisujesz odpowiedzi');
    return made;
  }

  // Resolves once the terminal has drawn everything written to it so far.
  const drained = () => new Promise((resolve) => terminal.write('', resolve));

  // ---- The keys the page keeps for itself -----------------------------------

  let lastKeyWasEscape = false;
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.type !== 'keydown') return true;
    const escapeBefore = lastKeyWasEscape;
    lastKeyWasEscape = event.key === 'Escape';
    // Ctrl-C with text selected copies it, as the browser's copy does.
    if (event.ctrlKey && !event.altKey && event.key.toLowerCase() === 'c' && terminal.hasSelection()) {
      return false;
    }
    // Tab leaves the terminal between runs; during a run Esc and then Tab do.
    if (event.key === 'Tab' && (running === null || escapeBefore)) return false;
    return true;
  });

  // ---- Runs --------------------------------------------------------------------

  let running = null;    // the run in progress, null between runs
  let starting = false;  // a run is being started
  let runs = 0;          // runs started in this page
  // The terminal as one run's program sees it. What the program writes,
  // and the echo of the keys, is gathered and written to the terminal in
  // one write when the program waits or ends: xterm.js draws the first
  // write after a key at once, the others a task later, so the echo of
  // Enter and the report it brings go out together.
  function make_tty(run) {
    const decoder = new TextDecoder();
    let unwritten = [];
    let flushDue = false;
    function write_out() {
      flushDue = false;
      if (unwritten.length === 0) return;
      const text = unwritten.join('');
      unwritten = [];
      terminal.write(text);
    }
    return {
      // The echo: written once the program, if the keys woke it, has
      // answered (it runs first, in the same turn).
      echo(text) {
        unwritten.push(text);
        if (!flushDue) {
          flushDue = true;
          queueMicrotask(write_out);
        }
      },
      write(bytes) {
        if (run.over) return;
        const text = decoder.decode(bytes, { stream: true });
        run.discipline.output(text);
        unwritten.push(text);
        tell('onOutput', text);
      },
      read(capacity) {
        const bytes = run.discipline.read(capacity);
        if (bytes instanceof Promise) {
          write_out();  // it waits: what it wrote is drawn first
        } else {
          tell('onInput', bytes);
        }
        return bytes;
      },
      setMode(mode) {
        write_out();
        // Drawn first, then what was typed ahead is dropped (TCSAFLUSH).
        return drained().then(() => run.discipline.set_mode(mode));
      },
      write_out,
    };
  }

  async function start_run() {
    if (running !== null || starting) return;
    starting = true;
    show_status('Program działa.', 'running');
    const module = compile_module();
    if (runs > 0) {
      // The last run's output may still be queued: the reset waits for it.
      await drained();
      terminal.reset();
    }
    runs += 1;
    const run = { over: false, discipline: null, tty: null };
    run.tty = make_tty(run);
    run.discipline = new LineDiscipline((text) => run.tty.echo(text), (signal) => interrupt(run, signal));
    running = run;
    starting = false;
    tell('onRunStart');
    let prepared;
    try {
      prepared = await KwadratowaWasi.prepare_run(await module, run.tty);
    } catch (error) {
      console.error(error);
      // Another run would meet the same refusal: no button.
      end_run(run, null, CANNOT_RUN, 'failed');
      return;
    }
    if (run.over) return;  // interrupted while it was being made
    terminal.focus();
    let status;
    try {
      status = await prepared.start();
    } catch (error) {
      console.error(error);
      if (run.over) return;
      run.tty.write_out();
      end_run(run, null, `Program przerwał działanie z powodu błędu wewnętrznego (szczegóły są w konsoli przeglądarki). ${AGAIN}`);
      return;
    }
    if (run.over) return;
    run.tty.write_out();
    end_run(run, status, `Program zakończył działanie (kod zakończenia ${status}). ${AGAIN}`);
  }

  function interrupt(run, signal) {
    if (run.over) return;
    run.tty.write_out();
    const keys = signal === SIGINT ? 'Ctrl-C' : 'Ctrl-\\';
    end_run(run, null, `Program przerwany skrótem ${keys} (powłoka podałaby kod zakończenia ${128 + signal}). ${AGAIN}`);
  }

  function end_run(run, status, text, state = 'ended') {
    run.over = true;
    running = null;
    show_status(text, state);
    tell('onRunEnd', status);
    terminal.focus();
  }

  // A new width may break the line being typed where it wraps; a new
  // height (a phone's keyboard) breaks nothing.
  let columns = terminal.cols;
  terminal.onResize(({ cols }) => {
    if (cols !== columns && running !== null) running.discipline.redraw();
    columns = cols;
  });
  terminal.onData((data) => {
    if (running !== null) {
      running.discipline.receive(data);
    } else if (data.includes('\r') && document.body.dataset.state === 'ended') {
      start_run();
    }
  });
  againButton.addEventListener('click', start_run);
  start_run();
})();
