// The graph of the function that the last run's report describes: an SVG
// in the page, drawn from what the program read and printed, never from a
// solver of the page's own.
//
// - The page's runs (page_runs.js, through listeners.js) hand over what
//   the program writes and what its reads take, say when it waits for its
//   key (all it prints before is written), and clear the graph when a new
//   run starts.
// - a, b and c are the program's own: read from the run's input by its own
//   reader, and every number labelled in its own format, both the module's
//   (program_numbers.js). The curve is drawn from them, the vertex and the
//   y intercept are worked out from them.
// - The zeros marked are the ones the report gives (x0 when its delta is 0,
//   x1 and x2 when above), labelled with the report's own lines. Where the
//   program printed no report (its "no zeros" message), none is marked.
// - Where the report and the mathematics part (rounding, a = 0, infinities),
//   a sentence under the graph says so.

const SVG = 'http://www.w3.org/2000/svg';
// The drawing's size, in CSS pixels: the width of the graph's column, so
// that a label of 13 px shows at 13 px on a phone's screen as on a laptop's
// (a wider column scales it up), and on paper the print column's width
// (page.html's print style). size_to() sets it before each drawing.
const WIDEST = 480;
const NARROWEST = 240;
const PRINT_WIDTH = 400;
let WIDTH = WIDEST;
let HEIGHT = 360;
let PLOT = { left: 8, right: WIDTH - 8, top: 8, bottom: HEIGHT - 8 };
function size_to(width) {
  WIDTH = Math.round(Math.min(WIDEST, Math.max(NARROWEST, width || WIDEST)));
  HEIGHT = Math.round(WIDTH * 0.75);
  PLOT = { left: 8, right: WIDTH - 8, top: 8, bottom: HEIGHT - 8 };
}
// The width of the panel's content box.
function width_of(panel) {
  const style = getComputedStyle(panel);
  return panel.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
}
const SAMPLES = 240;
const MARGIN = 0.15; // of the span, around what must be seen

// ---- What the run printed ------------------------------------------------------

// A line of the report: its label, ": ", and a number as printed.
const REPORT_LINE = /^(.+): (\S+)$/gm;
// The report's lines, in the order it prints them: a, b, c, the delta, its
// root, x0, x1, x2. The prompts, the banner and the message hold none.
const REPORT_LINES = 8;

// The value of a number as the report prints it ("inf", "-nan", "1e+06").
function printed_value(text) {
  const sign = text.startsWith('-') ? -1 : 1;
  const body = text.replace(/^[-+]/, '');
  if (body === 'inf') return sign * Infinity;
  if (body === 'nan') return NaN;
  return Number(text);
}

// The graph's content, from what the run wrote before its pause (`output`)
// and the bytes its reads took (`input`): a, b and c as the program read
// them and their texts; with a report, its delta, root and zeros as lines
// ({ label, text }); without one, the program's last line, its message.
// Null where the output is neither.
function outcome(output, input, numbers) {
  const lines = Array.from(output.matchAll(REPORT_LINE), ([, label, text]) => ({ label, text }));
  if (lines.length !== REPORT_LINES && lines.length !== 0) return null;
  const read = numbers.read_coefficients(input);
  if (read === null) return null;
  const [a, b, c] = read;
  const printed = { a: numbers.format(a), b: numbers.format(b), c: numbers.format(c) };
  if (lines.length === 0) {
    const message = output
      .split('\n')
      .slice(0, -1)
      .filter((line) => line !== '')
      .pop();
    return { report: false, quadratic: { a, b, c }, printed, message };
  }
  const [, , , delta, root, ...zeroLines] = lines;
  return { report: true, quadratic: { a, b, c }, printed, delta, root, zeroLines };
}

// The zeros the report gives: x0 when its delta is zero, else x1 and x2.
function reported_zeros(result) {
  if (!result.report) return [];
  const delta = printed_value(result.delta.text);
  const [x0, x1, x2] = result.zeroLines;
  const given = delta === 0 ? [x0] : delta > 0 ? [x1, x2] : [];
  return given.map(({ label, text }) => ({ name: label, text, x: printed_value(text) }));
}

