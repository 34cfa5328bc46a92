// The graph's window onto the plane: the view that holds every marked
// point, its ticks, and the points that the view puts on one spot. Nothing
// here solves the equation: the marked points are the program's (graph.js).
import { value_at } from './run_facts.js';

// The drawing's size, in CSS pixels: the width of the graph's column, so
// that a label of 13 px shows at 13 px on a phone's screen as on a laptop's
// (a wider column scales it up), and on paper the print column's width
// (page.html's print style). size_to() sets it before each drawing.
export const WIDEST = 480;
export const NARROWEST = 240;
export const PRINT_WIDTH = 400;
export let WIDTH = WIDEST;
export let HEIGHT = 360;
export let PLOT = { left: 8, right: WIDTH - 8, top: 8, bottom: HEIGHT - 8 };

// The drawing's width for a column `width` wide, within its bounds.
export const width_for = (width) =>
  Math.round(Math.min(WIDEST, Math.max(NARROWEST, width || WIDEST)));

export function size_to(width) {
  WIDTH = width_for(width);
  HEIGHT = Math.round(WIDTH * 0.75);
  PLOT = { left: 8, right: WIDTH - 8, top: 8, bottom: HEIGHT - 8 };
}
const MARGIN = 0.15; // of the span, around what must be seen

// The view of the function of `coefficients` with the marked `points`
// ({ x, y }) inside, with a margin, the x axis in it, and, with the
// parabola's `vertex` ({ x, y }, null for a straight line), the curve wide
// enough to show its bend; null where its numbers leave the double range.
export function view_for(coefficients, points, vertex) {
  const { a } = coefficients;
  // With the y intercept's mirror image across the vertex, x = -b/a, the
  // parabola shows both of its arms.
  const xs = points.map((p) => p.x).concat(vertex !== null ? [2 * vertex.x] : []);
  let low = Math.min(...xs);
  let high = Math.max(...xs);
  let half = (high - low) / 2;
  const middle = low + half;
  if (vertex !== null) {
    // Where the curve has risen from its vertex by as much as the vertex
    // lies from the x axis.
    half = Math.max(half, Math.sqrt(Math.abs(vertex.y)) / Math.sqrt(Math.abs(a)));
  }
  if (half === 0) half = 1;
  low = middle - half * (1 + MARGIN);
  high = middle + half * (1 + MARGIN);
  const ys = [
    0,
    ...points.map((p) => p.y),
    value_at(coefficients, low),
    value_at(coefficients, high),
  ];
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
export function ticks(low, high) {
  const rough = (high - low) / 6;
  const power = 10 ** Math.floor(Math.log10(rough));
  const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= rough) || 10 * power;
  const list = [];
  for (let k = Math.ceil(low / step); k * step <= high && list.length < 20; ++k) {
    list.push(k * step || 0); // no negative zero on the axis
  }
  return list;
}

// Points with different coordinates that the view puts on one spot, as
// lists of their labels, one such group after another.
export function merged_points(view, points) {
  const groups = [];
  for (const point of points) {
    const at = [view.px(point.x), view.py(point.y)];
    const group = groups.find((g) => Math.hypot(g.at[0] - at[0], g.at[1] - at[1]) < 3);
    if (group) group.points.push(point);
    else groups.push({ at, points: [point] });
  }
  return groups
    .filter((g) => g.points.some((p) => p.x !== g.points[0].x || p.y !== g.points[0].y))
    .map((g) => g.points.map((p) => p.label));
}
