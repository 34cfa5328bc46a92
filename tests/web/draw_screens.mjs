// Draws what a program wrote to a terminal with the page's own terminal,
// xterm.js, without a browser (@xterm/headless): the browser tests' picture
// of the Linux terminal's screen.
//
//   node draw_screens.mjs COLUMNS < streams.json > screens.json
//
// Reads a JSON list of byte streams (each in base64, as a pseudo-terminal
// gave them) and writes, for each, the list of the screen's lines from the
// top of the scrollback, trailing spaces and empty lines at the end left out.
import { createRequire } from 'node:module';

const require = createRequire(`${process.env.KWADRATOWA_NODE_MODULES}/`);
const { Terminal } = require('@xterm/headless');

const columns = Number(process.argv[2]);
const chunks = [];
for await (const chunk of process.stdin) chunks.push(chunk);
const streams = JSON.parse(Buffer.concat(chunks).toString('utf8'));

function draw(bytes) {
  const terminal = new Terminal({
    cols: columns,
    rows: 50,
    scrollback: 1000,
    allowProposedApi: true,
  });
  return new Promise((resolve) => {
    terminal.write(bytes, () => {
      const buffer = terminal.buffer.active;
      const lines = [];
      for (let row = 0; row < buffer.length; ++row) {
        lines.push(buffer.getLine(row).translateToString(true));
      }
      while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
      terminal.dispose();
      resolve(lines);
    });
  });
}

const screens = [];
for (const stream of streams) screens.push(await draw(Buffer.from(stream, 'base64')));
process.stdout.write(JSON.stringify(screens));
