"""Times the web page in headless Chromium against the terminal alone.

The terminal alone is the same page with no program (bench/terminal_alone.js),
which writes the same texts itself. For each page, opened afresh from
file:// RUNS times: the time from the start of the navigation to the first
prompt in the terminal's DOM, and from the Enter after "1 -3 2" to the
report's last line in it, and on the page the time from that Enter to the
graph drawn. Then a paste of 1 MB and of 10 MB (the answers 1, -3 and 2,
then lines of 79 digits, which the pause drops; a single line of megabytes
takes xterm.js minutes to wrap, with or without the program): from the
paste to the terminal's last change, and the JavaScript heap at its highest
and after a collection, on the page and on the terminal alone, which echoes
the paste in one write. Prints the medians, the ratios and the sizes of both
pages, and writes them to bench/results/page.md; figures, not a test.

    /usr/bin/python3 bench/page.py [RUNS]

Builds the wasm preset's page and the terminal alone first.
"""

import os
import statistics
import subprocess
import sys
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from browsers import offline_chromium  # noqa: E402  (as the page's tests start it)

# What the benchmark guards: the first prompt within this many times the
# terminal alone's time.
GOAL_PROMPT_TIMES_TERMINAL_ALONE = 1.3
GOAL_REPORT_TIMES_TERMINAL_ALONE = 1.5

# Set before the page's own scripts: the moments the prompt and the report's
# last line appear in the terminal's rows, and the last Enter pressed, on
# the page's clock (milliseconds since the navigation started).
WATCH = """
window.bench = {prompt: null, enter: null, report: null, graph: null};
document.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') window.bench.enter = performance.now();
}, true);
new MutationObserver(() => {
  const rows = document.querySelector('#terminal .xterm-rows');
  if (!rows) return;
  const text = rows.textContent;
  const now = performance.now();
  if (window.bench.prompt === null && text.includes('Podaj wspolczynnik a:')) window.bench.prompt = now;
  if (window.bench.report === null && text.includes('x2: 2')) window.bench.report = now;
  const graph = document.getElementById('graph');
  if (window.bench.graph === null && graph && graph.dataset.state === 'drawn') window.bench.graph = now;
}).observe(document, {subtree: true, childList: true, characterData: true});
"""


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


def measure(driver, page):
    driver.get("about:blank")
    driver.get("file://" + page)
    prompt = wait_for(driver, "prompt")
    ActionChains(driver).send_keys("1 -3 2" + Keys.ENTER).perform()
    report = wait_for(driver, "report")
    enter = wait_for(driver, "enter")
    # The terminal alone draws no graph.
    graph = 0 if page.endswith("terminal_alone.html") else wait_for(driver, "graph") - enter
    return prompt, report - enter, graph


# Set before the page's own scripts: the moment of the terminal's last change.
WATCH_CHANGES = """
window.lastChange = 0;
new MutationObserver(() => { window.lastChange = performance.now(); })
  .observe(document, {subtree: true, childList: true, characterData: true});
"""

PASTE = """const text = '1\\n-3\\n2\\n' + ('9'.repeat(79) + '\\n').repeat((arguments[0] - 7) / 80);
const data = new DataTransfer();
data.setData('text/plain', text);
window.pasted = performance.now();
document.activeElement.dispatchEvent(
    new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));"""

PASTE_SIZES = (1 << 20, 10 << 20)
QUIET_SECONDS = 1.0  # no change for this long: the terminal has drawn it all


def heap_used(driver):
    return driver.execute_cdp_cmd("Runtime.getHeapUsage", {})["usedSize"]


