// The page: the terminal opened, the run record following the runs with
// the program's own analysis of each (run_record.js) and handing it to the
// notes beside the terminal, the graph, the worked solution and what the
// page prints, the teacher's worksheet, and the first run started, typing
// the answers of a teacher's link if the page was opened with one. The link
// counts when the page loads: a hash changed later applies on the next load
// (Reload), never to a run already going or to a new run started on the
// page, which starts clean.
import { graph_in } from './graph.js';
import { listen } from './listeners.js';
import { print_in } from './page_print.js';
import { open_page_terminal } from './page_terminal.js';
import { is_running, run_on } from './page_runs.js';
import { analyser_of } from './program_analysis.js';
import { browser_can_run, compile_module } from './program_module.js';
import { record_runs } from './run_record.js';
import { run_notes_in } from './run_notes.js';
import { solution_in } from './solution.js';
import { NO_TERMINAL, TOO_OLD, show_status } from './status.js';
import { answers_in_hash, link_note } from './teacher_link.js';
import { worksheet_in } from './worksheet.js';

if (!browser_can_run()) {
  show_status(TOO_OLD, 'failed');
} else {
  let terminal = null;
  try {
    terminal = open_page_terminal(
      document.getElementById('terminal'),
      is_running,
      'terminal-way-out',
    );
  } catch (error) {
    console.error(error);
    show_status(NO_TERMINAL, 'failed');
  }
  if (terminal !== null) {
    // The record's own instance of the module, made at its first record:
    // at the page's load the first run's instance comes first.
    let analyser = null;
    const program_analyser = () => {
      if (analyser === null) analyser = compile_module().then(analyser_of);
      return analyser;
    };
    let runs = null;
    const notes = run_notes_in(
      {
        note: document.getElementById('note'),
        fix: document.getElementById('fix'),
        fixButton: document.getElementById('fix-commas'),
        share: document.getElementById('share'),
        link: document.getElementById('share-link'),
        copy: document.getElementById('copy-link'),
        copied: document.getElementById('copied'),
        local: document.getElementById('share-local'),
      },
      (answers) => runs.again_typing(answers),
    );
    const link = answers_in_hash(location.hash);
    notes.say_link(link_note(link.untyped));
    listen(notes.listener);
    listen(
      record_runs(program_analyser, [
        notes,
        graph_in(document.getElementById('graph')),
        solution_in(document.getElementById('solution')),
        print_in(
          {
            title: document.getElementById('print-title'),
            run: document.getElementById('print-run'),
          },
          terminal,
        ),
      ]),
    );
    worksheet_in(
      {
        form: document.getElementById('worksheet-form'),
        list: document.getElementById('worksheet-functions'),
        make: document.getElementById('worksheet-make'),
        close: document.getElementById('worksheet-close'),
        note: document.getElementById('worksheet-note'),
        sheets: document.getElementById('worksheet-sheets'),
      },
      compile_module,
      program_analyser,
    );
    runs = run_on(terminal, link);
  }
}
