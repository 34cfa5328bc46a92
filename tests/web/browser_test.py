"""The web page in a real browser, typed into as a user types.

Opens the built page from file:// in headless Chromium or Firefox, or in
WebKit, with the network cut off, types each case of the table below,
presses a key at the pause, and holds the terminal's text, as the page's
DOM shows it, against the screen of a Linux terminal on which the native
program got the same bytes (native_screens.py, which wrote them to the
file KWADRATOWA_NATIVE_SCREENS names), and what the page's program waits
for against what the native one waited for. Then checks the ended state, a
new run in the same page after each case, what the page keeps for itself
(Ctrl-C with a selection, Tab), the pages built with a fault on purpose
(KWADRATOWA_FAULTY_PAGES), that the page asked for nothing over the network,
and that its Content-Security-Policy refused nothing.

    /usr/bin/python3 browser_test.py chromium|firefox|webkit PAGE [CASE|CHECK...]

With names, only those cases of CASES and checks of CHECKS run.

Every step waits for a state, never for a delay: the page has settled when
its terminal shows the screen wanted and its program waits for what the
native one waited for (body's data-waits-for, web/status.js), and all of
that still holds a frame and a task later (settled()).

Chromium is driven by Selenium and Debian's chromedriver; Firefox by
puppeteer-core over WebDriver BiDi (firefox_bridge.mjs; KWADRATOWA_NODE_MODULES names
the node_modules it is in); WebKit by Selenium and WebKitWebDriver. Each
runs in a folder of its own (tools/browsers.py).
"""

import json
import os
import subprocess
import sys

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools"))
# Shared with the benchmark.
from browsers import (  # noqa: E402
    browser_folder, fresh_environment, offline_chromium, profile_of, webkit)

import dialogue  # noqa: E402
from native_screens import Screens, trimmed  # noqa: E402

# The program's texts this test looks for itself, as the terminal's rows
# show them (the screens it holds the page against are the native program's).
FIRST_LINE = dialogue.screen_line("banner")
FIRST_PROMPT = dialogue.screen_line("prompt_a")
PAUSE_PROMPT = dialogue.screen_line("pause_prompt")

# ---- The cases -----------------------------------------------------------------

# Each step is (kind, text): "type" types the text key by key ("\n" is
# Enter), "paste" pastes it at once, "key" presses the key KEYS names. The
# pause's key follows the last step of every case: PAUSE_KEY typed, or what
# a last step of kind "pause" pastes, or the key a last step of kind
# "pause-key" presses. A case whose last step interrupts the run (Ctrl-C,
# Ctrl-\\) has no pause.
CASES = {
    "example run": [("type", "1\n"), ("type", "-3\n"), ("type", "2\n")],
    "two zeros, a negative": [("type", "-1\n"), ("type", "0\n"), ("type", "4\n")],
    "one zero": [("type", "1\n"), ("type", "2\n"), ("type", "1\n")],
    "no zeros": [("type", "1\n"), ("type", "0\n"), ("type", "1\n")],
    "all on one line": [("type", "1 -3 2\n")],
    "a failed answer": [("type", "abc\n")],
    "a comma": [("type", "1,5\n")],
    "ctrl-d at the first prompt": [("key", "ctrl-d")],
    # The first Ctrl-D hands "5" over without a newline, the second ends the input.
    "ctrl-d after a number": [("type", "5"), ("key", "ctrl-d"), ("key", "ctrl-d")],
    "three lines pasted": [("paste", "1\n-3\n2\n")],
    "a line typed ahead is dropped at the pause": [("paste", "1\n2\n1\n9\n")],
    "a backspace correction": [
        ("type", "12"), ("key", "backspace"), ("type", "\n"), ("type", "-3\n"), ("type", "2\n")],
    "keys pasted with the pause's key are dropped": [
        ("type", "1 2 1\n"), ("pause", "x\n7\n")],
    "an empty line is skipped": [("type", "\n"), ("type", "1\n"), ("type", "-3\n"), ("type", "2\n")],
    # Line editing.
    "a tab erased": [("type", "12345"), ("key", "tab"), ("key", "backspace"), ("type", "6 -3 2\n")],
    "two tabs erased": [("type", "1"), ("key", "tab"), ("key", "tab"), ("key", "backspace"),
                        ("key", "backspace"), ("type", " -3 2\n")],
    "ctrl-u erases the line": [("type", "123"), ("key", "ctrl-u"), ("type", "1 -3 2\n")],
    "ctrl-w erases the last word": [("type", "1 -3 7"), ("key", "ctrl-w"), ("type", "2\n")],
    "ctrl-w after a sign": [("type", "1 -3"), ("key", "ctrl-w"), ("key", "ctrl-w"),
                            ("type", "1 -3 2\n")],
    "ctrl-v takes ctrl-u as it is": [("type", "1"), ("key", "ctrl-v"), ("key", "ctrl-u"),
                                     ("type", "\n")],
    "ctrl-r shows the line again": [("type", "1 -3"), ("key", "ctrl-r"), ("type", " 2\n")],
    "ctrl-a echoed and kept": [("type", "1"), ("key", "ctrl-a"), ("type", "\n")],
    "ctrl-a erased": [("type", "1"), ("key", "ctrl-a"), ("key", "backspace"), ("type", " -3 2\n")],
    "an arrow echoed and kept": [("type", "1"), ("key", "arrow-up"), ("type", "\n")],
    "an arrow erased": [("type", "2"), ("key", "arrow-left"), ("key", "backspace"),
                        ("key", "backspace"), ("key", "backspace"), ("type", " 0 -8\n")],
    "escape, home, end, delete echoed": [("type", "1"), ("key", "escape"), ("key", "home"),
                                         ("key", "end"), ("key", "delete"), ("type", "\n")],
    "a function key echoed": [("key", "f1"), ("type", "\n")],
    "ctrl-c at a prompt": [("type", "12"), ("key", "ctrl-c")],
    "ctrl-backslash at a prompt": [("type", "1\n"), ("key", "ctrl-backslash")],
    "ctrl-c at the pause": [("type", "1 -3 2\n"), ("key", "ctrl-c")],
    # Any key ends the pause.
    "an arrow ends the pause": [("type", "1 -3 2\n"), ("pause-key", "arrow-left")],
    "escape ends the pause": [("type", "1 0 1\n"), ("pause-key", "escape")],
    "a function key ends the pause": [("type", "1 2 1\n"), ("pause-key", "f1")],
    "delete ends the pause": [("type", "1 -3 2\n"), ("pause-key", "delete")],
    "enter ends the pause": [("type", "1 -3 2\n"), ("pause-key", "enter")],
    # The keys that the terminal takes for itself end no pause: natively
    # Ctrl-S holds the output until Ctrl-Q, and Ctrl-Z stops nothing where
    # the program leads its own session, as here and on the page.
    "ctrl-s and ctrl-q at the pause": [("type", "1 -3 2\n"), ("key", "ctrl-s"), ("key", "ctrl-q")],
    "ctrl-z at the pause": [("type", "1 0 1\n"), ("key", "ctrl-z")],
    # A paste of a key and Ctrl-C: the signal key drops the key before it.
    "a key pasted with ctrl-c at the pause": [("type", "1 2 1\n"), ("pause", "x\x03")],
}

