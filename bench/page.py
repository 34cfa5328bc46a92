"""Times the web page in headless Chromium against the terminal alone.

The terminal alone is the same page with no program (bench/terminal_alone.js),
which writes the same texts itself. Every figure is ended by an event in the
terminal's own rows (xterm.js's `.xterm-rows`, which its renderer changes in
an animation frame), never by its screen reader's tree beside them, which
xterm.js renders again through a debounce of a second:

- the first prompt: from the start of the navigation to the first change of
  the rows that shows "Podaj wspolczynnik a:";
- the report: from the keydown of the Enter after "1 -3 2" to the first
  change of the rows that shows "x2: 2"; on the page also the graph, to its
  data-state set to "drawn";
- a paste of 1 MB and of 10 MB (the answers 1, -3 and 2, then lines of 79
  digits, which the pause drops; a single line of megabytes takes xterm.js
  minutes to wrap, with or without the program): from the paste event to the
  last change of the rows, once they stay unchanged for a second; and the
  JavaScript heap, at its highest of the samples taken every 50 ms while it
  lasts, and after a collection. The terminal alone echoes the paste in one
  write, as the page does.

The two pages are loaded in turn, RUNS times each for the prompt and the
report and PASTE_RUNS times each for every paste, from file://; each figure
is printed as its median with its quartiles, and each ratio as the median,
with quartiles, of the ratios of the runs taken in turn. Then each figure is
checked against a bigger input, since a frame or a timer that ended it
would give the same figure for more work: the first prompt of each page with
256 KB more to parse before its first script, the report after a line of
64 KB of spaces before the answers, and each paste against one twice its
size. The tables go to bench/results/page.md, naming the commit measured;
figures, not a test.

    /usr/bin/python3 bench/page.py [RUNS [PASTE_RUNS]]

Builds the wasm preset's page and the terminal alone first.
"""

import base64
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from browsers import offline_chromium  # noqa: E402  (as the page's tests start it)

# What the benchmark guards: each figure of the page within this many times
# the terminal alone's.
GOALS = {"prompt": 1.05, "report": 1.5, "paste": 1.3}

# Set before the page's own scripts: the moments, on the page's clock
# (milliseconds since the navigation started), of the prompt and the
# report's last line first shown in the terminal's rows, of their last
# change, of the last Enter pressed, of the graph drawn and of a paste.
WATCH = """
window.bench = {prompt: null, enter: null, report: null, graph: null, rowsChanged: 0, pasted: null};
document.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') window.bench.enter = performance.now();
}, true);
const rowsSeen = (rows) => {
  const bench = window.bench;
  const now = performance.now();
  bench.rowsChanged = now;
  const text = rows.textContent;
  if (bench.prompt === null && text.includes('Podaj wspolczynnik a:')) bench.prompt = now;
  if (bench.report === null && text.includes('x2: 2')) bench.report = now;
};
const untilRows = new MutationObserver(() => {
  const rows = document.querySelector('#terminal .xterm-rows');
  if (rows === null) return;
  untilRows.disconnect();
  new MutationObserver(() => rowsSeen(rows))
    .observe(rows, {subtree: true, childList: true, characterData: true});
  rowsSeen(rows);
});
untilRows.observe(document, {subtree: true, childList: true});
new MutationObserver(() => {
  const graph = document.getElementById('graph');
  if (window.bench.graph === null && graph && graph.dataset.state === 'drawn') {
    window.bench.graph = performance.now();
  }
}).observe(document, {subtree: true, attributes: true, attributeFilter: ['data-state']});
"""

# Dispatched to the terminal's text area, as the browser dispatches a paste.
PASTE = """const data = new DataTransfer();
data.setData('text/plain', arguments[0]);
window.bench.pasted = performance.now();
document.activeElement.dispatchEvent(
    new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));"""

PASTE_SIZES = (1 << 20, 10 << 20)
QUIET_SECONDS = 1.0  # no change of the rows for this long: the terminal has drawn it all
MB = 1 << 20

