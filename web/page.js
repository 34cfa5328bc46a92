// The page: the program's module compiled, the terminal opened, the graph
// following the runs with the program's own reader and number format, and
// the first run started.
import { graph_in } from './graph.js';
import { listen } from './listeners.js';
import { open_page_terminal } from './page_terminal.js';
import { is_running, run_on } from './page_runs.js';
import { compile_module } from './program_module.js';
import { numbers_of } from './program_numbers.js';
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
  // The graph's own instance of the module, made at its first drawing: at
  // the page's load the first run's instance comes first.
  let numbers = null;
  const program_numbers = () => numbers ?? (numbers = compile_module().then(numbers_of));
  listen(graph_in(document.getElementById('graph'), program_numbers));
  run_on(terminal);
}
