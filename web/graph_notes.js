// The sentences under the graph: where the picture and the program's
// numbers part, said in words (the worked solution, solution_steps.js,
// says why at more length).
import { NAMES, written } from './notation.js';
import { delta_by_rounding, false_zeros, kind_of, vertex_off_curve } from './run_facts.js';

// The sentences for a run's `analysis`; `format` writes a number as the
// program does.
export function notes_for(analysis, format) {
  const { values, printed } = analysis;
  const notes = [];
  const kind = kind_of(values);
  if (kind === 'linear') {
    notes.push('Dla a = 0 funkcja jest liniowa, więc jej wykresem jest prosta, nie parabola.');
  } else if (kind === 'constant') {
    notes.push(
      values.c === 0
        ? 'Dla a = 0, b = 0 i c = 0 funkcja jest stała i równa 0, więc jej wykresem jest oś x.'
        : `Dla a = 0 i b = 0 funkcja jest stała, y = ${written(printed.c)}, więc jej wykresem jest prosta równoległa do osi x.`,
    );
  }
  if (analysis.message && delta_by_rounding(values)) {
    notes.push(
      `Parabola dotyka osi x w wierzchołku, x = ${written(printed.p)}, choć program podał, że miejsc zerowych nie ma: delta wyszła odrobinę mniejsza od zera przez zaokrąglenia w obliczeniach programu.`,
    );
  }
  for (const { name, value } of false_zeros(analysis)) {
    notes.push(
      `${NAMES[name]} = ${written(printed[name])} z wyników nie jest miejscem zerowym tej funkcji: jej wartość w tym punkcie wynosi ${written(format(value))}, a różnica to skutek zaokrągleń w obliczeniach programu.`,
    );
  }
  const there = vertex_off_curve(analysis);
  if (there !== null) {
    notes.push(
      `W(${written(printed.p)}; ${written(printed.q)}) z obliczeń programu nie leży na wykresie tej funkcji: jej wartość w x = ${written(printed.p)} wynosi ${written(format(there))}, a różnica to skutek zaokrągleń w obliczeniach programu.`,
    );
  }
  return notes;
}
