// The benchmark's terminal alone: the same page and terminal with no
// program. It writes the example run's texts itself, at once: the banner
// and the first prompt at load, the rest of the run after the line
// "1 -3 2" and Enter.
import { focus_after_frame, open_terminal } from '../web/terminal.js';

const terminal = open_terminal(document.getElementById('terminal'));
terminal.write(
  'Funkcja kwadratowa:\ny = a * x ^ 2 + b * x + c\n\n' +
    'Wartosci wspolczynnikow w formacie (-)x.x\n\nPodaj wspolczynnik a: ',
);
focus_after_frame(terminal); // as the page's runs take the keyboard
terminal.onData((data) => {
  if (data.length > 1) {
    terminal.write(data.replace(/\r/g, '\n')); // a paste: one write, as the page echoes it
    return;
  }
  for (const key of data) {
    if (key !== '\r') {
      terminal.write(key);
      continue;
    }
    terminal.write(
      '\r\nPodaj wspolczynnik b: Podaj wspolczynnik c: \n' +
        'Wartosci wspolczynnikow:\na: 1\nb: -3\nc: 2\n\nDelta: 1\n' +
        'Pierwiastek z delty: 1\n\nMiejsca zerowe:\nx0: 0\nx1: 1\nx2: 2\n' +
        'Nacisnij dowolny klawisz, aby kontynuowac . . . ',
    );
  }
});
