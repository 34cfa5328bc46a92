// The graph of the function that a run's record describes (run_record.js):
// an SVG in the page, drawn from the program's own numbers, never from a
// solver of the page's own. The curve is the function of a, b and c as the
// program read them; the zeros marked are the ones the program computes
// (x0 when its delta is 0, x1 and x2 when above, none when below), the
// vertex W(p; q) and the y intercept come from its analysis, and every
// label is its number in the program's format. Its jobs, one module each:
// the view and its ticks (graph_view.js), the sentences under it where the
// picture and the program's numbers part (graph_notes.js), the drawing
// (graph_svg.js); here, reading the record and putting the figure in the page.
//
// Plain SVG, no graphing library. function-plot (1.25) is 203 KB minified
// with its d3 parts, compiles its functions with `new Function`, which the
// page's Content-Security-Policy forbids, samples the expression itself and
// labels with d3's number format, not the report's. uPlot (1.6) is 51 KB
// but draws on a canvas: no text to find or read out, blurred when zoomed,
// a bitmap when printed; and, made for series of data, it would still need
// the markers, labels and view written here. Those are most of the graph's
// modules anyway, with nothing to pin or licence.
import { notes_for } from './graph_notes.js';
import { drawing, figure } from './graph_svg.js';
import { merged_points, PRINT_WIDTH, size_to, view_for, WIDTH, width_for } from './graph_view.js';
import { NAMES, written, zeros_of } from './notation.js';
import { kind_of } from './run_facts.js';

const PLACEHOLDER = 'Tu pojawi się wykres funkcji, gdy program wypisze wyniki.';
const KINDS = { quadratic: 'kwadratowej', linear: 'liniowej', constant: 'stałej' };

// What the graph shows of a run's `analysis`: its title, the facts and
// notes of its description, and the points it marks.
function content_of(analysis, format) {
  const { values, printed } = analysis;
  const number = (name) => written(printed[name]);
  const kind = kind_of(values);
  const zeros = zeros_of(analysis).map((name) => ({
    name,
    x: values[name],
    label: `${NAMES[name]} = ${number(name)}`,
  }));
  const coefficients = `a = ${number('a')}, b = ${number('b')}, c = ${number('c')}`;
  const facts = [
    analysis.message
      ? 'Według programu funkcja nie ma miejsc zerowych, bo jej delta jest mniejsza od zera.'
      : zeros.length === 1
        ? `Miejsce zerowe według programu: ${zeros[0].label}.`
        : `Miejsca zerowe według programu: ${zeros.map((zero) => zero.label).join(' i ')}.`,
  ];
  const points = zeros
    .filter((zero) => Number.isFinite(zero.x))
    .map((zero) => ({ kind: 'zero', name: zero.name, x: zero.x, y: 0, label: zero.label }));
  let vertex = null;
  if (kind === 'quadratic') {
    const label = `W(${number('p')}; ${number('q')})`;
    if (Number.isFinite(values.p) && Number.isFinite(values.q)) {
      vertex = { kind: 'vertex', name: 'W', x: values.p, y: values.q, label, below: values.a > 0 };
      points.push(vertex);
    }
    facts.push(
      `Wierzchołek paraboli: ${label}, ramiona skierowane ${values.a > 0 ? 'w górę' : 'w dół'}.`,
    );
  }
  const intercept = `(0; ${number('c')})`;
  points.push({ kind: 'intercept', name: 'y', x: 0, y: values.c, label: intercept });
  facts.push(`Przecięcie z osią y: ${intercept}.`);
  // The numbers a parabola's drawing needs that the program could not give.
  const needed = [
    'delta',
    ...(analysis.message ? [] : ['sqrtDelta']),
    ...zeros.map((zero) => zero.name),
    'p',
    'q',
  ];
  const unprintable =
    kind === 'quadratic'
      ? needed
          .filter((name) => !Number.isFinite(values[name]))
          .map((name) => `${NAMES[name]} = ${number(name)}`)
      : [];
  return {
    title: `Wykres funkcji ${KINDS[kind]} y = a·x² + b·x + c dla ${coefficients}`,
    lead: `Funkcja y = a·x² + b·x + c, ${coefficients}.`,
    facts,
    notes: notes_for(analysis, format),
    points,
    vertex,
    unprintable,
  };
}

function draw(panel, { analysis, format }) {
  const { values } = analysis;
  const shown = content_of(analysis, format);
  const notes = shown.notes;
  const coefficients = { a: values.a, b: values.b, c: values.c };
  const view =
    shown.unprintable.length === 0 &&
    shown.points.every((p) => Number.isFinite(p.x) && Number.isFinite(p.y))
      ? view_for(coefficients, shown.points, shown.vertex)
      : null;
  let layers = [];
  if (shown.unprintable.length > 0) {
    notes.push(
      `Wykresu nie narysowano, bo w obliczeniach programu wyszły wartości nieskończone lub nieokreślone (${shown.unprintable.join(', ')}): przekroczyły one zakres liczb zmiennoprzecinkowych.`,
    );
  } else if (view === null) {
    notes.push(
      'Wykresu nie narysowano, bo jego punkty leżą poza zakresem liczb zmiennoprzecinkowych, którymi rysuje przeglądarka.',
    );
  } else {
    const merged = merged_points(view, shown.points).map(
      (labels) => `${labels.slice(0, -1).join(', ')} i ${labels[labels.length - 1]}`,
    );
    if (merged.length > 0) {
      notes.push(
        `W tej skali zlewają się w jeden punkt ${merged.join('; ')}, choć ich współrzędne są różne.`,
      );
    }
    layers = drawing(coefficients, view, shown.points, (value) => written(format(value)));
  }
  const description = [shown.lead, ...shown.facts, ...notes].join(' ');
  panel.replaceChildren(figure(layers, shown.title, description, notes));
  panel.dataset.state = layers.length > 0 ? 'drawn' : 'not drawn';
  panel.tabIndex = 0; // the keyboard reaches the figure too
}

// The width of the panel's content box.
function width_of(panel) {
  const style = getComputedStyle(panel);
  return panel.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
}

// The graph in `panel` (a landmark: the figure, or a placeholder before
// the first record), a part of the run record (run_record.js). It is drawn
// at its column's width, again when that changes, and at the print
// column's width for paper.
export function graph_in(panel) {
  let shown = null; // the record drawn, drawn again at a new width
  let printing = false;

  function draw_at(width) {
    if (shown === null) return;
    size_to(width);
    draw(panel, shown);
  }
  new ResizeObserver(() => {
    if (!printing && shown !== null && width_for(width_of(panel)) !== WIDTH) {
      draw_at(width_of(panel));
    }
  }).observe(panel);
  addEventListener('beforeprint', () => {
    printing = true;
    draw_at(PRINT_WIDTH);
  });
  addEventListener('afterprint', () => {
    printing = false;
    draw_at(width_of(panel));
  });

  return {
    clear() {
      shown = null;
      const placeholder = Object.assign(document.createElement('p'), {
        className: 'placeholder',
        textContent: PLACEHOLDER,
      });
      panel.replaceChildren(placeholder);
      panel.dataset.state = 'empty';
      panel.removeAttribute('tabindex');
    },
    show(record) {
      shown = record;
      // Shown before it is measured: below the terminal an empty panel
      // takes no room (page.html), and would measure 0 wide. Nothing is
      // painted between the two.
      panel.dataset.state = 'drawing';
      draw_at(printing ? PRINT_WIDTH : width_of(panel));
    },
  };
}
