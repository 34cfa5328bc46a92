"""The web page in a real browser, typed into as a user types.

Opens the built page from file:// in headless Chromium or Firefox with the
network cut off, types each case of the
table below, presses a key at the pause, and holds the terminal's text, as
the page's DOM shows it, against the screen of a Linux terminal on which the
native program got the same keys: a pseudo-terminal in its default
(canonical, echoing) mode, whose output a small screen model of this file
turns into lines. Then checks the ended state, a second run in the same page,
that the page asked for nothing over the network, and that its
Content-Security-Policy refused nothing.

    /usr/bin/python3 browser_test.py chromium|firefox PAGE NATIVE_PROGRAM [CASE...]

Chromium is driven by Selenium and Debian's chromedriver; Firefox by
puppeteer-core over WebDriver BiDi (firefox_bridge.mjs; KWADRATOWA_NODE_MODULES names
the node_modules it is in).
"""

import os
import pty
import json
import select
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

# ---- The cases -----------------------------------------------------------------

# Each step is (kind, text): "type" types the text key by key ("\n" is
# Enter), "paste" pastes it at once, "key" presses ctrl-d or backspace.
# The pause's key follows the last step of every case: PAUSE_KEY typed, or
# what a last step of kind "pause" pastes.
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
}

PAUSE_KEY = "x"
SETTLE_SECONDS = 0.4  # no change for this long: the program waits for keys
PATIENCE_SECONDS = 20  # no settling within this long: a failure

# ---- The native program on a Linux terminal -------------------------------------

TERMINAL_BYTES = {"ctrl-d": b"\x04", "backspace": b"\x7f"}


def settle_terminal(terminal, seen):
    """Reads what the program writes until it has been quiet for a while."""
    deadline = time.monotonic() + PATIENCE_SECONDS
    while time.monotonic() < deadline:
        ready, _, _ = select.select([terminal], [], [], SETTLE_SECONDS)
        if not ready:
            return True
        try:
            chunk = os.read(terminal, 4096)
        except OSError:  # the program ended and closed its side
            return False
        if not chunk:
            return False
        seen.extend(chunk)
    raise AssertionError("the native program never settled")


def with_pause(steps):
    """`steps`, ending in the pause's key."""
    if steps and steps[-1][0] == "pause":
        return steps
    return steps + [("pause", PAUSE_KEY)]


def native_screens(program, steps):
    """The screens of a Linux terminal on which the program got `steps` and
    the pause's key: before the first key, after each step, and at the end."""
    child, terminal = pty.fork()
    if child == 0:
        os.execv(program, [program])
    seen = bytearray()
    settle_terminal(terminal, seen)
    screens = [screen_lines(seen.decode())]
    for kind, text in with_pause(steps):
        if kind == "key":
            os.write(terminal, TERMINAL_BYTES[text])
        else:
            # A terminal sends Enter as a carriage return; the line
            # discipline turns it into "\n".
            os.write(terminal, text.replace("\n", "\r").encode())
        if kind != "pause":
            settle_terminal(terminal, seen)
            screens.append(screen_lines(seen.decode()))
    while settle_terminal(terminal, seen):
        pass
    os.waitpid(child, 0)
    screens.append(screen_lines(seen.decode()))
    return screens


def screen_lines(stream):
    """The lines a terminal shows for `stream`: a cursor that overwrites,
    moves back on "\\b", to the line's start on "\\r", down on "\\n"."""
    lines = [[]]
    column = 0
    for ch in stream:
        row = lines[-1]
        if ch == "\n":
            lines.append([])
            column = 0
        elif ch == "\r":
            column = 0
        elif ch == "\b":
            column = max(0, column - 1)
        else:
            if column < len(row):
                row[column] = ch
            else:
                row.append(ch)
            column += 1
    return trimmed(["".join(row) for row in lines])


