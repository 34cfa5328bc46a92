// The runs of the program on the page, one after another, each with its
// own line discipline (line_discipline.js), terminal (tty.js) and WASI
// layer (wasi.js), from the start to the end that the status line reports.
import { KEY, LineDiscipline, LINES, SIGINT } from './line_discipline.js';
import { tell } from './listeners.js';
import { drained } from './page_terminal.js';
import { browser_can_run, compile_module } from './program_module.js';
import * as status from './status.js';
import { NAMES } from './teacher_link.js';
import { focus_after_frame } from './terminal.js';
import { make_tty } from './tty.js';
import { prepare_run } from './wasi.js';

let running = null; // the run in progress, null between runs

// Ctrl-D: at the start of a line, the end of the input.
const END_OF_INPUT = '\x04';

export const is_running = () => running !== null;

// Starts the first run in `terminal`, typing into it the answers a
// teacher's link gives (teacher_link.js's answers_in_hash()) as the
// keyboard would, and ending the input after them where the link says so;
// Enter after a run's end, and the button, start the next, clean. Returns
// { again_typing(answers) }, which starts a run that types `answers` (the
// comma hint's button, run_notes.js), after the run at its pause has had
// its key.
export function run_on(terminal, link = { answers: [], ended: false }) {
  const linkKeys = link.answers.map((value, i) => ({ name: NAMES[i], value, keys: `${value}\r` }));
  if (link.ended) linkKeys.push({ keys: END_OF_INPUT });
  let starting = false; // a run is being started
  let runs = 0; // runs started in this page
  // What the next run types: the link's answers ({ name, value, keys }) in
  // the first run, the comma button's ({ keys }) in a run it starts.
  let toType = linkKeys;

  async function start_run() {
    if (running !== null || starting) return;
    starting = true;
    const module = compile_module();
    if (runs > 0) {
      // The last run's output may still be queued: the reset waits for it.
      await drained(terminal);
      terminal.reset();
    }
    runs += 1;
    const run = {
      over: false,
      discipline: null,
      tty: null,
      toType,
      typed: null, // the link's last answer typed
      endPause: false, // the pause is to get its key as soon as it waits
    };
    toType = [];
    run.waiting = (waits) => {
      status.show_waiting(waits ? (run.discipline.mode === KEY ? 'key' : 'line') : null);
      if (!waits) return;
      type_next_answer(run);
      end_pause(run);
    };
    run.tty = make_tty(terminal, run);
    run.discipline = new LineDiscipline(
      (text) => run.tty.echo(text),
      (signal) => interrupt(run, signal),
    );
    running = run;
    starting = false;
    // The others clear what the last run left before the page says a new
    // one is running.
    tell('onRunStart');
    status.show_status(status.RUNNING, 'running');
    let prepared;
    try {
      prepared = await prepare_run(await module, run.tty);
    } catch (error) {
      console.error(error);
      end_run(run, null, browser_can_run() ? status.BLOCKED : status.TOO_OLD, 'failed');
      return;
    }
    if (run.over) return; // interrupted while it was being made
    focus_after_frame(terminal);
    let exitStatus;
    try {
      exitStatus = await prepared.start();
    } catch (error) {
      console.error(error);
      if (run.over) return;
      run.tty.write_out();
      end_run(run, null, status.FAILED);
      return;
    }
    if (run.over) return;
    run.tty.write_out();
    end_run(run, exitStatus, status.exited(exitStatus));
  }

  // A link's answer is typed when the program waits for a line, each after
  // its prompt, as a pupil types it: never into the pause, which waits for
  // a key and not for an answer. The answers left when it waits for its
  // key, it never asked for: the notes say so.
  function type_next_answer(run) {
    if (run.toType.length === 0) return;
    if (run.discipline.mode !== LINES) {
      const left = run.toType.filter((entry) => entry.name !== undefined);
      run.toType = [];
      if (left.length > 0 && run.typed !== null) tell('onLinkLeft', left, run.typed);
      return;
    }
    const next = run.toType.shift();
    if (next.name !== undefined) run.typed = next;
    setTimeout(() => {
      if (!run.over) run.discipline.receive(next.keys);
    }, 0);
  }

  // The pause's key, Enter, once the program waits for it, where the run
  // is to end there.
  function end_pause(run) {
    if (!run.endPause || run.discipline.mode !== KEY) return;
    run.endPause = false;
    setTimeout(() => {
      if (!run.over) run.discipline.receive('\r');
    }, 0);
  }

  function again_typing(answers) {
    toType = answers.map((answer) => ({ keys: `${answer}\r` }));
    if (running === null) {
      if (status.page_state() === 'ended') start_run();
      return;
    }
    running.endPause = true;
    end_pause(running);
  }

  function interrupt(run, signal) {
    if (run.over) return;
    run.tty.write_out();
    end_run(run, null, status.interrupted(signal === SIGINT ? 'Ctrl-C' : 'Ctrl-\\'));
  }

  function end_run(run, exitStatus, text, state = 'ended') {
    run.over = true;
    running = null;
    status.show_status(text, state);
    tell('onRunEnd', exitStatus);
    terminal.focus();
    if (toType.length > 0 && state === 'ended') start_run();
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
    } else if (data.includes('\r') && status.page_state() === 'ended') {
      start_run();
    }
  });
  status.on_again(start_run);
  start_run();
  return { again_typing };
}