// f(x) by Horner's rule, which keeps a*x*x from overflowing before b*x
// takes it back; and the size of its terms, against which f(x) is small.
const value_at = (quadratic, x) => (quadratic.a * x + quadratic.b) * x + quadratic.c;
const terms_at = (quadratic, x) =>
  2 * Math.abs(quadratic.a * x) * Math.abs(x) + Math.abs(quadratic.b * x);

// What the page says besides the report, as sentences; `format` writes a
// number as the program does.
function notes_for(quadratic, result, zeros, format) {
  const notes = [];
  const printed = result.printed;
  const zeroLines = zeros.map((zero) => `${zero.name}: ${zero.text}`).join(' i ');
  if (quadratic.a === 0 && quadratic.b === 0) {
    notes.push(
      quadratic.c === 0
        ? `Dla a = 0 i b = 0 funkcja jest stała i równa 0, więc jej wykresem jest oś x i każda liczba jest miejscem zerowym, a ${zeroLines} w wynikach to wynik dzielenia zera przez zero.`
        : `Dla a = 0 i b = 0 funkcja jest stała (y = ${printed.c}) i nie ma miejsc zerowych, a ${zeroLines} w wynikach to wynik dzielenia zera przez zero.`,
    );
  } else if (quadratic.a === 0) {
    notes.push(
      `Dla a = 0 funkcja jest liniowa, więc jej wykresem jest prosta, nie parabola, a ${zeroLines} w wynikach to wynik dzielenia przez 2a = 0, nie miejsca zerowe.`,
    );
  }
  const vertex = quadratic.a !== 0 ? vertex_of(quadratic) : null;
  if (
    !result.report &&
    vertex !== null &&
    Math.abs(vertex.y) <= 1e-12 * Math.max(Math.abs(quadratic.c), Math.abs(quadratic.c - vertex.y))
  ) {
    notes.push(
      `Parabola dotyka osi x w wierzchołku, x = ${format(vertex.x)}, choć program podał, że miejsc zerowych nie ma: delta wyszła odrobinę mniejsza od zera przez zaokrąglenia w obliczeniach programu.`,
    );
  }
  if (quadratic.a !== 0) {
    for (const zero of zeros.filter((z) => Number.isFinite(z.x))) {
      const valueThere = value_at(quadratic, zero.x);
      if (Math.abs(valueThere) > 1e-4 * terms_at(quadratic, zero.x)) {
        notes.push(
          `${zero.name}: ${zero.text} z wyników nie jest miejscem zerowym tej funkcji: jej wartość w tym punkcie wynosi ${format(valueThere)}, a różnica to skutek zaokrągleń w obliczeniach programu.`,
        );
      }
    }
  }
  const reported = result.report
    ? [result.delta, result.root, ...result.zeroLines].map((line) => line.text)
    : [];
  if ([...Object.values(printed), ...reported].includes('-0'))
    notes.push(negative_zero_note(printed, result));
  return notes;
}

// "-0" in the results: the same number as 0, written with a minus sign.
function negative_zero_note(printed, result) {
  const x0 = result.report ? result.zeroLines[0].text : null;
  if (x0 === '-0' && printed.b === '0') {
    return 'x0: -0 to po prostu 0: program liczy x0 = -b/(2a), a przy b = 0 wychodzi zero ze znakiem minus, które jest tą samą liczbą co 0.';
  }
  return '-0 w wynikach to zero zapisane ze znakiem minus, czyli ta sama liczba co 0.';
}

// x = -b / (2a) and y = c - b^2 / (4a), in an order that does not
// overflow or underflow on the way where the result itself fits.
function vertex_of(quadratic) {
  const x = -(quadratic.b / quadratic.a) / 2 + 0; // + 0: the vertex of y = x^2 is at 0, not -0
  return { x, y: quadratic.c + (quadratic.b / 2) * x };
}

