// The page: the terminal opened, the run record following the runs with
// the program's own analysis of each (run_record.js) and handing it to the
// notes beside the terminal, the graph and the worked solution, and the
// first run started, typing the answers of a teacher's link if the page was
// opened with one. The link counts when the page loads: a hash changed
// later applies on the next load (Reload), never to a run already going or
// to a new run started on the page, which starts clean.
import { graph_in } from './graph.js';
import { listen } from './listeners.js';
import { open_page_terminal } from './page_terminal.js';
import { is_running, run_on } from './page_runs.js';
import { analyser_of } from './program_analysis.js';
import { browser_can_run, compile_module } from './program_module.js';
import { record_runs } from './run_record.js';
import { run_notes_in } from './run_notes.js';
import { solution_in } from './solution.js';
import { NO_TERMINAL, TOO_OLD, show_status } from './status.js';
import { answers_in_hash } from './teacher_link.js';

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
      },
      (answers) => runs.again_typing(answers),
    );
    const link = answers_in_hash(location.hash);
    if (link.refused) notes.say_link_refused();
    listen(
      record_runs(program_analyser, [
        notes,
        graph_in(document.getElementById('graph')),
        solution_in(document.getElementById('solution')),
      ]),
    );
    runs = run_on(terminal, link.answers);
  }
}