# The module the page carries (web/CMakeLists.txt).
MODULE = os.path.join(ROOT, "build/wasm/web/kwadratowa-page.wasm")

# The bigger inputs of the checks.
MORE_TO_PARSE = 256 << 10  # bytes of an unused block before each page's first script
SPACES_BEFORE_ANSWERS = 64 << 10
# A figure that a frame or a timer ends hardly grows with its input; one that
# the work ends grows with it. Twice the paste must take this much longer.
PASTE_GROWTH_AT_LEAST = 1.3


def build():
    for command in (["cmake", "--preset", "wasm"],
                    ["cmake", "--build", "--preset", "wasm", "--target", "page",
                     "terminal_alone_page"]):
        subprocess.run(command, cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    version = subprocess.run(
        ["bash", "-c", "source scripts/common.sh && project_version build/wasm"],
        cwd=ROOT, check=True, capture_output=True, text=True).stdout.strip()
    return (os.path.join(ROOT, f"build/wasm/kwadratowa-{version}.html"),
            os.path.join(ROOT, "build/wasm/web/terminal_alone.html"))


def open_browser():
    return offline_chromium(os.path.join(ROOT, "build/wasm/bench/chromium"), WATCH)


def wait_for(driver, name):
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        value = driver.execute_script(f"return window.bench.{name}")
        if value is not None:
            return value
        time.sleep(0.01)
    raise RuntimeError(f"no {name} within 30 s")


def wait_until_rows_quiet(driver, seconds, on_sample=lambda: None):
    """Waits until the rows have not changed for `seconds`; returns the
    moment of their last change, on the page's clock."""
    last, quiet_since = None, time.monotonic()
    deadline = time.monotonic() + 600
    while time.monotonic() < deadline:
        on_sample()
        change = driver.execute_script("return window.bench.rowsChanged")
        if change != last:
            last, quiet_since = change, time.monotonic()
        elif time.monotonic() - quiet_since > seconds:
            return last
        time.sleep(0.05)
    raise RuntimeError("the terminal's rows still changed after 600 s")


def open_page(driver, page):
    driver.get("about:blank")
    driver.get("file://" + page)
    return wait_for(driver, "prompt")


def is_alone(page):
    return page.endswith("terminal_alone.html")


def measure(driver, page, before_answers=""):
    """The first prompt, the report and the graph (0 on the terminal
    alone), in milliseconds."""
    prompt = open_page(driver, page)
    if before_answers:
        driver.execute_script(PASTE, before_answers)
        wait_until_rows_quiet(driver, 0.3)
    ActionChains(driver).send_keys("1 -3 2" + Keys.ENTER).perform()
    report = wait_for(driver, "report")
    enter = wait_for(driver, "enter")
    # The terminal alone draws no graph.
    graph = 0 if is_alone(page) else wait_for(driver, "graph") - enter
    return prompt, report - enter, graph


def heap_used(driver):
    return driver.execute_cdp_cmd("Runtime.getHeapUsage", {})["usedSize"]


def paste_text(size):
    return "1\n-3\n2\n" + ("9" * 79 + "\n") * ((size - 7) // 80)


def measure_paste(driver, page, size):
    """Milliseconds from the paste to the rows' last change; the heap's
    highest use while it lasted and its use after a collection, in MB."""
    open_page(driver, page)
    driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    highest = 0

    def sample():
        nonlocal highest
        highest = max(highest, heap_used(driver))

    driver.execute_script(PASTE, paste_text(size))
    last = wait_until_rows_quiet(driver, QUIET_SECONDS, sample)
    took = last - driver.execute_script("return window.bench.pasted")
    driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    return took, highest / MB, heap_used(driver) / MB


def in_turn(runs, pages, measure_one):
    """Each page measured `runs` times, in turn: {page: [samples]}."""
    samples = {page: [] for page in pages}
    for _ in range(runs):
        for page in pages:
            samples[page].append(measure_one(page))
    return samples


def spread(values, digits=1):
    """The median and the quartiles, as "median [Q1-Q3]"."""
    median = statistics.median(values)
    if len(values) < 2:
        return f"{median:.{digits}f}"
    q1, _, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return f"{median:.{digits}f} [{q1:.{digits}f}\u2013{q3:.{digits}f}]"


def ratios(page_values, alone_values):
    return [p / a for p, a in zip(page_values, alone_values)]


def with_more_to_parse(page, folder):
    """A copy of `page` with MORE_TO_PARSE bytes of unused base64 in a block
    of its own just before its first script (the page's second, a module
    script, runs only once the page is parsed)."""
    with open(page, encoding="utf-8") as source:
        html = source.read()
    block = base64.b64encode(random.Random(1).randbytes(MORE_TO_PARSE * 3 // 4)).decode()
    at = html.index("\n<script>") + 1
    copy = os.path.join(folder, os.path.basename(page))
    with open(copy, "w", encoding="utf-8") as out:
        out.write(html[:at] + f'<script type="text/plain">\n{block}\n</script>\n' + html[at:])
    return copy


def frame_interval(driver):
    """The median time between two animation frames, in milliseconds."""
    return driver.execute_async_script("""const done = arguments[0];
const times = [];
const frame = (now) => {
  times.push(now);
  if (times.length < 61) requestAnimationFrame(frame);
  else done(times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b)[30]);
};
requestAnimationFrame(frame);""")


def git(*arguments):
    return subprocess.run(["git", *arguments], cwd=ROOT, capture_output=True,
                          text=True).stdout.strip()


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    paste_runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    page, alone = build()
    pages = (page, alone)
    load_before = os.getloadavg()
    driver = open_browser()
    try:
        for path in pages:  # warm-up: the browser's own first start
            measure(driver, path)
        frame = frame_interval(driver)
        runs_of = in_turn(runs, pages, lambda path: measure(driver, path))
        with tempfile.TemporaryDirectory() as folder:
            bigger = {path: with_more_to_parse(path, folder) for path in pages}
            more_to_parse = in_turn(max(2, runs // 2), pages,
                                    lambda path: open_page(driver, bigger[path]))
        spaces = " " * SPACES_BEFORE_ANSWERS
        longer_line = in_turn(max(2, runs // 2), pages,
                              lambda path: measure(driver, path, spaces)[1])
        pastes = {size: in_turn(paste_runs, pages,
                                lambda path, size=size: measure_paste(driver, path, size))
                  for size in PASTE_SIZES}
        twice = {size: in_turn(max(1, paste_runs // 2), pages,
                               lambda path, size=size: measure_paste(driver, path, 2 * size)[0])
                 for size in PASTE_SIZES}
    finally:
        driver.quit()
    load_after = os.getloadavg()

    def column(samples, index):
        return [sample[index] for sample in samples]

    prompt = {path: column(runs_of[path], 0) for path in pages}
    report = {path: column(runs_of[path], 1) for path in pages}
    graph = column(runs_of[page], 2)
    sizes = {path: os.path.getsize(path) for path in pages}
    lines = [
        "| Figure, ms: median [quartiles] (what ends it) | page | terminal alone "
        "| page / terminal alone, the runs in turn |",
        "| --- | ---: | ---: | ---: |",
        "| Opening to the first prompt (the first change of the rows that shows it) "
        f"| {spread(prompt[page])} | {spread(prompt[alone])} "
        f"| {spread(ratios(prompt[page], prompt[alone]), 2)} |",
        "| Last Enter to the report (the first change of the rows that shows its last line) "
        f"| {spread(report[page])} | {spread(report[alone])} "
        f"| {spread(ratios(report[page], report[alone]), 2)} |",
        f"| Last Enter to the graph (its data-state set to drawn) | {spread(graph)} | | |",
        f"| Size (bytes) | {sizes[page]:,} | {sizes[alone]:,} "
        f"| {sizes[page] / sizes[alone]:.2f} |",
        f"| The program's module in it (bytes, before base64) "
        f"| {os.path.getsize(MODULE):,} | | |",
        "",
        "Against a bigger input (a figure that a frame ended would not grow):",
        f"- the first prompt with {MORE_TO_PARSE >> 10} KB more to parse before the first script: "
        f"page {spread(more_to_parse[page])} ms "
        f"({statistics.median(more_to_parse[page]) - statistics.median(prompt[page]):+.1f}), "
        f"terminal alone {spread(more_to_parse[alone])} ms "
        f"({statistics.median(more_to_parse[alone]) - statistics.median(prompt[alone]):+.1f});",
        f"- the report after {SPACES_BEFORE_ANSWERS >> 10} KB of spaces before the answers: "
        f"page {spread(longer_line[page])} ms "
        f"({statistics.median(longer_line[page]) - statistics.median(report[page]):+.1f}), "
        f"terminal alone {spread(longer_line[alone])} ms "
        f"({statistics.median(longer_line[alone]) - statistics.median(report[alone]):+.1f}).",
        "",
        "| Paste (from the paste event to the last change of the rows) | page (ms) "
        "| terminal alone (ms) | page / terminal alone, the runs in turn "
        "| page heap, highest / after (MB) | terminal alone heap, highest / after (MB) |",
        "| --- | ---: | ---: | ---: | ---: | ---: |",
    ]
    paste_ratios = {}
    for size in PASTE_SIZES:
        took = {path: column(pastes[size][path], 0) for path in pages}
        paste_ratios[size] = ratios(took[page], took[alone])
        heap = {path: f"{statistics.median(column(pastes[size][path], 1)):.0f} / "
                      f"{statistics.median(column(pastes[size][path], 2)):.0f}"
                for path in pages}
        lines.append(f"| {size // MB} MB | {spread(took[page], 0)} | {spread(took[alone], 0)} "
                     f"| {spread(paste_ratios[size], 2)} | {heap[page]} | {heap[alone]} |")
    lines += ["", "Against twice the paste (a figure that a timer ended would not grow; "
              f"it must take at least {PASTE_GROWTH_AT_LEAST} times as long):"]
    for size in PASTE_SIZES:
        growth = []
        for path, name in ((page, "page"), (alone, "terminal alone")):
            median = statistics.median(column(pastes[size][path], 0))
            factor = statistics.median(twice[size][path]) / median
            verdict = "grows" if factor >= PASTE_GROWTH_AT_LEAST else "DOES NOT GROW: a timer may end it"
            growth.append(f"{name} {statistics.median(twice[size][path]):.0f} ms, "
                          f"{factor:.2f} times, {verdict}")
        lines.append(f"- {2 * size // MB} MB: " + "; ".join(growth) + ".")

    def goal(name, values):
        met = statistics.median(values) <= GOALS[name]
        return f"{GOALS[name]} x: {'met' if met else 'not met'}"

    commit = git("rev-parse", "--short", "HEAD")
    if git("status", "--porcelain", "--untracked-files=no", "--", ".", ":!bench/results"):
        commit += " with uncommitted changes"
    chromium = subprocess.run(["/usr/bin/chromium", "--version"],
                              capture_output=True, text=True).stdout.strip()
    lines += [
        "",
        f"Goals, the page within the terminal alone's times: the first prompt within "
        f"{goal('prompt', ratios(prompt[page], prompt[alone]))}; the report within "
        f"{goal('report', ratios(report[page], report[alone]))}; "
        + "; ".join(f"the {size // MB} MB paste within {goal('paste', paste_ratios[size])}"
                    for size in PASTE_SIZES) + ".",
        f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())} at {commit} in headless "
        f"{chromium}: {runs} loads of each page for the prompt and the report, {paste_runs} for "
        f"each paste, from file://; animation frames every {frame:.1f} ms; load average "
        f"{load_before[0]:.2f} before and {load_after[0]:.2f} after, on {os.cpu_count()} "
        "processors.",
    ]
    print("\n".join(lines))
    with open(os.path.join(ROOT, "bench/results/page.md"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
