// The page's first script (build-page.mjs): the terminal opened and the
// first run started, typing the answers of a teacher's link if the page
// was opened with one. The rest of the page, which the first prompt does
// not need, comes in its second script (page_later.js), which takes what
// it follows from `opened`. The link counts when the page loads: a hash
// changed later applies on the next load (Reload), never to a run already
// going or to a new run started on the page, which starts clean.
import { open_page_terminal } from './page_terminal.js';
import { is_running, run_on } from './page_runs.js';
import { browser_can_run } from './program_module.js';
import { NO_TERMINAL, TOO_OLD, show_status } from './status.js';
import { answers_in_hash } from './teacher_link.js';

// { terminal, link, runs }: the page's terminal, the teacher's link it was
// opened with (answers_in_hash()) and its runs (run_on()); null where the
// browser cannot run the program or make the terminal, which the status
// line then says.
export const opened = open_page();

function open_page() {
  if (!browser_can_run()) {
    show_status(TOO_OLD, 'failed');
    return null;
  }
  let terminal;
  try {
    terminal = open_page_terminal(
      document.getElementById('terminal'),
      is_running,
      'terminal-way-out',
    );
  } catch (error) {
    console.error(error);
    show_status(NO_TERMINAL, 'failed');
    return null;
  }
  const link = answers_in_hash(location.hash);
  return { terminal, link, runs: run_on(terminal, link) };
}