// The window onto the plane: the marked points inside with a margin, the
// x axis in it, the curve wide enough to show its bend.
function view_for(quadratic, points) {
  // With the y intercept's mirror image across the vertex, x = -b/a, the
  // parabola shows both of its arms.
  const xs = points
    .map((p) => p.x)
    .concat(
      quadratic.a !== 0 && Number.isFinite(quadratic.b / quadratic.a)
        ? [-quadratic.b / quadratic.a]
        : [],
    );
  let low = Math.min(...xs);
  let high = Math.max(...xs);
  let half = (high - low) / 2;
  const middle = low + half;
  if (quadratic.a !== 0) {
    const vertex = vertex_of(quadratic);
    // Where the curve has risen from its vertex by as much as the vertex
    // lies from the x axis.
    half = Math.max(half, Math.sqrt(Math.abs(vertex.y)) / Math.sqrt(Math.abs(quadratic.a)));
  }
  if (half === 0) half = 1;
  low = middle - half * (1 + MARGIN);
  high = middle + half * (1 + MARGIN);
  const ys = [0, ...points.map((p) => p.y), value_at(quadratic, low), value_at(quadratic, high)];
  let bottom = Math.min(...ys);
  let top = Math.max(...ys);
  let rise = top - bottom;
  if (rise === 0) rise = Math.max(Math.abs(top), 1);
  bottom -= rise * MARGIN;
  top += rise * MARGIN;
  const view = { low, high, bottom, top };
  view.px = (x) => PLOT.left + ((x - low) / (high - low)) * (PLOT.right - PLOT.left);
  view.py = (y) => PLOT.bottom - ((y - bottom) / (top - bottom)) * (PLOT.bottom - PLOT.top);
  const corners = [
    view.px(low),
    view.px(high),
    view.py(bottom),
    view.py(top),
    high - low,
    top - bottom,
  ];
  return corners.every(Number.isFinite) && high > low && top > bottom ? view : null;
}

// Ticks at 1, 2 or 5 times a power of ten, about six of them.
function ticks(low, high) {
  const rough = (high - low) / 6;
  const power = 10 ** Math.floor(Math.log10(rough));
  const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= rough) || 10 * power;
  const list = [];
  for (let k = Math.ceil(low / step); k * step <= high && list.length < 20; ++k) {
    list.push(k * step || 0); // no negative zero on the axis
  }
  return list;
}

// ---- The SVG -----------------------------------------------------------------

