"""The page's graph in a real browser, held against the report beside it.

Types each case of the table below into the page, as a new run each, and
reads back from the DOM what the graph shows: its <title>, <desc>, labels,
the sentences under it, and where its points and ticks are on the screen.
The oracle is the report's lines in the page's terminal (which
browser_test.py holds against the native program) and, where the program
prints no coefficients, the typed numbers; the vertex and the y intercept
are worked out here again, in Python, from those numbers. Every marked
point must be drawn where the axes' ticks say its value is, within a pixel.
The page labels in the school's notation (x₁ = 2, the minus sign of
mathematics, 0 for a -0 of the report).

    /usr/bin/python3 graph_test.py chromium|firefox PAGE [CASE...]
"""

import math
import re
import sys
import time

import browser_test
import dialogue
from browser_test import Chromium, Firefox, check, page_screen, run_in_page, wait_for_state

# typed line -> (what the graph must be: "drawn" or "not drawn", the
# sentences under it, in order, each as fragments it must hold).
CASES = {
    "two zeros": ("1 -3 2", "drawn", []),
    "two zeros, a negative": ("-1 0 4", "drawn", []),
    "typed otherwise than printed": ("2.50 -1e1 +8", "drawn", []),
    "one zero": ("1 2 1", "drawn", []),
    "no zeros": ("1 0 1", "drawn", []),
    "no zeros, a negative a, exponents typed": ("-1 .1e1 -25E-1", "drawn", []),
    "no zeros, though the curve touches the axis": (
        "1 0.6 0.09", "drawn", [("dotyka osi x w wierzchołku, x = −0.3", "zaokrąglenia")]),
    "a = 0": ("0 2 1", "drawn", [("funkcja jest liniowa", "prosta, nie parabola")]),
    "a = 0 and b = 0": ("0 0 3", "drawn", [("funkcja jest stała, y = 3", "równoległa do osi x")]),
    "zeros a million apart": ("1 -1e6 1", "drawn", [
        ("W tej skali zlewają się w jeden punkt x₁ = 1.00001e-06 i (0; 1)",)]),
    # The vertex's y is the program's -delta / (4a), not f(-b / (2a)).
    "two zeros that print the same": ("1 0.2 0.01", "drawn", [
        ("zlewają się w jeden punkt x₁ = −0.1, x₂ = −0.1 i W(−0.1; −9.0209e-19)",)]),
    "a tiny a": ("1e-300 1 1", "drawn", [
        ("x₂ = 0 z wyników nie jest miejscem zerowym", "wynosi 1,"),
        ("zlewają się w jeden punkt x₂ = 0 i (0; 1)",)]),
    "a huge c, no zeros": ("1 0 1e300", "drawn", []),
    "huge coefficients": ("1e154 1.5e154 5e153", "drawn", []),
    "huge coefficients, infinite zeros": (
        "1e200 3e200 1e200", "not drawn",
        [("Wykresu nie narysowano", "Δ = inf, √Δ = inf, x₁ = −inf, x₂ = inf, q = −inf")]),
    "huge coefficients, no zeros, the vertex infinite": (
        "1e200 1e200 1e200", "not drawn", [("Wykresu nie narysowano", "(Δ = −inf, q = inf)")]),
    # Delta is stored as -0: the program's q is 0, the function's value there not.
    "tiny coefficients": ("1e-200 1e-200 1e-200", "drawn",
                          [("x₀ = −0.5 z wyników nie jest miejscem zerowym", "7.5e-201"),
                           ("W(−0.5; 0) z obliczeń programu nie leży na wykresie",
                            "w x = −0.5 wynosi 7.5e-201")]),
    "a failed read": ("abc", "drawn", [("funkcja jest stała i równa 0", "jej wykresem jest oś x")]),
    "a comma": ("1,5", "drawn", []),
}

# The names of the report's values as the page writes them.
NAMES = {"x0": "x₀", "x1": "x₁", "x2": "x₂"}


def written(text):
    """A number of the report as the page writes it: the minus sign of
    mathematics, and 0 for -0."""
    return "0" if text == "-0" else text.replace("-", "\u2212", 1) if text.startswith("-") else text


def zero_label(name, text):
    return f"{NAMES[name]} = {written(text)}"


def value_of(text):
    return float(text.replace("\u2212", "-"))

# The program's texts this test looks for on the page's terminal.
NO_ZEROS = dialogue.screen_line("no_zeros")
PAUSE_PROMPT = dialogue.screen_line("pause_prompt")
REPORT_LINES = dialogue.report_lines()

