// The page's status line, its button, and the state the page is in
// (body's data-state: running, ended or failed; and, while a run's program
// waits in a read, body's data-waits-for: line, or key at the pause), with
// every text the status line says.

const statusElement = document.getElementById('status');
const againButton = document.getElementById('again');

const AGAIN = 'Naciśnij Enter albo przycisk „Uruchom ponownie”, aby zacząć od nowa.';
const BROWSERS =
  'Otwórz stronę w przeglądarce z 2022 roku lub nowszej, na przykład w aktualnym Firefoksie, Chrome albo Edge.';

export const RUNNING = 'Program działa.';
// No WebAssembly at all, or no other part of the browser that the page needs.
export const TOO_OLD = `Ta przeglądarka nie uruchomi programu: nie ma w niej WebAssembly albo innych funkcji, których strona potrzebuje (jest za stara albo WebAssembly wyłączono w jej ustawieniach). ${BROWSERS}`;
// WebAssembly is there, but compiling the program was refused.
export const BLOCKED =
  'Ta przeglądarka ma WebAssembly, ale odmówiła uruchomienia programu: zwykle blokują to zasady bezpieczeństwa ustawione przez administratora (np. w szkole) albo rozszerzenie przeglądarki. Otwórz stronę w innej przeglądarce albo na innym komputerze.';
export const NO_TERMINAL = `Ta przeglądarka nie umie wyświetlić terminala strony. ${BROWSERS}`;
export const exited = (status) =>
  `Program zakończył działanie (kod zakończenia ${status}). ${AGAIN}`;
export const FAILED = `Program przerwał działanie z powodu błędu wewnętrznego (szczegóły są w konsoli przeglądarki). ${AGAIN}`;
export const interrupted = (keys) => `Program został przerwany skrótem ${keys}. ${AGAIN}`;

// The button shows only once a run has ended: a failure to start would
// meet the same refusal again.
export function show_status(text, state) {
  statusElement.textContent = text;
  againButton.hidden = state !== 'ended';
  document.body.dataset.state = state;
  if (state !== 'running') show_waiting(null);
}

// What the program waits for: 'line' or 'key'; null while it works.
export function show_waiting(what) {
  if (what === null) delete document.body.dataset.waitsFor;
  else document.body.dataset.waitsFor = what;
}

export const page_state = () => document.body.dataset.state;

export function on_again(start) {
  againButton.addEventListener('click', start);
}
