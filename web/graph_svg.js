// The graph drawn as SVG in the page: the frame, the axes with their
// ticks, the curve, the marked points with their labels, and the figure
// with its <title>, <desc> and the sentences under it.
import { HEIGHT, PLOT, ticks, WIDTH } from './graph_view.js';
import { value_at } from './run_facts.js';

const SVG = 'http://www.w3.org/2000/svg';
const SAMPLES = 240;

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

// The axes, with no tick label where a point's label is; `label(value)`
// writes a tick's number.
function draw_axes(svg, view, labels, label) {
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
    const text = label(value);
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
    const text = label(value);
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

function draw_curve(svg, coefficients, view) {
  const points = [];
  for (let i = 0; i <= SAMPLES; ++i) {
    const x = view.low + ((view.high - view.low) * i) / SAMPLES;
    points.push(`${round(view.px(x))},${round(view.py(value_at(coefficients, x)))}`);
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

// The drawing of the function of `coefficients` in `view` with its marked
// `points` ({ kind, name, x, y, label, below }), ticks labelled by
// `label(value)`: a list of what draws each layer, for figure().
export function drawing(coefficients, view, points, label) {
  const labels = place_labels(view, points);
  return [
    (svg) => draw_axes(svg, view, labels, label),
    (svg) => draw_curve(svg, coefficients, view),
    (svg) => draw_points(svg, labels),
  ];
}

// The figure: the SVG (named by `title`, described by `description`, with
// the `layers` of a drawing, none where there is no drawing) and the
// sentences under it, `notes`.
export function figure(layers, title, description, notes) {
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
  for (const draw of layers) draw(svg);
  const caption = document.createElement('figcaption');
  for (const note of notes)
    caption.append(Object.assign(document.createElement('p'), { textContent: note }));
  const box = document.createElement('figure');
  box.append(svg, caption);
  return box;
}