# What each key sends: the bytes a Linux terminal gets, as xterm.js sends
# them, and the key as the drivers press it (a modifier held, or none).
KEYS = {
    "ctrl-d": (b"\x04", "Control", "d"),
    "ctrl-u": (b"\x15", "Control", "u"),
    "ctrl-w": (b"\x17", "Control", "w"),
    "ctrl-v": (b"\x16", "Control", "v"),
    "ctrl-r": (b"\x12", "Control", "r"),
    "ctrl-a": (b"\x01", "Control", "a"),
    "ctrl-c": (b"\x03", "Control", "c"),
    "ctrl-backslash": (b"\x1c", "Control", "\\"),
    "ctrl-s": (b"\x13", "Control", "s"),
    "ctrl-q": (b"\x11", "Control", "q"),
    "ctrl-z": (b"\x1a", "Control", "z"),
    "backspace": (b"\x7f", None, "Backspace"),
    "tab": (b"\t", None, "Tab"),
    "enter": (b"\r", None, "Enter"),
    "escape": (b"\x1b", None, "Escape"),
    "arrow-up": (b"\x1b[A", None, "ArrowUp"),
    "arrow-left": (b"\x1b[D", None, "ArrowLeft"),
    "home": (b"\x1b[H", None, "Home"),
    "end": (b"\x1b[F", None, "End"),
    "delete": (b"\x1b[3~", None, "Delete"),
    "f1": (b"\x1bOP", None, "F1"),
}
INTERRUPTING = ("ctrl-c", "ctrl-backslash")

PAUSE_KEY = "x"
PATIENCE_SECONDS = 20  # not settled within this long: a failure

# ---- The runs of the native program on a Linux terminal ------------------------


def interrupts(steps):
    return steps[-1][0] == "key" and steps[-1][1] in INTERRUPTING


def with_pause(steps):
    """`steps`, ending in the pause's key."""
    if steps[-1][0] in ("pause", "pause-key") or interrupts(steps):
        return steps
    return steps + [("pause", PAUSE_KEY)]


# A key at a prompt, and another after it: where the second shows, the
# first went to the line (the page's own keys).
TAB_THEN_A_DIGIT = [("key", "tab"), ("type", "7")]
EXAMPLE_ON_ONE_LINE = [("type", "1 -3 2\n")]


def link_steps(answers):
    """A teacher's link's answers, then the rest typed by hand, as a pupil
    types them; after a comma no read waits."""
    rest = [] if any("," in answer for answer in answers) else ["1", "-3", "2"][len(answers):]
    return [("type", answer + "\n") for answer in answers + rest]


def native_runs():
    """Every run the checks hold the page against, for native_screens.py:
    the steps by which they name it, and the keys the native program gets
    (the same, and the pause's key; the Tab's run is left waiting)."""
    whole = list(CASES.values())
    whole += [link_steps(answers) for _, answers, _ in LINK_CASES]
    whole += [link_steps([]), link_steps(["1", "-3", "2"]), EXAMPLE_ON_ONE_LINE]
    runs = {json.dumps(steps): (steps, with_pause(steps)) for steps in whole}
    return list(runs.values()) + [(TAB_THEN_A_DIGIT, TAB_THEN_A_DIGIT)]


# ---- The page in a browser ------------------------------------------------------

# Every script below is an expression, evaluated in the page: the page's
# Content-Security-Policy forbids eval, and drivers evaluate expressions
# without it.
TERMINAL_TEXT = """Array.from(document.querySelectorAll('#terminal .xterm-rows > div'),
                  (row) => row.textContent.replace(/\\u00a0/g, ' '))"""

