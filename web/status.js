// The page's status line, its button, and the state the page is in
// (body's data-state: running, ended or failed), with every text the
// status line says.

const statusElement = document.getElementById('status');
const againButton = document.getElementById('again');

const AGAIN = 'Naciśnij Enter albo „Uruchom ponownie”, aby zacząć od nowa.';

export const RUNNING = 'Program działa.';
export const CANNOT_RUN = 'Ta przeglądarka nie uruchomiła programu: WebAssembly jest w niej '
  + 'wyłączone albo zablokowane. Otwórz stronę w aktualnej wersji Firefoksa, Chrome, '
  + 'Edge albo Safari, z włączonym JavaScriptem.';
export const NO_TERMINAL = 'Ta przeglądarka nie umie wyświetlić terminala strony. Otwórz stronę '
  + 'w aktualnej wersji Firefoksa, Chrome, Edge albo Safari.';
export const exited = (status) => `Program zakończył działanie (kod zakończenia ${status}). ${AGAIN}`;
export const FAILED = `Program przerwał działanie z powodu błędu wewnętrznego (szczegóły są w konsoli przeglądarki). ${AGAIN}`;
export const interrupted = (keys, shellStatus) =>
  `Program przerwany skrótem ${keys} (powłoka podałaby kod zakończenia ${shellStatus}). ${AGAIN}`;

// The button shows only once a run has ended: a failure to start would
// meet the same refusal again.
export function show_status(text, state) {
  statusElement.textContent = text;
  againButton.hidden = state !== 'ended';
  document.body.dataset.state = state;
}

export const page_state = () => document.body.dataset.state;

export function on_again(start) {
  againButton.addEventListener('click', start);
}
