// The page: the program's module compiled, the terminal opened, the graph
// following the runs, and the first run started.
import { graph_in } from './graph.js';
import { listen } from './listeners.js';
import { open_page_terminal } from './page_terminal.js';
import { is_running, run_on } from './page_runs.js';
import { compile_module } from './program_module.js';
import { NO_TERMINAL, show_status } from './status.js';

compile_module();  // the browser compiles while the terminal is being made

let terminal = null;
try {
  terminal = open_page_terminal(document.getElementById('terminal'), is_running);
} catch (error) {
  console.error(error);
  show_status(NO_TERMINAL, 'failed');
}
if (terminal !== null) {
  listen(graph_in(document.getElementById('graph')));
  run_on(terminal);
}
