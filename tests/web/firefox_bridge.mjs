// Drives headless Firefox (Debian's firefox-esr) for browser_test.py over
// WebDriver BiDi with puppeteer-core, which needs no driver of its own.
// Firefox runs with this process's environment, whose HOME the test makes
// (tools/browsers.py), and the profile KWADRATOWA_FIREFOX_PROFILE names,
// empty: never the home or the temporary folder of whoever runs the test.
// Reads one command a line on standard input, as JSON, and answers each
// with one line of JSON: {"value": ...} or {"error": "..."}.
//
//   {"op": "open", "url": ..., "before": ...}  runs `before` in the page
//                                      before its own scripts, then opens it
//   {"op": "evaluate", "expression": ...}
//   {"op": "type", "text": ...}       keys; "\n" is Enter
//   {"op": "press", "key": ...}       a key's name ("Backspace", "F1"), or
//                                      "Control+" and a letter
//   {"op": "selectWord", "selector": ...}  selects the start of the element's first line
//   {"op": "click", "selector": ...}
//   {"op": "viewport", "width": ..., "height": ..., "touch": ...}
//   {"op": "screenshot", "path": ...}
//   {"op": "requests"}                 every URL the page asked for
//   {"op": "quit"}
import { createRequire } from 'node:module';
import { createInterface } from 'node:readline';

// From the node_modules that KWADRATOWA_NODE_MODULES names (the test's npm
// tree in the build); an ES module finds nothing through NODE_PATH.
const require = createRequire(`${process.env.KWADRATOWA_NODE_MODULES}/`);
const puppeteer = require('puppeteer-core');

const browser = await puppeteer.launch({
  browser: 'firefox',
  executablePath: process.env.KWADRATOWA_FIREFOX || '/usr/bin/firefox-esr',
  headless: true,
  userDataDir: process.env.KWADRATOWA_FIREFOX_PROFILE,
  extraPrefsFirefox: {
    // Every request over the network goes to a proxy that is not there.
    'network.proxy.type': 1,
    'network.proxy.http': '127.0.0.1',
    'network.proxy.http_port': 9,
    'network.proxy.ssl': '127.0.0.1',
    'network.proxy.ssl_port': 9,
    'network.proxy.allow_hijacking_localhost': true,
  },
});
const page = await browser.newPage();
await page.setViewport({ width: 1000, height: 1000 });
const requests = [];
page.on('request', (request) => requests.push(request.url()));

async function perform(command) {
  switch (command.op) {
    case 'open':
      if (command.before) await page.evaluateOnNewDocument(command.before);
      await page.goto(command.url);
      return null;
    case 'evaluate':
      return page.evaluate(command.expression);
    case 'type':
      for (const key of command.text) {
        if (key === '\n') await page.keyboard.press('Enter');
        else await page.keyboard.type(key);
      }
      return null;
    case 'press':
      if (command.key.startsWith('Control+')) {
        await page.keyboard.down('Control');
        await page.keyboard.press(command.key.slice('Control+'.length));
        await page.keyboard.up('Control');
      } else {
        await page.keyboard.press(command.key);
      }
      return null;
    case 'selectWord': {
      // A drag over the start of the first line: a double click made over
      // WebDriver BiDi selects nothing in the terminal.
      const box = await (await page.$(command.selector)).boundingBox();
      await page.mouse.move(box.x + 2, box.y + 8);
      await page.mouse.down();
      await page.mouse.move(box.x + 40, box.y + 8, { steps: 5 });
      await page.mouse.up();
      return null;
    }
    case 'click':
      await page.click(command.selector);
      return null;
    case 'viewport':
      await page.setViewport({
        width: command.width,
        height: command.height,
        hasTouch: Boolean(command.touch),
        isMobile: Boolean(command.touch),
      });
      return null;
    case 'screenshot':
      await page.screenshot({ path: command.path });
      return null;
    case 'requests':
      return requests;
    case 'quit':
      await browser.close();
      process.exit(0);
  }
  throw new Error(`unknown command ${command.op}`);
}

for await (const line of createInterface({ input: process.stdin })) {
  let answer;
  try {
    answer = { value: (await perform(JSON.parse(line))) ?? null };
  } catch (error) {
    answer = { error: String(error) };
  }
  process.stdout.write(`${JSON.stringify(answer)}\n`);
}
await browser.close();
