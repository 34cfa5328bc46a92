"""The browsers that open the web page, as its browser tests and its
benchmark (bench/page.py) both start them, each in a folder of its own.

A browser started here never sees the home of whoever starts it: its
folder (`folder`, in the build tree; a test gets its own from CTest in
KWADRATOWA_BROWSER_HOME) holds the HOME and XDG folders it runs with and
its profile, made empty at each start. So the tests of several browsers,
and two instances of one, run at once without sharing a profile; and a
browser started as root starts all the same where HOME belongs to another
user, as in a CI container (root, with a HOME owned by the runner's uid),
where Firefox refuses to start as root in another user's home and the
others would leave files of root's in it. Each takes a free port of its
own (the drivers' and the browsers' own debugging ports are chosen by
the system), and WebKit, the one that needs a display, a display of its
own: an Xvfb that picks a free display number itself (-displayfd), so
that two at once cannot take the same one, and lets in only the clients
that hold its cookie.

browser_folder(name)  the folder of the browser called `name`: under
                      KWADRATOWA_BROWSER_HOME if set, else in a
                      temporary folder removed at exit
fresh_environment(folder)
                      the environment a browser runs with: HOME, the XDG
                      folders and its runtime folder inside `folder`, which
                      it empties first; profile_of(folder) is its profile
offline_chromium(folder, *scripts, reachable=())
                      Debian's chromium, headless, through Selenium and
                      Debian's chromedriver, with the network cut off from
                      before any page is opened (any request fails, and no
                      name resolves), its requests logged, and the given
                      scripts run in every page before the page's own. Only
                      the addresses in `reachable` (this machine's own
                      server, for a served page's check) escape the cut.
webkit(folder, binary)
                      WebKitGTK's MiniBrowser (`binary`) through Selenium and
                      Debian's WebKitWebDriver, on a display of its own;
                      quit() ends the display too.
"""

import atexit
import os
import secrets
import shutil
import struct
import subprocess
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.webkitgtk.service import Service as WebKitService


def browser_folder(name):
    top = os.environ.get("KWADRATOWA_BROWSER_HOME")
    if not top:
        top = tempfile.mkdtemp(prefix="kwadratowa-browsers-")
        atexit.register(shutil.rmtree, top, ignore_errors=True)
    return os.path.join(top, name)


def fresh_environment(folder):
    """The environment of a browser in `folder`, emptied first."""
    shutil.rmtree(folder, ignore_errors=True)
    home = os.path.join(folder, "home")
    runtime = os.path.join(folder, "runtime")
    for path in (home, runtime, profile_of(folder)):
        os.makedirs(path, mode=0o700)
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                XDG_CACHE_HOME=os.path.join(home, ".cache"),
                XDG_DATA_HOME=os.path.join(home, ".local/share"),
                XDG_STATE_HOME=os.path.join(home, ".local/state"), XDG_RUNTIME_DIR=runtime)


def profile_of(folder):
    return os.path.join(folder, "profile")


def offline_chromium(folder, *scripts_before_pages, reachable=()):
    browser_environment = fresh_environment(folder)
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    rules = ", ".join(["MAP * ~NOTFOUND"] + [f"EXCLUDE {address}" for address in reachable])
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--window-size=1000,1000", f"--user-data-dir={profile_of(folder)}",
                     f"--host-resolver-rules={rules}"):
        options.add_argument(argument)
    # A new profile opens the new tab page, which loads resources of its own:
    # this one opens an empty page, as chromedriver's own profile does.
    options.add_experimental_option(
        "prefs", {"session": {"restore_on_startup": 4, "startup_urls": ["data:,"]}})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    driver = webdriver.Chrome(options=options, service=Service(
        executable_path="/usr/bin/chromedriver", env=browser_environment))
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": not reachable, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    for script in scripts_before_pages:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})
    return driver


class Display:
    """An Xvfb of its own, on the display number it chose itself, that only
    a client holding its cookie (in the file `authority`) may use, as
    xvfb-run's."""

    def __init__(self, authority):
        # One entry of the X authority file's format (Xau): family, address,
        # display number, protocol and cookie, each but the first a 16-bit
        # length and its bytes. FamilyWild and no number: it stands for any
        # display, which the server takes and the client finds whatever the
        # number chosen.
        entry = struct.pack(">H", 0xFFFF)
        for field in (b"", b"", b"MIT-MAGIC-COOKIE-1", secrets.token_bytes(16)):
            entry += struct.pack(">H", len(field)) + field
        with open(os.open(authority, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "wb") as out:
            out.write(entry)
        chosen, told = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(told), "-auth", authority, "-nolisten", "tcp",
             "-screen", "0", "1280x1024x24"],
            pass_fds=(told,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(told)
        with os.fdopen(chosen) as number:
            self.name = ":" + number.readline().strip()  # written once it takes connections
        if self.name == ":":
            raise RuntimeError(f"Xvfb ended with {self.server.wait()} before it chose a display")

    def end(self):
        self.server.terminate()
        self.server.wait()


class _WebKitOnItsDisplay(webdriver.Remote):
    """WebKitWebDriver's session; quit() also stops the driver and the display."""

    def __init__(self, service, display, options):
        self._service, self._display = service, display
        super().__init__(command_executor=service.service_url, options=options)

    def quit(self):
        try:
            super().quit()
        finally:
            self._service.stop()
            self._display.end()


def webkit(folder, binary):
    from selenium.webdriver.webkitgtk.options import Options
    browser_environment = fresh_environment(folder)
    authority = os.path.join(browser_environment["XDG_RUNTIME_DIR"], "Xauthority")
    display = Display(authority)
    browser_environment.update(DISPLAY=display.name, XAUTHORITY=authority)
    options = Options()
    options.binary_location = binary
    options.add_argument("--automation")
    service = WebKitService("/usr/bin/WebKitWebDriver", env=browser_environment)
    try:
        service.start()
        return _WebKitOnItsDisplay(service, display, options)
    except BaseException:
        service.stop()
        display.end()
        raise
