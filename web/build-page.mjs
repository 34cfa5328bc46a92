// Writes the web page: one HTML file holding the program's module (in
// base64), the terminal (xterm.js and its fit add-on, with its CSS), the
// graph, the page's own scripts, and the licences of everything it carries.
// Nothing in it is fetched from elsewhere, and its Content-Security-Policy
// forbids it: scripts only by the hashes of those inlined, WebAssembly
// compiled from bytes, styles inline, nothing else.
//
//   node build-page.mjs OUTPUT VERSION MODULE NODE_MODULES [--terminal-alone | --no-wasm-eval]
//
// With --terminal-alone the page holds the same terminal and no program: it
// writes the example run's text itself, for the benchmark (bench/page.py).
// With --no-wasm-eval its policy forbids compiling WebAssembly, as some
// browsers' settings do: a page built with a fault, for the browser tests.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [output, version, modulePath, nodeModules, ...options] = process.argv.slice(2);
const terminalAlone = options.includes('--terminal-alone');
const noWasmEval = options.includes('--no-wasm-eval');

const read = (path) => readFileSync(path, 'utf8');
const xterm = join(nodeModules, '@xterm/xterm');
const fit = join(nodeModules, '@xterm/addon-fit');
// Source maps are not carried: the comment would point outside the file.
const withoutSourceMap = (text) => text.replace(/\n\/\/# sourceMappingURL=\S+\s*$/, '\n');

const scripts = [
  withoutSourceMap(read(join(xterm, 'lib/xterm.js'))),
  withoutSourceMap(read(join(fit, 'lib/addon-fit.js'))),
  ...(terminalAlone
    ? ['terminal.js', 'terminal_alone.js']
    : ['terminal.js', 'wasi.js', 'line_discipline.js', 'page_runs.js', 'graph.js'])
    .map((name) => read(join(here, name))),
];
for (const script of scripts) {
  if (/<\/script/i.test(script)) throw new Error('a script holds "</script": it cannot be inlined');
}
const hashes = scripts.map((script) =>
  `'sha256-${createHash('sha256').update(script, 'utf8').digest('base64')}'`);
const csp = [
  "default-src 'none'",
  `script-src ${hashes.join(' ')}${noWasmEval ? '' : " 'wasm-unsafe-eval'"}`,
  // xterm.js sets styles on its elements and writes a style sheet of its own.
  "style-src 'unsafe-inline'",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const licences = [
  ['kwadratowa (MIT)', join(here, '../LICENSE')],
  ['xterm.js, @xterm/xterm (MIT)', join(xterm, 'LICENSE')],
  ['@xterm/addon-fit (MIT)', join(fit, 'LICENSE')],
  ['wasi-libc, biblioteka C w module (zawiera musl; licencje według Debiana)',
    '/usr/share/doc/wasi-libc/copyright'],
  ['libc++ i libc++abi z LLVM 14, biblioteka C++ w module (Apache-2.0 z wyjątkiem LLVM; według Debiana)',
    '/usr/share/doc/libc++-14-dev-wasm32/copyright'],
].map(([name, path]) => `<h2>${escape(name)}</h2>\n<pre class="licence" tabindex="0" aria-label="${escape(name)}">${escape(read(path))}</pre>`);

const base64 = terminalAlone ? '' : readFileSync(modulePath).toString('base64').replace(/.{1,76}/g, '$&\n');
const fill = {
  CSP: csp,
  VERSION: escape(version),
  XTERM_CSS: read(join(xterm, 'css/xterm.css')),
  LICENCES: licences.join('\n'),
  MODULE: base64.trimEnd(),
  SCRIPTS: scripts.map((script) => `<script>${script}</script>`).join('\n'),
};
const page = read(join(here, 'page.html')).replace(/@([A-Z_]+)@/g, (whole, name) => {
  if (!(name in fill)) throw new Error(`page.html: unknown ${whole}`);
  return fill[name];
});
writeFileSync(output, page);
