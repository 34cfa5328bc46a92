"""The web page in a real browser, typed into as a user types.

Opens the built page from file:// in headless Chromium (driven by Selenium
and Debian's chromedriver) with the network cut off, types each case of the
table below, presses a key at the pause, and holds the terminal's text, as
the page's DOM shows it, against the screen of a Linux terminal on which the
native program got the same keys: a pseudo-terminal in its default
(canonical, echoing) mode, whose output a small screen model of this file
turns into lines. Then checks the ended state, a second run in the same page,
that the page asked for nothing over the network, and that its
Content-Security-Policy refused nothing.

    /usr/bin/python3 browser_test.py PAGE NATIVE_PROGRAM [CASE...]
"""

import os
import pty
import select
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
    the pause's key: before the first key, and at the end."""
    child, terminal = pty.fork()
    if child == 0:
        os.execv(program, [program])
    seen = bytearray()
    settle_terminal(terminal, seen)
    first = screen_lines(seen.decode())
    for kind, text in with_pause(steps):
        if kind == "key":
            os.write(terminal, TERMINAL_BYTES[text])
        else:
            # A terminal sends Enter as a carriage return; the line
            # discipline turns it into "\n".
            os.write(terminal, text.replace("\n", "\r").encode())
        if kind != "pause":
            settle_terminal(terminal, seen)
    while settle_terminal(terminal, seen):
        pass
    os.waitpid(child, 0)
    return first, screen_lines(seen.decode())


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


# ---- The page in Chromium -------------------------------------------------------

def open_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--window-size=1000,1000",
                     # No name resolves: nothing could reach a server.
                     "--host-resolver-rules=MAP * ~NOTFOUND"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    service = Service(executable_path="/usr/bin/chromedriver")
    driver = webdriver.Chrome(options=options, service=service)
    # Offline from before the page is opened: any request would fail.
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    return driver


TERMINAL_TEXT = """
return Array.from(document.querySelectorAll('#terminal .xterm-rows > div'),
                  (row) => row.textContent.replace(/\\u00a0/g, ' '));
"""

PASTE = """
const data = new DataTransfer();
data.setData('text/plain', arguments[0]);
document.activeElement.dispatchEvent(
    new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
"""


def page_screen(driver):
    return trimmed(driver.execute_script(TERMINAL_TEXT))


def settle_page(driver, case):
    """Waits until the terminal's text has not changed for a while."""
    deadline = time.monotonic() + PATIENCE_SECONDS
    last = page_screen(driver)
    while time.monotonic() < deadline:
        time.sleep(SETTLE_SECONDS)
        now = page_screen(driver)
        if now == last:
            return now
        last = now
    raise AssertionError(f"{case}: the page never settled")


def press(driver, kind, text):
    if kind in ("paste", "pause"):
        driver.execute_script(PASTE, text)
    elif kind == "key" and text == "ctrl-d":
        ActionChains(driver).key_down(Keys.CONTROL).send_keys("d").key_up(Keys.CONTROL).perform()
    elif kind == "key" and text == "backspace":
        ActionChains(driver).send_keys(Keys.BACKSPACE).perform()
    else:
        ActionChains(driver).send_keys(text.replace("\n", Keys.ENTER)).perform()


def state(driver):
    return driver.execute_script("return document.body.dataset.state")


def wait_for_state(driver, wanted, case):
    deadline = time.monotonic() + PATIENCE_SECONDS
    while state(driver) != wanted:
        if time.monotonic() > deadline:
            raise AssertionError(f"{case}: the page is {state(driver)!r}, not {wanted!r}")
        time.sleep(0.05)


def check(condition, message, failures):
    if not condition:
        failures.append(message)
        print("FAILED:", message)


def show(lines):
    return "\n".join("    |" + line for line in lines)


def run_case(driver, program, case, failures):
    steps = CASES[case]
    expected_first, expected = native_screens(program, steps)
    wait_for_state(driver, "running", case)
    shown_first = settle_page(driver, case)
    # A new run starts on a clean screen, with nothing typed before it.
    check(shown_first == expected_first,
          f"{case}: the run starts with\n{show(shown_first)}\n  not\n{show(expected_first)}",
          failures)
    for kind, text in with_pause(steps):
        if kind == "pause":
            # Keys typed ahead of the pause do not answer it: it waits.
            check(state(driver) == "running",
                  f"{case}: the run ended before the pause's key", failures)
        press(driver, kind, text)
        if kind != "pause":
            settle_page(driver, case)
    wait_for_state(driver, "ended", case)
    shown = settle_page(driver, case)
    check(shown == expected,
          f"{case} ({steps!r}): the page shows\n{show(shown)}\n  the Linux terminal\n{show(expected)}",
          failures)
    status = driver.find_element("id", "status").text
    button = driver.find_element("id", "again")
    check("zakończył" in status and button.is_displayed(),
          f"{case}: after the pause's key the page says {status!r}, button shown: "
          f"{button.is_displayed()}", failures)


def main():
    page, program = sys.argv[1], sys.argv[2]
    cases = sys.argv[3:] or list(CASES)
    failures = []
    driver = open_browser()
    try:
        driver.get("file://" + os.path.abspath(page))
        wait_for_state(driver, "running", "the page's load")
        settle_page(driver, "the page's load")
        focused = driver.execute_script(
            "return document.getElementById('terminal').contains(document.activeElement)")
        check(focused, "the keyboard focus is not on the terminal after the load", failures)
        check(driver.execute_script("return document.documentElement.lang") == "pl",
              "the page is not marked Polish", failures)
        # Every case after the first is a new run in the same page, started
        # with Enter or, every other time, with the button.
        for number, case in enumerate(cases):
            if number > 0:
                if number % 2:
                    press(driver, "type", "\n")
                else:
                    driver.find_element("id", "again").click()
            print(f"case: {case}")
            run_case(driver, program, case, failures)

        requests = [entry for entry in driver.get_log("performance")
                    if '"Network.requestWillBeSent"' in entry["message"]
                    and "file://" not in entry["message"]]
        check(not requests, f"the page asked the network for something: {requests[:3]}", failures)
        refusals = [entry["message"] for entry in driver.get_log("browser")
                    if "Content Security Policy" in entry["message"]]
        check(not refusals, f"the Content-Security-Policy refused: {refusals}", failures)
    finally:
        driver.quit()
    if failures:
        print(f"{len(failures)} of the checks failed")
        sys.exit(1)
    print(f"{len(cases)} cases, each the same on the page as on a Linux terminal")


if __name__ == "__main__":
    main()
