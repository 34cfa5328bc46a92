"""The browsers that open the web page, as its browser tests and its
benchmark (bench/page.py) both start them.

offline_chromium() starts Debian's chromium, headless, through Selenium and
Debian's chromedriver, with the network cut off from before any page is
opened (any request fails, and no name resolves), its requests logged, and
the given scripts run in every page before the page's own. Only the
addresses in `reachable` (this machine's own server, for a served page's
check) escape the cut.
"""

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def offline_chromium(*scripts_before_pages, reachable=()):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    rules = ", ".join(["MAP * ~NOTFOUND"] + [f"EXCLUDE {address}" for address in reachable])
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--window-size=1000,1000",
                     f"--host-resolver-rules={rules}"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    driver = webdriver.Chrome(options=options,
                              service=Service(executable_path="/usr/bin/chromedriver"))
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": not reachable, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    for script in scripts_before_pages:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})
    return driver