# The graph's state at the moment the page first says a run is running,
# recorded by the page itself (window.graphWhenRunning): a driver polling
# from outside would mostly come too late to see a graph cleared late.
WATCH_RUN_START = """(() => {
  window.graphWhenRunning = null;
  new MutationObserver((records, observer) => {
    if (document.body.dataset.state !== 'running') return;
    window.graphWhenRunning = document.getElementById('graph').dataset.state;
    observer.disconnect();
  }).observe(document.body, {attributes: true, attributeFilter: ['data-state']});
  return true;
})()"""

# Everything the graph shows, in screen pixels: a point's place is its
# circle's centre, a tick's the centre of its line.
GRAPH = """(() => {
  const panel = document.getElementById('graph');
  const centre = (node) => { const r = node.getBoundingClientRect();
                             return [r.left + r.width / 2, r.top + r.height / 2]; };
  const svg = panel.querySelector('svg');
  const curve = panel.querySelector('polyline');
  let curvePoints = [];
  if (curve !== null) {
    const matrix = curve.getScreenCTM();
    curvePoints = Array.from(curve.points, (p) => [matrix.a * p.x + matrix.c * p.y + matrix.e,
                                                   matrix.b * p.x + matrix.d * p.y + matrix.f]);
  }
  return {
    state: panel.dataset.state,
    role: svg && svg.getAttribute('role'),
    title: svg && svg.querySelector('title') && svg.querySelector('title').textContent,
    desc: svg && svg.querySelector('desc') && svg.querySelector('desc').textContent,
    notes: Array.from(panel.querySelectorAll('figcaption p'), (p) => p.textContent),
    points: Array.from(panel.querySelectorAll('.point'), (g) => ({
      kind: g.classList[1], name: g.dataset.name, label: g.querySelector('text').textContent,
      at: centre(g.querySelector('circle'))})),
    xTicks: Array.from(panel.querySelectorAll('.tick-x'), (g) => ({
      label: g.querySelector('text') && g.querySelector('text').textContent,
      at: centre(g.querySelector('line:not(.grid)'))[0]})),
    yTicks: Array.from(panel.querySelectorAll('.tick-y'), (g) => ({
      label: g.querySelector('text') && g.querySelector('text').textContent,
      at: centre(g.querySelector('line:not(.grid)'))[1]})),
    curve: curvePoints,
    // The axes themselves: x = 0 and y = 0.
    yAxisAt: svg && svg.querySelector('.axis-y') && centre(svg.querySelector('.axis-y'))[0],
    xAxisAt: svg && svg.querySelector('.axis-x') && centre(svg.querySelector('.axis-x'))[1],
  };
})()"""


def report_lines(screen):
    """The report's values and its lines, by the values' names in the
    report of the dialogue's file ("a", "delta", "x2"), from the terminal's
    lines; None after the "no zeros" message."""
    if NO_ZEROS in screen:
        return None
    values, lines = {}, {}
    for line in screen:
        for expression, name in REPORT_LINES:
            match = re.fullmatch(expression, line)
            if match:
                values[name], lines[name] = match.group(1), line
    return values, lines


def run_start(typed):
    """The terminal's first lines when `typed` answers the first prompt:
    the banner, that prompt and its echo, the other two prompts."""
    shown = (dialogue.text("banner") + dialogue.text("prompt_a") + typed + "\n"
             + dialogue.text("prompt_b") + dialogue.text("prompt_c"))
    return [line.rstrip() for line in shown.split("\n")]


def typed_coefficients(typed):
    """a, b and c as typed (the message cases type three plain numbers)."""
    return [float(word) for word in typed.split()]


def scale(ticks, origin, case, axis, failures):
    """The axis's value-to-pixel map, from its labelled ticks and the other
    axis, where the value is 0; None (and a failure) when there are too few
    or they do not lie on one line."""
    labelled = [(value_of(t["label"]), t["at"]) for t in ticks if t["label"] is not None]
    labelled += [(0.0, origin)] if origin is not None else []
    if len(labelled) < 2:
        check(False, f"{case}: the {axis} axis has {len(labelled)} ticks", failures)
        return None
    (v1, p1), (v2, p2) = min(labelled), max(labelled)
    to_pixel = lambda value: p1 + (value - v1) * (p2 - p1) / (v2 - v1)
    for value, at in labelled:
        check(abs(to_pixel(value) - at) <= 0.5,
              f"{case}: the {axis} tick {value:g} is at {at:.2f}, off the axis's scale "
              f"({to_pixel(value):.2f})", failures)
    return to_pixel


