// The page's second script (build-page.mjs), which the browser runs once
// it has parsed the page, after the first frame has drawn the first
// prompt: the run record following the runs with the program's own
// analysis of each (run_record.js) and handing it to the notes beside the
// terminal, the graph, the worked solution and what the page prints; the
// teacher's worksheet. What the first run reported before is held for
// them (listeners.js), and told once they all listen.
import { graph_in } from './graph.js';
import { all_listening, listen } from './listeners.js';
import { opened } from './page.js';
import { print_in } from './page_print.js';
import { analyser_of } from './program_analysis.js';
import { compile_module } from './program_module.js';
import { record_runs } from './run_record.js';
import { run_notes_in } from './run_notes.js';
import { solution_in } from './solution.js';
import { link_note } from './teacher_link.js';
import { worksheet_in } from './worksheet.js';

try {
  if (opened !== null) follow_runs(opened);
} finally {
  all_listening();
}

function follow_runs({ terminal, link, runs }) {
  // The record's own instance of the module, made at its first record:
  // at the page's load the first run's instance comes first.
  let analyser = null;
  const program_analyser = () => {
    if (analyser === null) analyser = compile_module().then(analyser_of);
    return analyser;
  };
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
}
