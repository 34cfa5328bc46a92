// Writes the web page: one HTML file holding the program's module (in
// base64), one script bundled by esbuild from the page's modules (page.js
// and what it imports: the terminal, xterm.js and its fit add-on, the
// graph), xterm.js's CSS, and the licences of everything it carries.
// Nothing in it is fetched from elsewhere, and its Content-Security-Policy
// forbids it: scripts only by the hashes of those inlined, WebAssembly
// compiled from bytes, styles inline, nothing else.
//
// The browser runs the script, and so the program that writes the first
// prompt, only once it has parsed everything before it: page.html puts
// before it only what the first prompt needs (the styles, the elements the
// script finds, the module), and the licences after it.
//
// esbuild, not a bundler of the project's own: the order of the modules
// comes from their imports, packages are found as Node.js finds them, and
// it is one maintained package with no dependency but its own binary,
// which makes the same page, byte for byte, under Debian 12's Node.js 18
// and npm 9 as under Node.js 20.
//
//   node build-page.mjs OUTPUT VERSION MODULE NODE_MODULES [--address=URL]
//                       [--terminal-alone | --no-wasm-eval]
//
// With --address the page knows where the release publishes it (the
// release build's KWADRATOWA_PAGE_ADDRESS): a link the page makes when it
// is opened from disk points there (page_address.js reads it from the
// page's <link rel="canonical">), and the licences' part names it.
// With --terminal-alone the page holds the same terminal and no program
// (bench/terminal_alone.js): it writes the example run's text itself, for
// the benchmark (bench/page.py).
// With --no-wasm-eval its policy forbids compiling WebAssembly, as some
// browsers' settings do: a page built with a fault, for the browser tests.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = dirname(fileURLToPath(import.meta.url));
const [output, version, modulePath, nodeModules, ...options] = process.argv.slice(2);
const terminalAlone = options.includes('--terminal-alone');
const noWasmEval = options.includes('--no-wasm-eval');
const addressOption = options.find((option) => option.startsWith('--address='));
const address = addressOption === undefined ? '' : addressOption.slice('--address='.length);
// An address of the web as a link takes it, and nothing that could end an
// attribute or start markup: the scheme, a host, a port, a path.
if (
  address !== '' &&
  !/^https?:\/\/[A-Za-z0-9.-]+(:[0-9]+)?(\/[A-Za-z0-9._~%/-]*)?$/.test(address)
) {
  throw new Error(`--address: not an http or https address of a page: ${address}`);
}

const read = (path) => readFileSync(path, 'utf8');
const xterm = join(nodeModules, '@xterm/xterm');
const fit = join(nodeModules, '@xterm/addon-fit');
const qr = join(nodeModules, 'qrcode-generator');
// esbuild from the build's npm tree, where the lockfile put it (by its
// absolute path: Node.js 18 takes no other).
const esbuild = createRequire(import.meta.url)(resolve(nodeModules, 'esbuild'));

// One script: the entry and every module it imports, in the order the
// imports give, packages found in the npm tree. White space and comments
// go (the licences' are kept, at the end), and with them the comments that
// name each module's path, which would differ between build trees; names
// stay, but where two modules' clash.
const bundled = esbuild.buildSync({
  entryPoints: [terminalAlone ? join(here, '../bench/terminal_alone.js') : join(here, 'page.js')],
  bundle: true,
  format: 'iife',
  charset: 'utf8',
  nodePaths: [nodeModules],
  minifyWhitespace: true,
  write: false,
  logLevel: 'error',
});
const scripts = [bundled.outputFiles[0].text];
for (const script of scripts) {
  if (/<\/script/i.test(script)) throw new Error('a script holds "</script": it cannot be inlined');
}
const hashes = scripts.map(
  (script) => `'sha256-${createHash('sha256').update(script, 'utf8').digest('base64')}'`,
);
const csp = [
  "default-src 'none'",
  `script-src ${hashes.join(' ')}${noWasmEval ? '' : " 'wasm-unsafe-eval'"}`,
  // xterm.js sets styles on its elements and writes a style sheet of its own.
  "style-src 'unsafe-inline'",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

const escape_html = (text) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const licences = [
  ['kwadratowa (MIT)', join(here, '../LICENSE')],
  ['xterm.js, @xterm/xterm (MIT)', join(xterm, 'LICENSE')],
  ['@xterm/addon-fit (MIT)', join(fit, 'LICENSE')],
  ['qrcode-generator (MIT), kody QR zestawu zadań', qr_licence()],
  [
    'wasi-libc, biblioteka C w module (zawiera musl; licencje według Debiana)',
    '/usr/share/doc/wasi-libc/copyright',
  ],
  [
    'libc++ i libc++abi z LLVM 14, biblioteka C++ w module (Apache-2.0 z wyjątkiem LLVM; według Debiana)',
    '/usr/share/doc/libc++-14-dev-wasm32/copyright',
  ],
].map(
  ([name, source]) =>
    `<h2>${escape_html(name)}</h2>\n<pre class="licence" tabindex="0" aria-label="${escape_html(name)}">${escape_html(typeof source === 'string' ? read(source) : source.text)}</pre>`,
);

// qrcode-generator ships no licence file: its notice heads its script, and
// names the MIT licence, whose terms are those of the project's own LICENSE.
function qr_licence() {
  const script = read(join(qr, 'dist/qrcode.mjs'));
  const notice = script
    .slice(0, script.search(/^[^/]/m))
    .split('\n')
    .map((line) => line.replace(/^\/\/ ?/, ''))
    .filter((line) => !/^-+$/.test(line))
    .join('\n')
    .trim();
  const licence = read(join(here, '../LICENSE'));
  const mitTerms = licence.slice(licence.indexOf('Permission is hereby granted'));
  if (!notice.includes('MIT') || !mitTerms.startsWith('Permission')) {
    throw new Error('qrcode-generator: its licence notice is not where it was');
  }
  return { text: `${notice}\n\n${mitTerms}` };
}

const base64 = terminalAlone
  ? ''
  : readFileSync(modulePath)
      .toString('base64')
      .replace(/.{1,76}/g, '$&\n');
const fill = {
  ADDRESS_LINK: address === '' ? '' : `<link rel="canonical" href="${address}">`,
  ADDRESS_SENTENCE:
    address === '' ? '' : ` Jej adres w internecie: <a href="${address}">${address}</a>.`,
  CSP: csp,
  VERSION: escape_html(version),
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