def near(shown, wanted, tolerance):
    return abs(shown - wanted) <= tolerance


def check_case(browser, case, failures):
    typed, wanted_state, wanted_notes = CASES[case]
    deadline = time.monotonic() + browser_test.PATIENCE_SECONDS
    graph = browser.evaluate(GRAPH)
    while graph["state"] == "empty" and time.monotonic() < deadline:
        time.sleep(0.05)
        graph = browser.evaluate(GRAPH)
    # The terminal shows the report's last line by the pause's prompt.
    screen = page_screen(browser)
    while PAUSE_PROMPT not in screen and time.monotonic() < deadline:
        time.sleep(0.05)
        screen = page_screen(browser)
    said = f"{case} ({typed!r})"
    check(PAUSE_PROMPT in screen, f"{said}: the terminal never shows the pause's prompt "
          f"{PAUSE_PROMPT!r} of {dialogue.SHOWN_FILE}; it shows {screen!r}", failures)
    start = run_start(typed)
    check(screen[:len(start)] == start, f"{said}: the run does not start with the banner and "
          f"the prompts of {dialogue.SHOWN_FILE}, {start!r}, but {screen[:len(start)]!r}",
          failures)
    check(graph["state"] == wanted_state,
          f"{said}: the graph is {graph['state']!r}, not {wanted_state!r}", failures)
    check(graph["role"] == "img" and graph["title"] and graph["desc"],
          f"{said}: the SVG lacks role img, a title or a desc: {graph!r}", failures)
    desc = graph["desc"] or ""
    title = graph["title"] or ""

    # The sentences under the graph, in order, and no others; the desc
    # says them too.
    notes = graph["notes"]
    check(len(notes) == len(wanted_notes) and all(
        all(fragment in note and fragment in desc for fragment in fragments)
        for note, fragments in zip(notes, wanted_notes)),
          f"{said}: the sentences under the graph are {notes!r}, wanted ones holding "
          f"{wanted_notes!r}", failures)

    found = report_lines(screen)
    if found is None:
        a, b, c = typed_coefficients(typed)
        texts = {"a": f"{a:.6g}", "b": f"{b:.6g}", "c": f"{c:.6g}"}
        check("nie ma miejsc zerowych" in desc,
              f"{said}: the desc does not say there are no zeros: {desc!r}", failures)
        report, given = {}, []
    else:
        report, shown_lines = found
        wanted_names = [name for _, name in REPORT_LINES]
        check(sorted(report) == sorted(wanted_names),
              f"{said}: the terminal shows neither the message {NO_ZEROS!r} nor the report "
              f"of {dialogue.SHOWN_FILE}, only its values {sorted(report)}: {screen!r}", failures)
        if any(name not in report for name in ("a", "b", "c", "delta", "x0", "x1", "x2")):
            return
        texts = {name: report[name] for name in "abc"}
        a, b, c = (float(report[name]) for name in "abc")
        delta = float(report["delta"])
        given = ["x0"] if delta == 0 else ["x1", "x2"] if delta > 0 else []
    for name, text in texts.items():
        text = written(text)
        check(f"{name} = {text}," in title + "," and f"{name} = {text}" in desc,
              f"{said}: {name} = {text} is not in the title {title!r} and desc {desc!r}", failures)

    points = {point["name"]: point for point in graph["points"]}
    zeros = [p["name"] for p in graph["points"] if p["kind"] == "zero"]
    finite_given = [name for name in given if math.isfinite(float(report[name]))]
    check(zeros == finite_given,
          f"{said}: the graph marks the zeros {zeros}, the report gives {given}", failures)
    for name in given:
        wanted_label = zero_label(name, report[name])
        check(wanted_label in desc, f"{said}: the desc lacks {wanted_label!r} of the report's "
              f"{shown_lines[name]!r}: {desc!r}", failures)
        if name in points:
            check(points[name]["label"] == wanted_label,
                  f"{said}: the zero {name} is labelled {points[name]['label']!r}, "
                  f"the report says {shown_lines[name]!r}", failures)
    if graph["state"] != "drawn":
        check(not graph["points"] and not graph["curve"],
              f"{said}: a graph not drawn still shows {graph['points']!r}", failures)
        return

    to_x = scale(graph["xTicks"], graph["yAxisAt"], said, "x", failures)
    to_y = scale(graph["yTicks"], graph["xAxisAt"], said, "y", failures)
    if to_x is None or to_y is None:
        return

    # Each point where its value is: the zeros at the report's numbers, the
    # y intercept at c, the vertex where the program's -b/2a and -delta/4a
    # are (delta the report's, else b*b - 4ac in double precision), within
    # a hundred-thousandth of the function's size near it.
    wanted = {name: (float(report[name]), 0.0) for name in finite_given}
    wanted["y"] = (0.0, c)
    check(points.get("y", {}).get("label") == f"(0; {written(texts['c'])})",
          f"{said}: the y intercept is labelled {points.get('y')!r}", failures)
    if a != 0:
        vertex_x = -b / (2 * a)
        delta = float(report["delta"]) if report else b * b - 4 * a * c
        vertex_y = -delta / (4 * a)
        wanted["W"] = (vertex_x, vertex_y)
        label = points.get("W", {}).get("label", "")
        match = re.fullmatch(r"W\((\S+); (\S+)\)", label)
        size = max(abs(vertex_y), abs(b / 2 * (b / 2) / a), abs(c))
        check(match and near(value_of(match.group(1)), vertex_x, 1e-5 * abs(vertex_x))
              and near(value_of(match.group(2)), vertex_y, 1e-5 * size),
              f"{said}: the vertex is labelled {label!r}, it is at "
              f"({vertex_x:.6g}; {vertex_y:.6g})", failures)
        check(label in desc, f"{said}: the desc lacks the vertex {label!r}", failures)
    else:
        check("W" not in points, f"{said}: a vertex is marked where a = 0", failures)
    for name, (x, y) in wanted.items():
        if name not in points:
            check(False, f"{said}: the point {name} is not marked", failures)
            continue
        shown_x, shown_y = points[name]["at"]
        check(near(shown_x, to_x(x), 1) and near(shown_y, to_y(y), 1),
              f"{said}: {name} is drawn at ({shown_x:.2f}, {shown_y:.2f}), its value "
              f"({x:g}; {y:g}) is at ({to_x(x):.2f}, {to_y(y):.2f})", failures)

    # The curve is the function of a, b and c: where it passes the y axis
    # and each marked zero that is one, it is at their height.
    curve = graph["curve"]
    check(len(curve) > 10, f"{said}: no curve drawn", failures)
    for x in [0.0] + [float(report[name]) for name in finite_given]:
        y = a * x * x + b * x + c
        if abs(y) > 1e-4 * (abs(a * x * x) + abs(b * x) + abs(c)):
            continue  # the report's number is no zero: a sentence says so
        pixel = to_x(x)
        pairs = [(p, q) for p, q in zip(curve, curve[1:]) if p[0] <= pixel <= q[0]]
        if pairs:
            (x1, y1), (x2, y2) = pairs[0]
            at = y1 if x2 == x1 else y1 + (y2 - y1) * (pixel - x1) / (x2 - x1)
            check(near(at, to_y(y), 1.5),
                  f"{said}: the curve passes x = {x:g} at {at:.2f}, not at y = {y:g} "
                  f"({to_y(y):.2f})", failures)


