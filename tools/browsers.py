"""The browsers that open the web page, as its browser tests and its
benchmark (bench/page.py) both start them.

offline_chromium() starts Debian's chromium, headless, through Selenium and
Debian's chromedriver, with the network cut off from before any page is
opened (any request fails, and no name resolves), its requests logged, and
the given scripts run in every page before the page's own.
"""

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def offline_chromium(*scripts_before_pages):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--window-size=1000,1000",
                     "--host-resolver-rules=MAP * ~NOTFOUND"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    driver = webdriver.Chrome(options=options,
                              service=Service(executable_path="/usr/bin/chromedriver"))
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    for script in scripts_before_pages:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})
    return driver