function element(name, attributes, text) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes || {})) node.setAttribute(key, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

const round = (v) => Math.round(v * 100) / 100;

// Whether a text of `length` characters, its box's left and top given,
// would cover a point's label.
const covers = (labels, left, top, length) =>
  labels.some(
    (box) =>
      left < box.right &&
      box.left < left + 7.2 * length &&
      top < box.top + 16 &&
      box.top < top + 16,
  );

// The axes, with no tick label where a point's label is; `format` writes a
// number as the program does.
function draw_axes(svg, view, labels, format) {
  const x0 = view.px(0);
  const y0 = view.py(0);
  // Tick labels below the x axis and right of the y axis, where there is room.
  const xLabelAt = y0 + 16 <= PLOT.bottom - 3 ? y0 + 16 : y0 - 7;
  const yLabelsLeft = x0 > PLOT.right - 60;
  const axes = element('g', { class: 'axes' });
  for (const value of ticks(view.low, view.high)) {
    const x = round(view.px(value));
    if (x < PLOT.left || x > PLOT.right) continue;
    const tick = element('g', { class: 'tick tick-x' });
    tick.append(element('line', { class: 'grid', x1: x, x2: x, y1: PLOT.top, y2: PLOT.bottom }));
    tick.append(element('line', { x1: x, x2: x, y1: round(y0 - 4), y2: round(y0 + 4) }));
    const text = format(value);
    if (
      value !== 0 &&
      x < PLOT.right - 16 && // clear of the axis's name
      !covers(labels, x - 3.6 * text.length, xLabelAt - 12, text.length)
    ) {
      tick.append(element('text', { x, y: round(xLabelAt), 'text-anchor': 'middle' }, text));
    }
    axes.append(tick);
  }
  for (const value of ticks(view.bottom, view.top)) {
    const y = round(view.py(value));
    if (y < PLOT.top || y > PLOT.bottom) continue;
    const tick = element('g', { class: 'tick tick-y' });
    tick.append(element('line', { class: 'grid', x1: PLOT.left, x2: PLOT.right, y1: y, y2: y }));
    tick.append(element('line', { x1: round(x0 - 4), x2: round(x0 + 4), y1: y, y2: y }));
    const text = format(value);
    const left = yLabelsLeft ? x0 - 7 - 7.2 * text.length : x0 + 7;
    if (value !== 0 && y > PLOT.top + 18 && !covers(labels, left, y - 8, text.length)) {
      tick.append(
        element(
          'text',
          {
            x: round(yLabelsLeft ? x0 - 7 : x0 + 7),
            y: round(y + 4),
            'text-anchor': yLabelsLeft ? 'end' : 'start',
          },
          text,
        ),
      );
    }
    axes.append(tick);
  }
  axes.append(
    element('line', {
      class: 'axis axis-x',
      x1: PLOT.left,
      x2: PLOT.right,
      y1: round(y0),
      y2: round(y0),
    }),
  );
  axes.append(
    element('line', {
      class: 'axis axis-y',
      x1: round(x0),
      x2: round(x0),
      y1: PLOT.top,
      y2: PLOT.bottom,
    }),
  );
  axes.append(
    element(
      'text',
      { class: 'axis-name', x: PLOT.right - 4, y: round(y0 - 6), 'text-anchor': 'end' },
      'x',
    ),
  );
  axes.append(element('text', { class: 'axis-name', x: round(x0 + 6), y: PLOT.top + 12 }, 'y'));
  svg.append(axes);
}

function draw_curve(svg, quadratic, view) {
  const points = [];
  for (let i = 0; i <= SAMPLES; ++i) {
    const x = view.low + ((view.high - view.low) * i) / SAMPLES;
    points.push(`${round(view.px(x))},${round(view.py(value_at(quadratic, x)))}`);
  }
  svg.append(element('polyline', { class: 'curve', points: points.join(' ') }));
}

// Where each point's label goes: beside it, moved down while it would
// cover one placed before.
function place_labels(view, points) {
  const taken = [];
  for (const point of points) {
    const x = view.px(point.x);
    const y = view.py(point.y);
    const width = 7.2 * point.label.length;
    const right = x + 8 + width <= PLOT.right;
    // Below a lowest point, above any other, and inside the frame.
    let top = point.below ? y + 6 : y - 22;
    if (top < PLOT.top) top = y + 6;
    if (top + 16 > PLOT.bottom) top = y - 22;
    const left = right ? x + 8 : x - 8 - width;
    while (covers(taken, left, top, point.label.length)) top += 16;
    taken.push({ left, right: left + width, top, point, x, y, anchor: right ? 'start' : 'end' });
  }
  return taken;
}

function draw_points(svg, labels) {
  for (const { point, x, y, top, anchor } of labels) {
    const group = element('g', { class: `point ${point.kind}`, 'data-name': point.name });
    group.append(element('circle', { cx: round(x), cy: round(y), r: 4.5 }));
    group.append(
      element(
        'text',
        { x: round(anchor === 'start' ? x + 8 : x - 8), y: round(top + 12), 'text-anchor': anchor },
        point.label,
      ),
    );
    svg.append(group);
  }
}

// Points with different coordinates that the view puts on one spot, as
// "x1: 1.00001e-06 i (0; 1)", one such group after another.
function merged_points(view, points) {
  const groups = [];
  for (const point of points) {
    const at = [view.px(point.x), view.py(point.y)];
    const group = groups.find((g) => Math.hypot(g.at[0] - at[0], g.at[1] - at[1]) < 3);
    if (group) group.points.push(point);
    else groups.push({ at, points: [point] });
  }
  return groups
    .filter((g) => g.points.some((p) => p.x !== g.points[0].x || p.y !== g.points[0].y))
    .map((g) => g.points.map((p) => p.label))
    .map((labels) => `${labels.slice(0, -1).join(', ')} i ${labels[labels.length - 1]}`);
}

// ---- The graph in the page ---------------------------------------------------

function show(panel, svgChildren, title, description, notes, drawnState) {
  const svg = element('svg', {
    viewBox: `0 0 ${WIDTH} ${HEIGHT}`,
    role: 'img',
    'aria-labelledby': 'graph-title',
    'aria-describedby': 'graph-desc',
  });
  svg.append(element('title', { id: 'graph-title' }, title));
  svg.append(element('desc', { id: 'graph-desc' }, description));
  svg.append(
    element('rect', {
      class: 'frame',
      x: PLOT.left,
      y: PLOT.top,
      width: PLOT.right - PLOT.left,
      height: PLOT.bottom - PLOT.top,
    }),
  );
  for (const draw of svgChildren) draw(svg);
  const caption = document.createElement('figcaption');
  for (const note of notes)
    caption.append(Object.assign(document.createElement('p'), { textContent: note }));
  const figure = document.createElement('figure');
  figure.append(svg, caption);
  panel.replaceChildren(figure);
  panel.dataset.state = drawnState;
  panel.tabIndex = 0; // the keyboard reaches the figure too
}

function draw(panel, result, format) {
  const { quadratic, printed } = result;
  const zeros = reported_zeros(result);
  const kind = quadratic.a !== 0 ? 'kwadratowej' : quadratic.b !== 0 ? 'liniowej' : 'stałej';
  const title = `Wykres funkcji ${kind} y = a·x² + b·x + c dla a = ${printed.a}, b = ${printed.b}, c = ${printed.c}`;
  const said = result.report
    ? zeros.length === 1
      ? `Miejsce zerowe według programu: ${zeros[0].name}: ${zeros[0].text}.`
      : `Miejsca zerowe według programu: ${zeros.map((z) => `${z.name}: ${z.text}`).join(' i ')}.`
    : `Program wypisał: „${result.message}”; współczynniki są takie, jakie wczytał.`;
  const points = [];
  for (const zero of zeros.filter((z) => Number.isFinite(z.x))) {
    points.push({
      kind: 'zero',
      name: zero.name,
      x: zero.x,
      y: 0,
      label: `${zero.name}: ${zero.text}`,
    });
  }
  const facts = [said];
  if (quadratic.a !== 0) {
    const vertex = vertex_of(quadratic);
    const label = `W(${format(vertex.x)}; ${format(vertex.y)})`;
    if (Number.isFinite(vertex.x) && Number.isFinite(vertex.y)) {
      points.push({
        kind: 'vertex',
        name: 'W',
        x: vertex.x,
        y: vertex.y,
        label,
        below: quadratic.a > 0,
      });
    }
    facts.push(
      `Wierzchołek paraboli: ${label}, ramiona skierowane ${quadratic.a > 0 ? 'w górę' : 'w dół'}.`,
    );
  }
  const intercept = `(0; ${printed.c})`;
  points.push({ kind: 'intercept', name: 'y', x: 0, y: quadratic.c, label: intercept });
  facts.push(`Przecięcie z osią y: ${intercept}.`);

  const notes = notes_for(quadratic, result, zeros, format);
  const unprintable = (result.report ? [result.delta, result.root, ...result.zeroLines] : [])
    .filter(({ text }) => !Number.isFinite(printed_value(text)))
    .map(({ label, text }) => `${label}: ${text}`);
  const view = points.every((p) => Number.isFinite(p.x) && Number.isFinite(p.y))
    ? view_for(quadratic, points)
    : null;
  let children = [];
  if (quadratic.a !== 0 && unprintable.length > 0) {
    notes.push(
      `Wykresu nie narysowano, bo program wypisał wartości nieskończone lub nieokreślone (${unprintable.join(', ')}): jego obliczenia wyszły poza zakres liczb zmiennoprzecinkowych.`,
    );
  } else if (view === null) {
    notes.push(
      'Wykresu nie narysowano, bo jego punkty leżą poza zakresem liczb zmiennoprzecinkowych, którymi rysuje przeglądarka.',
    );
  } else {
    const merged = merged_points(view, points);
    if (merged.length > 0) {
      notes.push(
        `W tej skali zlewają się w jeden punkt ${merged.join('; ')}, choć ich współrzędne są różne.`,
      );
    }
    const labels = place_labels(view, points);
    children = [
      (svg) => draw_axes(svg, view, labels, format),
      (svg) => draw_curve(svg, quadratic, view),
      (svg) => draw_points(svg, labels),
    ];
  }
  const description = [
    `Funkcja y = a·x² + b·x + c, a = ${printed.a}, b = ${printed.b}, c = ${printed.c}.`,
    ...facts,
    ...notes,
  ].join(' ');
  show(panel, children, title, description, notes, children.length > 0 ? 'drawn' : 'not drawn');
}

// The graph in `panel` (a landmark: the figure or a placeholder), as a
// listener of the page's runs (listeners.js); `numbers()` resolves to the
// program's reader and format (program_numbers.js).
export function graph_in(panel, numbers) {
  let output = ''; // what the run has written so far
  let input = []; // the bytes its reads have taken, read by read
  let drawn = false;
  let runsStarted = 0; // a draw still queued for an earlier run is dropped
  let shown = null; // the drawing's result and format, drawn again at a new width
  let printing = false;

  function draw_at(width) {
    if (shown === null) return;
    size_to(width);
    draw(panel, shown.result, shown.format);
  }
  new ResizeObserver(() => {
    const width = Math.round(Math.min(WIDEST, Math.max(NARROWEST, width_of(panel))));
    if (!printing && shown !== null && width !== WIDTH) draw_at(width);
  }).observe(panel);
  addEventListener('beforeprint', () => {
    printing = true;
    draw_at(PRINT_WIDTH);
  });
  addEventListener('afterprint', () => {
    printing = false;
    draw_at(width_of(panel));
  });

  function clear() {
    output = '';
    input = [];
    drawn = false;
    shown = null;
    runsStarted += 1;
    const placeholder = Object.assign(document.createElement('p'), {
      className: 'placeholder',
      textContent: 'Tu pojawi się wykres funkcji, gdy program wypisze wyniki.',
    });
    panel.replaceChildren(placeholder);
    panel.dataset.state = 'empty';
    panel.removeAttribute('tabindex');
  }

  // What the program writes, as it writes it.
  function program_wrote(text) {
    if (!drawn) output += text;
  }

  // What the program is given to read; no bytes is the end of input.
  function program_read(bytes) {
    if (!drawn) input.push(bytes);
  }

  // The program waits for its key: its report or its message is whole. The
  // graph follows after the next frame has shown the terminal's text, so
  // that it never holds the report back.
  function program_paused() {
    if (drawn) return;
    drawn = true;
    const run = runsStarted;
    const bytes = new Uint8Array(input.reduce((sum, part) => sum + part.length, 0));
    input.reduce((at, part) => {
      bytes.set(part, at);
      return at + part.length;
    }, 0);
    requestAnimationFrame(() =>
      setTimeout(async () => {
        let program;
        try {
          program = await numbers();
        } catch (error) {
          console.error(error); // no module: no run either
          return;
        }
        const result = outcome(output, bytes, program);
        if (run === runsStarted && result !== null) {
          shown = { result, format: program.format };
          // Shown before it is measured: below the terminal an empty panel
          // takes no room (page.html), and would measure 0 wide. Nothing
          // is painted between the two.
          panel.dataset.state = 'drawing';
          draw_at(printing ? PRINT_WIDTH : width_of(panel));
        }
      }, 0),
    );
  }

  return {
    onRunStart: clear,
    onOutput: program_wrote,
    onInput: program_read,
    onPause: program_paused,
  };
}
