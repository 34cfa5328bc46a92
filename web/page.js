// The page: the terminal opened, the graph
// following the runs with the program's own reader and number format, the
// notes beside the terminal and what the page prints following them too,
// the teacher's worksheet, and the first run started, typing the answers
// of a teacher's link if the page was opened with one.
// The link counts when the page loads: a hash changed later applies on the
// next load (Reload), never to a run already going or to a new run started
// on the page, which starts clean.
import { graph_in } from './graph.js';
import { listen } from './listeners.js';
import { open_page_terminal } from './page_terminal.js';
import { is_running, run_on } from './page_runs.js';
import { browser_can_run, compile_module } from './program_module.js';
import { print_in } from './page_print.js';
import { numbers_of } from './program_numbers.js';
import { run_notes_in } from './run_notes.js';
import { NO_TERMINAL, TOO_OLD, show_status } from './status.js';
import { answers_in_hash, link_note } from './teacher_link.js';
import { worksheet_in } from './worksheet.js';

if (!browser_can_run()) {
  show_status(TOO_OLD, 'failed');
} else {
  let terminal = null;
  try {
    terminal = open_page_terminal(document.getElementById('terminal'), is_running);
  } catch (error) {
    console.error(error);
    show_status(NO_TERMINAL, 'failed');
  }
  if (terminal !== null) {
    // The graph's own instance of the module, made at its first drawing: at
    // the page's load the first run's instance comes first.
    let numbers = null;
    const program_numbers = () => {
      if (numbers === null) numbers = compile_module().then(numbers_of);
      return numbers;
    };
    const notes = run_notes_in({
      note: document.getElementById('note'),
      share: document.getElementById('share'),
      link: document.getElementById('share-link'),
      copy: document.getElementById('copy-link'),
      copied: document.getElementById('copied'),
      local: document.getElementById('share-local'),
    });
    const link = answers_in_hash(location.hash);
    notes.say_link(link_note(link.untyped));
    listen(graph_in(document.getElementById('graph'), program_numbers));
    listen(notes.listener);
    listen(
      print_in(
        {
          title: document.getElementById('print-title'),
          run: document.getElementById('print-run'),
        },
        terminal,
        program_numbers,
      ),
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
      program_numbers,
    );
    run_on(terminal, link);
  }
}