def main():
    browser_name, page = sys.argv[1], sys.argv[2]
    cases = sys.argv[3:] or list(CASES)
    browser = {"chromium": Chromium, "firefox": Firefox}[browser_name]()

    def graph_checks(failures):
        state = browser.evaluate("document.getElementById('graph').dataset.state")
        check(state == "empty", f"the graph is {state!r} before any report", failures)
        for number, case in enumerate(cases):
            if number > 0:
                # The last run's pause gets its key; its graph stays until
                # the next run starts, which clears it.
                browser.type("x")
                wait_for_state(browser, "ended", case)
                state = browser.evaluate("document.getElementById('graph').dataset.state")
                check(state != "empty", f"{cases[number - 1]}: the graph went at the run's end",
                      failures)
                browser.evaluate(WATCH_RUN_START)
                browser.type("\n")
                wait_for_state(browser, "running", case)
                state = browser.evaluate("window.graphWhenRunning")
                check(state == "empty", f"{case}: a new run still shows the last graph ({state}) "
                      "when the page says it is running", failures)
            print(f"case: {case}")
            browser.type(CASES[case][0] + "\n")
            check_case(browser, case, failures)

    run_in_page(browser, page, graph_checks, "graph's checks",
                f"{len(cases)} graphs, each as the report beside it says")


if __name__ == "__main__":
    main()