PASTE = """(() => {
  const data = new DataTransfer();
  data.setData('text/plain', %s);
  document.activeElement.dispatchEvent(
      new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
})()"""

# Refusals of the Content-Security-Policy, and what a copy put on the
# clipboard, recorded from before the page's own scripts run.
WATCH_REFUSALS = """window.refusals = [];
document.addEventListener('securitypolicyviolation',
    (event) => window.refusals.push(event.violatedDirective + ' ' + event.blockedURI));
window.copied = [];
document.addEventListener('copy',
    (event) => window.copied.push(event.clipboardData.getData('text/plain')));"""

# axe-core's checks of the page as it is; resolves to the rules it found
# broken, with the elements.
AXE = """axe.run(document, {resultTypes: ['violations']}).then((result) =>
  result.violations.map((rule) => rule.id + ' (' + rule.impact + '): ' +
    rule.nodes.map((node) => node.target.join(' ')).join(', ')))"""


class Chromium:
    """Debian's chromium through Selenium and chromedriver, offline
    (tools/browsers.py)."""

    name = "Chromium"
    can_emulate_touch = True

    def __init__(self, folder="chromium"):
        self.driver = offline_chromium(browser_folder(folder), WATCH_REFUSALS)
        self.wait_in_page()

    def wait_in_page(self):
        """Lets a script wait in the page as long as settled() does."""
        self.driver.set_script_timeout(PATIENCE_SECONDS + 10)

    def open(self, url):
        self.driver.get(url)

    def open_with(self, url, script):
        """Opens the page with `script` run before the page's own."""
        hook = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                           {"source": script})
        self.driver.get(url)
        self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                    {"identifier": hook["identifier"]})

    def open_without_webassembly(self, url):
        """Opens the page in a browser that has no WebAssembly at all."""
        self.open_with(url, "delete globalThis.WebAssembly;")

    def evaluate(self, expression):
        return self.driver.execute_script("return " + expression)

    def type(self, text):
        ActionChains(self.driver).send_keys(text.replace("\n", Keys.ENTER)).perform()

    SELENIUM_KEYS = {"Backspace": Keys.BACKSPACE, "Tab": Keys.TAB, "Enter": Keys.ENTER,
                     "Escape": Keys.ESCAPE, "ArrowUp": Keys.ARROW_UP,
                     "ArrowLeft": Keys.ARROW_LEFT, "Home": Keys.HOME, "End": Keys.END,
                     "Delete": Keys.DELETE, "F1": Keys.F1}

    def press(self, key):
        _, modifier, name = KEYS[key]
        actions = ActionChains(self.driver)
        if modifier:
            actions.key_down(Keys.CONTROL).send_keys(name).key_up(Keys.CONTROL)
        else:
            actions.send_keys(self.SELENIUM_KEYS[name])
        actions.perform()

    def select_word(self, selector):
        """Double-clicks the first word of the element: the terminal selects it."""
        element = self.driver.find_element("css selector", selector)
        size = element.size
        ActionChains(self.driver).move_to_element_with_offset(
            element, 12 - size["width"] // 2, 8 - size["height"] // 2).double_click().perform()

    can_paste = True

    def paste(self, text):
        self.evaluate(PASTE % json.dumps(text))

    def click(self, selector):
        self.driver.find_element("css selector", selector).click()

    def evaluate_async(self, expression):
        return self.driver.execute_async_script(
            f"const done = arguments[arguments.length - 1]; ({expression}).then(done);")

    def set_size(self, width, height, touch=False):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": touch})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch})

    def screenshot(self, path):
        self.driver.save_screenshot(path)

    def serving(self):
        """A Chromium that reaches this machine's own server, and nothing
        else: the served page's check."""
        served = Chromium.__new__(Chromium)
        served.driver = offline_chromium(browser_folder("chromium-served"), WATCH_REFUSALS,
                                         reachable=("127.0.0.1",))
        served.wait_in_page()
        return served

    def requests(self):
        return [json.loads(entry["message"])["message"]["params"]["request"]["url"]
                for entry in self.driver.get_log("performance")
                if '"Network.requestWillBeSent"' in entry["message"]]

    def quit(self):
        self.driver.quit()


class Firefox:
    """Debian's firefox-esr through puppeteer-core over WebDriver BiDi
    (firefox_bridge.mjs, with KWADRATOWA_NODE_MODULES's puppeteer-core)."""

    name = "Firefox"
    # Every request, to this machine's too, goes to a proxy that is not there.
    serving = None
    # Its viewport takes a touch screen over BiDi, but its media queries
    # still say "pointer: fine".
    can_emulate_touch = False

    def __init__(self):
        bridge = os.path.join(os.path.dirname(os.path.abspath(__file__)), "firefox_bridge.mjs")
        folder = browser_folder("firefox")
        environment = dict(fresh_environment(folder),
                           KWADRATOWA_FIREFOX_PROFILE=profile_of(folder))
        self.process = subprocess.Popen(["node", bridge], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, env=environment)
        self.call("evaluate", expression="1")  # up and answering

    def call(self, op, **arguments):
        self.process.stdin.write(json.dumps(dict(op=op, **arguments)) + "\n")
        self.process.stdin.flush()
        answer = json.loads(self.process.stdout.readline() or '{"error": "the bridge ended"}')
        if "error" in answer:
            raise AssertionError(f"Firefox: {op}: {answer['error']}")
        return answer["value"]

    def open(self, url):
        self.call("open", url=url, before=WATCH_REFUSALS)

    def evaluate(self, expression):
        return self.call("evaluate", expression=expression)

    def type(self, text):
        self.call("type", text=text)

    def press(self, key):
        _, modifier, name = KEYS[key]
        self.call("press", key=f"{modifier}+{name}" if modifier else name)

    def select_word(self, selector):
        self.call("selectWord", selector=selector)

    # A paste event made by a script carries no data in Firefox, and keys
    # typed over BiDi come too slowly to stand in for a paste: the cases
    # with a paste are left to Chromium.
    can_paste = False

    def click(self, selector):
        self.call("click", selector=selector)

    def evaluate_async(self, expression):
        return self.call("evaluate", expression=expression)

    def set_size(self, width, height, touch=False):
        self.call("viewport", width=width, height=height, touch=touch)

    def screenshot(self, path):
        self.call("screenshot", path=path)

    def requests(self):
        return self.call("requests")

    def quit(self):
        try:
            self.call("quit")
        except AssertionError:
            pass
        self.process.wait(timeout=30)


class WebKit(Chromium):
    """WebKitGTK's MiniBrowser, the engine of Safari, through Selenium and
    Debian's WebKitWebDriver, on a display of its own (tools/browsers.py)."""

    name = "WebKit"
    MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

    def __init__(self):
        self.driver = webkit(browser_folder("webkit"),
                             os.environ.get("KWADRATOWA_MINIBROWSER", self.MINIBROWSER))
        self.driver.set_window_size(1000, 1000)
        self.wait_in_page()

    def open(self, url):
        # No hook runs a script before the page's own: the policy's
        # refusals are read from the console instead, where there is one.
        self.driver.get(url)
        self.driver.execute_script(WATCH_REFUSALS)

    def set_size(self, width, height, touch=False):
        self.driver.set_window_size(width, height)

    def serving(self):
        return self  # its network is not cut off

    def requests(self):
        # The page's own file is no resource entry: any entry is a request.
        return self.evaluate("performance.getEntriesByType('resource').map((entry) => entry.name)")

    can_emulate_touch = False


def page_screen(browser):
    return trimmed(browser.evaluate(TERMINAL_TEXT))


# Resolves, in the page, once the page is as WANTED says, and still is a
# frame and a task later (whatever the page had queued by then, a drawing
# or a teacher's link's next answer, has run); or, past PATIENCE
# milliseconds, to what it is then. WANTED holds any of: the terminal's
# screen (its rows trimmed as trimmed() does), a text that one of its rows
# holds (`shows`), the page's state (body's data-state), what the page's
# program waits for (body's data-waits-for: "line", "key", or null for
# nothing) and a condition of the caller's (`until`: UNTIL, an expression
# that may read the trimmed rows as `screen`, holds). It resolves to those
# fields as the page has them.
SETTLED = """((wanted) => new Promise((resolve) => {
  const look = () => {
    const rows = Array.from(document.querySelectorAll('#terminal .xterm-rows > div'),
                            (row) => row.textContent.replace(/\\u00a0/g, ' ').trimEnd());
    while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
    return {
      screen: rows,
      shows: rows.some((row) => row.includes(wanted.shows)),
      state: document.body.dataset.state,
      waits: document.body.dataset.waitsFor ?? null,
      until: ((screen) => UNTIL)(rows),
    };
  };
  const same = (seen, name) => name === 'shows' || name === 'until'
    ? seen[name] === true : JSON.stringify(seen[name]) === JSON.stringify(wanted[name]);
  const holds = (seen) => Object.keys(wanted).every((name) => same(seen, name));
  const deadline = performance.now() + PATIENCE;
  const poll = () => {
    const seen = look();
    if (!holds(seen)) {
      if (performance.now() < deadline) setTimeout(poll, 10);
      else resolve(seen);
      return;
    }
    requestAnimationFrame(() => setTimeout(() => (holds(look()) ? resolve(look()) : poll()), 0));
  };
  poll();
}))(WANTED)"""


def settled(browser, until=None, **wanted):
    """Waits until the page is as `wanted` says and `until` (an expression
    of `screen`, SETTLED's) holds; returns what the page has then, its
    screen trimmed."""
    if until is not None:
        wanted["until"] = True
    script = (SETTLED.replace("UNTIL", until or "true")
              .replace("PATIENCE", str(PATIENCE_SECONDS * 1000))
              .replace("WANTED", json.dumps(wanted)))
    seen = browser.evaluate_async(script)
    seen["screen"] = trimmed(seen["screen"])
    return seen


def check_settled(seen, wanted, said, failures):
    """Checks that the page `seen` is as `wanted` says, after `said`."""
    if "screen" in wanted:
        check(seen["screen"] == wanted["screen"], f"{said}: the page shows\n"
              f"{show(seen['screen'])}\n  the Linux terminal\n{show(wanted['screen'])}", failures)
    if "state" in wanted:
        check(seen["state"] == wanted["state"],
              f"{said}: the page is {seen['state']!r}, not {wanted['state']!r}", failures)
    if "waits" in wanted:
        check(seen["waits"] == wanted["waits"], f"{said}: the page's program waits for "
              f"{seen['waits']!r}, the native one for {wanted['waits']!r}", failures)


def settle_page(browser, case):
    """Waits until the program waits for its first answer, its prompt drawn."""
    seen = settled(browser, state="running", waits="line", shows=FIRST_PROMPT)
    if not seen["shows"] or seen["waits"] != "line":
        raise AssertionError(f"{case}: the page never came to the first prompt {FIRST_PROMPT!r}"
                             f" ({dialogue.SHOWN_FILE}); it shows {seen!r}")


def press(browser, kind, text):
    if kind == "paste" or (kind == "pause" and len(text) > 1):
        browser.paste(text)
    elif kind in ("key", "pause-key"):
        browser.press(text)
    else:
        browser.type(text)


def wait_for_state(browser, wanted, case):
    seen = settled(browser, state=wanted)
    if seen["state"] != wanted:
        raise AssertionError(f"{case}: the page is {seen['state']!r}, not {wanted!r}")


def check(condition, message, failures):
    if not condition:
        failures.append(message)
        print("FAILED:", message)


def show(lines):
    return "\n".join("    |" + line for line in lines)


def screen_becomes(browser, expected):
    """Waits until the terminal shows `expected`; returns what it shows."""
    return settled(browser, screen=expected)["screen"]


def run_case(browser, native, case, failures, steps=None):
    steps = steps or CASES[case]
    # The Linux terminal's screen after each step, and what its program
    # waits for then, is what the page must come to before the next key: no
    # key is typed ahead of the program unless the case types it so.
    expected, waits, native_status = native.of(steps)
    for number, (kind, text) in enumerate(with_pause(steps)):
        # The first screen: a new run starts clean, with nothing typed before it.
        # Before the pause's key, its program waits for a key: keys typed
        # ahead of the pause did not answer it.
        wanted = {"screen": expected[number], "state": "running", "waits": waits[number]}
        check_settled(settled(browser, **wanted), wanted,
                      f"{case} ({steps!r}), before {kind} {text!r}", failures)
        press(browser, kind, text)
    wanted = {"screen": expected[-1], "state": "ended", "waits": None}
    check_settled(settled(browser, **wanted), wanted, f"{case} ({steps!r}), at the end",
                  failures)
    status = browser.evaluate("document.getElementById('status').textContent")
    button_shown = browser.evaluate("!document.getElementById('again').hidden")
    if native_status is None:
        check(False, f"{case}: the native program still waited after the last step", failures)
        return
    if os.WIFSIGNALED(native_status):
        # Interrupted, and no more: a pupil has no shell to read a code from.
        keys = {2: "Ctrl-C", 3: "Ctrl-\\"}[os.WTERMSIG(native_status)]
        said = f"przerwany skrótem {keys}." in status and "kod" not in status
    else:
        said = f"zakończył działanie (kod zakończenia {os.WEXITSTATUS(native_status)})" in status
    check(said and button_shown,
          f"{case}: at the end the page says {status!r}, button shown: {button_shown}; "
          f"the native run's wait status {native_status}", failures)


def new_run(browser, case):
    """Starts a run with Enter in an ended page."""
    wait_for_state(browser, "ended", case)
    press(browser, "type", "\n")
    wait_for_state(browser, "running", case)


def focus_in_terminal(browser):
    return browser.evaluate(
        "document.getElementById('terminal').contains(document.activeElement)")


def status_text(browser):
    return browser.evaluate("document.getElementById('status').textContent")


def check_own_keys(browser, native, failures):
    """The keys the page keeps for itself: Tab and Ctrl-C with a selection;
    and a new run started at once after the pause's key."""
    case = "the page's own keys"
    first_screen = native.of(CASES["example run"])[0][0]
    # The pause's key and Enter at once: the new run starts on a clean
    # screen, whatever the terminal had still to draw of the last one.
    new_run(browser, case)
    screen_becomes(browser, first_screen)
    browser.type("1 -3 2\n")
    settled(browser, waits="key")
    browser.type(PAUSE_KEY + "\n")
    wait_for_state(browser, "running", case)
    shown = screen_becomes(browser, first_screen)
    check(shown == first_screen,
          f"a run started by Enter right after the pause's key begins with\n{show(shown)}",
          failures)

    # Tab during a run is a key of the line: a digit typed after it shows
    # where the Linux terminal shows it. Esc and then Tab leave the terminal.
    browser.press("tab")
    browser.type(TAB_THEN_A_DIGIT[1][1])
    tabbed = native.of(TAB_THEN_A_DIGIT)[0][-1]
    shown = screen_becomes(browser, tabbed)
    check(shown == tabbed and focus_in_terminal(browser), "Tab during a run left the terminal: "
          f"a digit typed after it shows\n{show(shown)}\n  the Linux terminal\n{show(tabbed)}",
          failures)
    browser.press("escape")
    browser.press("tab")
    check(not focus_in_terminal(browser), "Esc and Tab during a run left the focus in the terminal",
          failures)
    browser.click("#terminal")
    browser.press("ctrl-u")

    # Ctrl-C with text selected copies it and leaves the run alone.
    browser.select_word("#terminal .xterm-screen")
    browser.press("ctrl-c")
    seen = settled(browser, until="window.copied.length > 0")
    copied = browser.evaluate("window.copied")
    check(len(copied) == 1 and copied[0] and FIRST_LINE.startswith(copied[0]),
          f"Ctrl-C on a selection of the first line copied {copied!r}, not a part of "
          f"{FIRST_LINE!r} ({dialogue.SHOWN_FILE})", failures)
    check(seen["state"] == "running", "Ctrl-C with a selection ended the run", failures)
    browser.click("#terminal")  # no selection now
    browser.press("ctrl-c")
    wait_for_state(browser, "ended", case)
    check("przerwany" in status_text(browser),
          f"Ctrl-C without a selection: the page says {status_text(browser)!r}", failures)

    # After the run, Tab leaves the terminal at once, for the button.
    browser.press("tab")
    active = browser.evaluate("document.activeElement.id")
    check(active == "again", f"Tab after the run took the focus to {active!r}, not the button",
          failures)


def check_accessibility(browser, page, failures):
    """axe-core on the page in its start, running, ended and licences-open states."""
    source = os.path.join(os.environ["KWADRATOWA_NODE_MODULES"], "axe-core/axe.min.js")
    with open(source, encoding="utf-8") as script:
        axe = script.read()
    browser.open("file://" + os.path.abspath(page))
    wait_for_state(browser, "running", "axe-core")
    settle_page(browser, "axe-core")
    browser.evaluate("(() => {" + axe + "\n; return 1; })()")
    for name in ("start", "running", "ended", "licences open"):
        if name == "running":
            browser.type("1 -3 ")
        elif name == "ended":
            browser.type("2\n")
            settled(browser, waits="key")
            browser.type(PAUSE_KEY)
            wait_for_state(browser, "ended", "axe-core")
        elif name == "licences open":
            browser.click("details summary")
        found = browser.evaluate_async(AXE)
        print(f"axe-core, {name}: {len(found)} violations")
        check(not found, f"axe-core, {name}: {found}", failures)


# The sizes whose layout is checked: a desktop, a phone upright, the same
# phone with its keyboard open, the narrowest phone.
LAYOUTS = [(1280, 800, False), (390, 844, True), (390, 420, True), (320, 568, True)]


def check_layouts(browser, page, native, failures):
    """At each size, a run of the example: the pause's prompt line whole and
    in view; after the run the button in view; no program line broken."""
    expected = native.of(EXAMPLE_ON_ONE_LINE)[0]
    program_lines = set(expected[-1])
    shots = os.environ.get("KWADRATOWA_SCREENSHOTS")
    for width, height, touch in LAYOUTS:
        size = f"{width}x{height}"
        browser.set_size(width, height, touch)
        # Loaded at that size, as a phone loads it.
        browser.open("file://" + os.path.abspath(page))
        wait_for_state(browser, "running", size)
        settle_page(browser, size)
        browser.type("1 -3 2\n")
        rows = settled(browser, waits="key", shows=PAUSE_PROMPT)["screen"]
        broken = [row for row in rows if row and row not in program_lines]
        check(not broken, f"{size}: lines that the Linux terminal does not show: {broken}", failures)
        prompt_in_view = browser.evaluate("""(() => {
            const rows = [...document.querySelectorAll('#terminal .xterm-rows > div')];
            const row = rows.find((r) => r.textContent.replace(/\\u00a0/g, ' ')
                                          .includes(""" + json.dumps(PAUSE_PROMPT) + """));
            if (!row) return false;
            const box = row.getBoundingClientRect();
            return box.top >= 0 && box.bottom <= window.innerHeight && box.right <= window.innerWidth;
          })()""")
        check(prompt_in_view, f"{size}: the pause's prompt {PAUSE_PROMPT!r} "
              f"({dialogue.SHOWN_FILE}) is not in view", failures)
        hint = browser.evaluate(
            "getComputedStyle(document.querySelector('.touch-hint')).display !== 'none'")
        if browser.can_emulate_touch or not touch:
            check(hint == touch, f"{size}: the tap hint shown: {hint}, on a touch screen: {touch}",
                  failures)
        if shots:
            browser.screenshot(os.path.join(shots, f"{browser.name}-{size}-pause.png"))
        browser.press("enter")
        wait_for_state(browser, "ended", size)
        button_in_view = browser.evaluate("""(() => {
            const box = document.getElementById('again').getBoundingClientRect();
            return box.height > 0 && box.top >= 0 && box.bottom <= window.innerHeight;
          })()""")
        check(button_in_view, f"{size}: after the run the button is not in view", failures)
        if shots:
            browser.screenshot(os.path.join(shots, f"{browser.name}-{size}-ended.png"))
    # A line being typed, then a wider window: the line is shown whole.
    typed = "1.25 -3.5 2.125 7"
    new_run(browser, "a resize")
    settle_page(browser, "a resize")
    browser.type(typed)
    # Its echo drawn, wrapped or not.
    settled(browser, until="screen.join('').replace(/ /g, '').includes("
            f"{json.dumps(typed.replace(' ', ''))})")
    # Touch kept as it was: Firefox loads the page again when it changes.
    browser.set_size(1000, 1000, LAYOUTS[-1][2])
    rows = settled(browser, until=f"screen[screen.length - 1] === {json.dumps(typed)}")["screen"]
    check(rows and rows[-1] == typed,
          f"after a resize the last line shows {rows[-1:]!r}, not the line typed {typed!r}", failures)
    browser.press("ctrl-c")
    wait_for_state(browser, "ended", "a resize")
    browser.set_size(1000, 1000)


# An older browser: no base64 decoder of its own, and no module this size
# compiled or instantiated on its main thread, as Chromium's rule was for all
# but the smallest (its constructors throw a RangeError; here they count
# their refusals).
AN_OLDER_BROWSER = """
delete Uint8Array.fromBase64;
window.mainThreadRefusals = {Module: 0, Instance: 0};
for (const name of ['Module', 'Instance']) {
  WebAssembly[name] = function () {
    window.mainThreadRefusals[name] += 1;
    throw new RangeError('WebAssembly.' + name + ' is disallowed on the main thread');
  };
}
"""


def check_faulty_pages(browser, page, native, failures):
    """Pages built with a fault, and the page in a browser without
    WebAssembly (Chromium's hook only): the page says so, and survives
    where it can."""
    pages = os.environ.get("KWADRATOWA_FAULTY_PAGES")
    if not pages:
        return
    browser.open("file://" + os.path.join(pages, "no-wasm-eval.html"))
    wait_for_state(browser, "failed", "a policy without wasm-unsafe-eval")
    text = status_text(browser)
    # WebAssembly is there, but refused: blocked, not a browser too old.
    check("ma WebAssembly, ale odmówiła" in text and "za stara" not in text,
          f"a policy without wasm-unsafe-eval: the page says {text!r}", failures)
    check(browser.evaluate("document.getElementById('again').hidden"),
          "a policy without wasm-unsafe-eval: the button offers a run that cannot start", failures)

    if isinstance(browser, Chromium) and not isinstance(browser, WebKit):
        browser.open_without_webassembly("file://" + os.path.abspath(page))
        wait_for_state(browser, "failed", "no WebAssembly")
        text = status_text(browser)
        check("jest za stara" in text and "2022" in text and "Safari" not in text,
              f"no WebAssembly: the page says {text!r}", failures)

        case = "an older browser"
        browser.open_with("file://" + os.path.abspath(page), AN_OLDER_BROWSER)
        run_case(browser, native, case, failures, CASES["example run"])
        # Both refused, then made in the background: the module once for
        # all, an instance for the run (and one for the graph).
        refusals = browser.evaluate("window.mainThreadRefusals")
        check(refusals["Module"] == 1 and refusals["Instance"] >= 1,
              f"{case}: the refusals were {refusals}", failures)

    case = "a module that traps"
    browser.open("file://" + os.path.join(pages, "trap.html"))
    wait_for_state(browser, "running", case)
    screen_becomes(browser, [FIRST_PROMPT])
    browser.type("12\n")
    wait_for_state(browser, "ended", case)
    # Its answer was read a byte at a time, each read in the line's mode.
    answered = [dialogue.text("prompt_a") + "12"]
    shown = screen_becomes(browser, answered)
    check(shown == answered, f"{case}: the answer shows as\n{show(shown)}\n  not as the prompt "
          f"of {dialogue.SHOWN_FILE} answered\n{show(answered)}", failures)
    text = status_text(browser)
    check("błędu" in text and "od nowa" in text, f"{case}: the page says {text!r}", failures)
    check(not browser.evaluate("document.getElementById('again').hidden"),
          f"{case}: no button for a new run", failures)
    browser.type("\n")
    wait_for_state(browser, "running", case)
    shown = screen_becomes(browser, [FIRST_PROMPT])
    check(shown == [FIRST_PROMPT], f"{case}: the new run shows\n{show(shown)}\n  not the prompt "
          f"of {dialogue.SHOWN_FILE}\n{show([FIRST_PROMPT])}", failures)


# A teacher's link: the hash the page is opened with; the answers it types,
# as the keyboard would, each after its prompt (the screen is the Linux
# terminal's after those lines); whether the page says the link gave an
# answer it would not type. The parts' table under Node.js holds many more
# values; these are the ones a browser could get wrong (markup, a line break).
LONGEST = "1" * 48
LINK_CASES = [
    ("#a=1&b=-3&c=2", ["1", "-3", "2"], False),
    ("#a=1", ["1"], False),
    ("#a=1,5", ["1,5"], False),
    ("#a=" + LONGEST, [LONGEST], False),
    ("#a=" + LONGEST + "1", [], True),
    ("#a=<img src=x onerror=alert(1)>", [], True),
    ("#a=%0A", [], True),
    ("#a=1%0D%0A2", [], True),
    ("#a=1&b=%03", ["1"], True),
]


def open_fresh(browser, url):
    """Loads `url` anew: only the hash differs from the page before, which
    a browser would take as a move within the same document."""
    browser.open("about:blank")
    browser.open(url)


def link_run(browser, native, url, answers, case, failures):
    """The page at `url` types `answers`; then the pupil's keyboard ends the
    run. Returns the link the page offers for it (None if none)."""
    steps = link_steps(answers)
    expected, waits, _ = native.of(steps)
    open_fresh(browser, url)
    wait_for_state(browser, "running", case)
    # Settled: a link that typed one answer more would have typed it by
    # then (the page types the next a task after its program waits).
    wanted = {"screen": expected[len(answers)], "waits": waits[len(answers)]}
    check_settled(settled(browser, **wanted), wanted,
                  f"{case}: the page typed {answers!r}, and", failures)
    for number in range(len(answers), len(steps)):
        browser.type(steps[number][1])
        wanted = {"screen": expected[number + 1], "waits": waits[number + 1]}
        check_settled(settled(browser, **wanted), wanted,
                      f"{case}: then {steps[number][1]!r} typed by hand", failures)
    # The notes beside the terminal come a frame and a task after its text
    # (run_notes.js), settled() a frame and a task after that text is drawn.
    link = browser.evaluate("document.getElementById('share').hidden ? null : "
                            "document.getElementById('share-link').href")
    browser.type(PAUSE_KEY)
    wait_for_state(browser, "ended", case)
    return link


def check_teacher_link(browser, page, native, failures):
    """A teacher's link: from the file, hostile values included, and served
    over http; the link the page offers for a run; a new run starts clean."""
    base = "file://" + os.path.abspath(page)
    for hash_, answers, refused in LINK_CASES:
        case = f"the link {hash_!r}"
        link_run(browser, native, base + hash_, answers, case, failures)
        note = browser.evaluate("document.getElementById('note').textContent")
        check(("strona nie wpisze" in note) == refused,
              f"{case}: the note beside the terminal says {note!r}", failures)
        marked = browser.evaluate("document.querySelectorAll('#terminal img, #terminal b').length")
        check(marked == 0, f"{case}: the link's value became markup in the terminal", failures)
        comma = "z kropką, np. 1.5 zamiast 1,5" in note
        check(comma == ("," in "".join(answers)),
              f"{case}: the comma hint shown: {comma}, the note {note!r}", failures)
    case = "the link of a run"
    link = link_run(browser, native, base, [], case, failures)
    check(link == base + "#a=1&b=-3&c=2", f"{case}: the page offers {link!r}", failures)
    if link:
        link_run(browser, native, link, ["1", "-3", "2"], f"{case} {link!r}", failures)
        new_run(browser, case)
        first = native.of(EXAMPLE_ON_ONE_LINE)[0][0]
        shown = settled(browser, screen=first, waits="line")["screen"]
        check(shown == first, f"{case}: the new run after the link's shows\n{show(shown)}",
              failures)
        browser.press("ctrl-c")
        wait_for_state(browser, "ended", case)
    served_link(browser, page, native, failures)


def served_link(browser, page, native, failures):
    """The same link from a page served over http on this machine."""
    if browser.serving is None:
        print(f"{browser.name}: the served link is not checked (no server reachable)")
        return
    import functools
    import http.server
    import threading
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=os.path.dirname(os.path.abspath(page)))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    served = browser.serving()
    try:
        url = f"http://127.0.0.1:{server.server_port}/{os.path.basename(page)}#a=1&b=-3&c=2"
        link = link_run(served, native, url, ["1", "-3", "2"], "the served link", failures)
        check(link == url, f"the served link: the page offers {link!r}", failures)
    finally:
        if served is not browser:
            served.quit()
        server.shutdown()