def measure_paste(driver, page, size):
    """Milliseconds from the paste to the terminal's last change; the heap's
    highest use while it lasted and its use after a collection, in bytes."""
    driver.get("about:blank")
    driver.get("file://" + page)
    wait_for(driver, "prompt")
    driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    driver.execute_script(PASTE, size)
    highest = 0
    last, quiet_since = None, time.monotonic()
    deadline = time.monotonic() + 600
    while time.monotonic() < deadline:
        highest = max(highest, heap_used(driver))
        change = driver.execute_script("return window.lastChange")
        if change != last:
            last, quiet_since = change, time.monotonic()
        elif time.monotonic() - quiet_since > QUIET_SECONDS:
            break
        time.sleep(0.05)
    took = driver.execute_script("return window.lastChange - window.pasted")
    driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    return took, highest, heap_used(driver)


def paste_lines(driver, page, alone, runs):
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_CHANGES})
    lines = ["", "| Paste | page (ms) | terminal alone (ms) | page / terminal alone "
             "| page heap, highest / after (MB) | terminal alone heap, highest / after (MB) |",
             "| --- | ---: | ---: | ---: | ---: | ---: |"]
    mb = 1 << 20
    for size in PASTE_SIZES:
        results = {}
        for name, path in (("page", page), ("alone", alone)):
            samples = [measure_paste(driver, path, size) for _ in range(runs)]
            results[name] = [statistics.median(values) for values in zip(*samples)]
        (page_ms, page_high, page_after), (alone_ms, alone_high, alone_after) = (
            results["page"], results["alone"])
        lines.append(f"| {size // mb} MB | {page_ms:.0f} | {alone_ms:.0f} | {page_ms / alone_ms:.2f} "
                     f"| {page_high / mb:.0f} / {page_after / mb:.0f} "
                     f"| {alone_high / mb:.0f} / {alone_after / mb:.0f} |")
    lines.append(f"Pastes: medians of {runs} loads of each page.")
    return lines


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    page, alone = build()
    driver = open_browser()
    try:
        measure(driver, page)  # warm-up: the browser's own first start
        measure(driver, alone)
        results = {}
        for name, path in (("page", page), ("alone", alone)):
            samples = [measure(driver, path) for _ in range(runs)]
            results[name] = [statistics.median(values) for values in zip(*samples)]
        pastes = paste_lines(driver, page, alone, max(1, runs // 10))
    finally:
        driver.quit()
    page_prompt, page_report, page_graph = results["page"]
    alone_prompt, alone_report, _ = results["alone"]
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=ROOT,
                            capture_output=True, text=True).stdout.strip()
    chromium = subprocess.run(["/usr/bin/chromium", "--version"],
                              capture_output=True, text=True).stdout.strip()
    lines = [
        "| | page | terminal alone | page / terminal alone |",
        "| --- | ---: | ---: | ---: |",
        f"| Opening to the first prompt (ms) | {page_prompt:.1f} | {alone_prompt:.1f} "
        f"| {page_prompt / alone_prompt:.2f} |",
        f"| Last Enter to the report (ms) | {page_report:.1f} | {alone_report:.1f} "
        f"| {page_report / alone_report:.2f} |",
        f"| Last Enter to the graph (ms) | {page_graph:.1f} | | |",
        f"| Size (bytes) | {os.path.getsize(page):,} | {os.path.getsize(alone):,} "
        f"| {os.path.getsize(page) / os.path.getsize(alone):.2f} |",
        "",
        f"Goal: the first prompt within {GOAL_PROMPT_TIMES_TERMINAL_ALONE} x the terminal "
        f"alone's: {'met' if page_prompt <= GOAL_PROMPT_TIMES_TERMINAL_ALONE * alone_prompt else 'not met'}; "
        f"the report within {GOAL_REPORT_TIMES_TERMINAL_ALONE} x: "
        f"{'met' if page_report <= GOAL_REPORT_TIMES_TERMINAL_ALONE * alone_report else 'not met'}.",
        f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())} at {commit} in headless "
        f"{chromium}, medians of {runs} loads of each page from file://, "
        f"load {os.getloadavg()[0]:.2f}.",
    ] + pastes
    print("\n".join(lines))
    with open(os.path.join(ROOT, "bench/results/page.md"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