def trimmed(lines):
    lines = [line.rstrip() for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return lines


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

# Refusals of the Content-Security-Policy, recorded from before the page's
# own scripts run.
WATCH_REFUSALS = """window.refusals = [];
document.addEventListener('securitypolicyviolation',
    (event) => window.refusals.push(event.violatedDirective + ' ' + event.blockedURI));"""


class Chromium:
    """Debian's chromium through Selenium and chromedriver."""

    name = "Chromium"

    def __init__(self):
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--window-size=1000,1000",
                         # No name resolves: nothing could reach a server.
                         "--host-resolver-rules=MAP * ~NOTFOUND"):
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        service = Service(executable_path="/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(options=options, service=service)
        # Offline from before the page is opened: any request would fail.
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": WATCH_REFUSALS})

    def open(self, url):
        self.driver.get(url)

    def evaluate(self, expression):
        return self.driver.execute_script("return " + expression)

    def type(self, text):
        ActionChains(self.driver).send_keys(text.replace("\n", Keys.ENTER)).perform()

    def press(self, key):
        if key == "ctrl-d":
            ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("d").key_up(
                Keys.CONTROL).perform()
        else:
            ActionChains(self.driver).send_keys(Keys.BACKSPACE).perform()

    can_paste = True

    def paste(self, text):
        self.evaluate(PASTE % json.dumps(text))

    def click(self, selector):
        self.driver.find_element("css selector", selector).click()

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

    def __init__(self):
        bridge = os.path.join(os.path.dirname(os.path.abspath(__file__)), "firefox_bridge.mjs")
        self.process = subprocess.Popen(["node", bridge], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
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
        self.call("press", key="Control+d" if key == "ctrl-d" else "Backspace")

    # A paste event made by a script carries no data in Firefox, and keys
    # typed over BiDi come too slowly to stand in for a paste: the cases
    # with a paste are left to Chromium.
    can_paste = False

    def click(self, selector):
        self.call("click", selector=selector)

    def requests(self):
        return self.call("requests")

    def quit(self):
        try:
            self.call("quit")
        except AssertionError:
            pass
        self.process.wait(timeout=30)


def page_screen(browser):
    return trimmed(browser.evaluate(TERMINAL_TEXT))


def settle_page(browser, case):
    """Waits until the terminal's text has not changed for a while."""
    deadline = time.monotonic() + PATIENCE_SECONDS
    last = page_screen(browser)
    while time.monotonic() < deadline:
        time.sleep(SETTLE_SECONDS)
        now = page_screen(browser)
        if now == last:
            return now
        last = now
    raise AssertionError(f"{case}: the page never settled")


def press(browser, kind, text):
    if kind == "paste" or (kind == "pause" and len(text) > 1):
        browser.paste(text)
    elif kind == "key":
        browser.press(text)
    else:
        browser.type(text)


def state(browser):
    return browser.evaluate("document.body.dataset.state")


def wait_for_state(browser, wanted, case):
    deadline = time.monotonic() + PATIENCE_SECONDS
    while state(browser) != wanted:
        if time.monotonic() > deadline:
            raise AssertionError(f"{case}: the page is {state(browser)!r}, not {wanted!r}")
        time.sleep(0.05)


def check(condition, message, failures):
    if not condition:
        failures.append(message)
        print("FAILED:", message)


def show(lines):
    return "\n".join("    |" + line for line in lines)


def screen_becomes(browser, expected):
    """Waits until the terminal shows `expected`; returns what it shows."""
    deadline = time.monotonic() + PATIENCE_SECONDS
    shown = page_screen(browser)
    while shown != expected and time.monotonic() < deadline:
        time.sleep(0.05)
        shown = page_screen(browser)
    return shown


def run_case(browser, program, case, failures):
    steps = CASES[case]
    # The Linux terminal's screen after each step is what the page must come
    # to show before the next key: no key is typed ahead of the program
    # unless the case types it so.
    expected = native_screens(program, steps)
    wait_for_state(browser, "running", case)
    for number, (kind, text) in enumerate(with_pause(steps)):
        # The first screen: a new run starts clean, with nothing typed before it.
        shown = screen_becomes(browser, expected[number])
        check(shown == expected[number],
              f"{case} ({steps!r}), before {kind} {text!r}: the page shows\n{show(shown)}\n"
              f"  the Linux terminal\n{show(expected[number])}", failures)
        if kind == "pause":
            # Keys typed ahead of the pause do not answer it: it waits.
            time.sleep(SETTLE_SECONDS)
            check(state(browser) == "running",
                  f"{case}: the run ended before the pause's key", failures)
        press(browser, kind, text)
    wait_for_state(browser, "ended", case)
    shown = screen_becomes(browser, expected[-1])
    check(shown == expected[-1],
          f"{case} ({steps!r}), at the end: the page shows\n{show(shown)}\n"
          f"  the Linux terminal\n{show(expected[-1])}", failures)
    status = browser.evaluate("document.getElementById('status').textContent")
    button_shown = browser.evaluate("!document.getElementById('again').hidden")
    check("zakończył" in status and button_shown,
          f"{case}: after the pause's key the page says {status!r}, button shown: "
          f"{button_shown}", failures)


def main():
    browser_name, page, program = sys.argv[1], sys.argv[2], sys.argv[3]
    failures = []
    browser = {"chromium": Chromium, "firefox": Firefox}[browser_name]()
    cases = sys.argv[4:] or [case for case, steps in CASES.items()
                             if browser.can_paste or all(kind not in ("paste", "pause")
                                                         for kind, _ in steps)]
    try:
        browser.open("file://" + os.path.abspath(page))
        wait_for_state(browser, "running", "the page's load")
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
            run_case(browser, program, case, failures)

        # The page's own file, and what the browser makes from inline data.
        requests = [url for url in browser.requests()
                    if not url.startswith(("file://", "data:", "blob:"))]
        check(not requests, f"the page asked the network for something: {requests[:3]}", failures)
        refusals = browser.evaluate("window.refusals")
        check(not refusals, f"the Content-Security-Policy refused: {refusals}", failures)
    finally:
        browser.quit()
    if failures:
        print(f"{browser.name}: {len(failures)} of the checks failed")
        sys.exit(1)
    print(f"{browser.name}: {len(cases)} cases, each the same on the page as on a Linux terminal")


if __name__ == "__main__":
    main()