# The checks beyond the table, by the names that select them.
CHECKS = ("own keys", "layouts", "axe-core", "faulty pages", "teacher's link")


def run_in_page(browser, page, checks, checks_called, passed):
    """Opens `page` in `browser`, waits for its run to start and calls
    checks(failures); the browser quits whatever happens. Exits with 1 when
    a check failed, saying how many of the `checks_called`; else says
    `passed`."""
    failures = []
    try:
        browser.open("file://" + os.path.abspath(page))
        wait_for_state(browser, "running", "the page's load")
        checks(failures)
    finally:
        browser.quit()
    if failures:
        print(f"{browser.name}: {len(failures)} of the {checks_called} failed")
        sys.exit(1)
    print(f"{browser.name}: {passed}")


def main():
    browser_name, page = sys.argv[1], sys.argv[2]
    native = Screens(os.environ["KWADRATOWA_NATIVE_SCREENS"])
    browser = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}[browser_name]()
    named = sys.argv[3:]
    cases = [case for case in named if case in CASES] if named else [
        case for case, steps in CASES.items()
        if browser.can_paste or all(kind not in ("paste", "pause") for kind, _ in steps)]
    checks = [check for check in CHECKS if not named or check in named]

    def page_checks(failures):
        settle_page(browser, "the page's load")
        focused = browser.evaluate(
            "document.getElementById('terminal').contains(document.activeElement)")
        check(focused, "the keyboard focus is not on the terminal after the load", failures)
        check(browser.evaluate("document.documentElement.lang") == "pl",
              "the page is not marked Polish", failures)
        policy = browser.evaluate(
            "document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
        check(policy.startswith("default-src 'none';"),
              f"the page's Content-Security-Policy does not forbid everything first: {policy}",
              failures)
        # Every case after the first is a new run in the same page, started
        # with Enter or, every other time, with the button.
        for number, case in enumerate(cases):
            if number > 0:
                if number % 2:
                    press(browser, "type", "\n")
                else:
                    browser.click("#again")
            print(f"case: {case}")
            run_case(browser, native, case, failures)
        if "own keys" in checks:
            print("the page's own keys")
            if not cases:
                run_case(browser, native, "example run", failures)
            check_own_keys(browser, native, failures)
        if "layouts" in checks:
            print("layouts")
            check_layouts(browser, page, native, failures)

        # The page's own file, and what the browser makes from inline data.
        requests = [url for url in browser.requests()
                    if not url.startswith(("file://", "data:", "blob:"))]
        check(not requests, f"the page asked the network for something: {requests[:3]}", failures)
        refusals = browser.evaluate("window.refusals")
        check(not refusals, f"the Content-Security-Policy refused: {refusals}", failures)
        if "axe-core" in checks:
            print("axe-core")
            check_accessibility(browser, page, failures)
        if "faulty pages" in checks:
            print("pages built with a fault")
            check_faulty_pages(browser, page, native, failures)
        if "teacher's link" in checks:
            print("a teacher's link")
            check_teacher_link(browser, page, native, failures)

    run_in_page(browser, page, page_checks, "checks",
                f"{len(cases)} cases, each the same on the page as on a Linux terminal")


if __name__ == "__main__":
    main()
