// Writes the web page: one HTML file holding the program's module (in
// base64), the page's two scripts bundled by esbuild from its modules,
// xterm.js's CSS, and the licences of everything it carries. Nothing in it
// is fetched from elsewhere, and its Content-Security-Policy forbids it:
// scripts only by the hashes of those inlined, WebAssembly compiled from
// bytes, styles inline, nothing else.
//
// Chromium draws its first frame, and with it the first prompt, only once
// it has parsed the whole page, and every byte parsed costs time: page.html
// puts first only what the first prompt needs (the styles, the elements
// the scripts find, the module), the licences last.
// Of the scripts, the first is the first run's: page.js and what it
// imports (the terminal, xterm.js and its fit add-on, the WASI layer, the
// line discipline, the runs), which the browser runs as soon as it has
// parsed it, and which starts the first run. The second, a module script,
// is the rest: page_later.js and what it imports (the run record and the
// program's analysis, the notes, the graph, the worked solution, what the
// page prints, the worksheet and its QR library), which the browser runs
// only once the page is parsed, after the first frame; until then the
// runs' listeners hold what the first run reports (listeners.js). Each
// module is in one script only: the first puts the modules that the second
// imports of it on a global (FIRST_SCRIPT), and the second takes them from
// there, so that the two share one list of listeners and one compiled
// module.
//
// The page is written all in ASCII: every other character as a reference
// (&#x105;) in the markup and as an escape (\u0105) in the scripts. A
// browser keeps a text of ASCII and Latin-1 in strings of one byte a
// character, and a single ą makes what holds it two bytes a character:
// Chromium then parses the page, its module's base64 and its scripts
// slower (its first prompt came some 5 ms later than in ASCII).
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
// (bench/terminal_alone.js), in one script: it writes the example run's
// text itself, for the benchmark (bench/page.py).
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

// Each script: its entry and every module it imports, in the order the
// imports give, packages found in the npm tree, minified: white space and
// comments go (the licences' are kept, at the end), and with them the
// comments that name each module's path, which would differ between build
// trees; the names a module keeps to itself are shortened, and its syntax.
// Every byte of both scripts is parsed before the first frame: minified,
// the page is 40 KB smaller, and its first prompt came half a millisecond
// sooner. A stack trace in the browser's console names the minified
// functions; the exported names, which the two scripts share, stay.
const bundle = (options) =>
  esbuild.build({
    bundle: true,
    format: 'iife',
    charset: 'ascii',
    nodePaths: [nodeModules],
    minify: true,
    write: false,
    logLevel: 'error',
    ...options,
  });

// The global on which the first script leaves the modules the second takes.
const FIRST_SCRIPT = 'kwadratowaFirstScript';

// The page's own modules that `result` (a build with its metafile) holds,
// by their paths in web/.
const own_modules = (result) =>
  Object.keys(result.metafile.inputs)
    .map((input) => resolve(input))
    .filter((path) => dirname(path) === here)
    .map((path) => path.slice(here.length + 1));

// The two scripts: what the first run needs, then the rest, which takes
// the modules the first holds from the first (taken, by their paths in
// web/), as a module that is that global's entry.
async function page_scripts() {
  const first = new Set(
    own_modules(await bundle({ entryPoints: [join(here, 'page.js')], metafile: true })),
  );
  const taken = new Set();
  const fromFirst = {
    name: 'from-the-first-script',
    setup(build) {
      build.onResolve({ filter: /^\.\// }, (args) => {
        const path = resolve(args.resolveDir, args.path);
        const name = path.slice(here.length + 1);
        if (dirname(path) !== here || !first.has(name)) return undefined;
        taken.add(name);
        return { path: name, namespace: 'first-script' };
      });
      build.onLoad({ filter: /.*/, namespace: 'first-script' }, (args) => ({
        contents: `module.exports = ${FIRST_SCRIPT}[${JSON.stringify(args.path)}];`,
        loader: 'js',
      }));
    },
  };
  const rest = await bundle({ entryPoints: [join(here, 'page_later.js')], plugins: [fromFirst] });
  const names = [...taken].sort();
  const entry = [
    "import './page.js';",
    ...names.map((name, i) => `import * as m${i} from './${name}';`),
    `globalThis.${FIRST_SCRIPT} = { ${names.map((name, i) => `${JSON.stringify(name)}: m${i}`).join(', ')} };`,
  ].join('\n');
  const firstRun = await bundle({
    stdin: { contents: entry, resolveDir: here, sourcefile: 'first-script.js' },
  });
  return [
    { text: firstRun.outputFiles[0].text, type: '' },
    { text: rest.outputFiles[0].text, type: ' type="module"' },
  ];
}

const scripts = terminalAlone
  ? [
      {
        text: (await bundle({ entryPoints: [join(here, '../bench/terminal_alone.js')] }))
          .outputFiles[0].text,
        type: '',
      },
    ]
  : await page_scripts();
for (const { text } of scripts) {
  if (/<\/script/i.test(text)) throw new Error('a script holds "</script": it cannot be inlined');
}
const hashes = scripts.map(
  ({ text }) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`,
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
  SCRIPTS: scripts.map(({ text, type }) => `<script${type}>${text}</script>`).join('\n'),
};
const page = read(join(here, 'page.html')).replace(/@([A-Z_]+)@/g, (whole, name) => {
  if (!(name in fill)) throw new Error(`page.html: unknown ${whole}`);
  return fill[name];
});
writeFileSync(output, in_ascii(page));

// `html` with every character beyond ASCII outside its scripts and styles
// written as a reference; its scripts and styles must hold none (esbuild
// escapes the scripts' own; a style would need a CSS escape, \105).
function in_ascii(html) {
  return html
    .split(/(<script[^>]*>[\s\S]*?<\/script>|<style>[\s\S]*?<\/style>)/)
    .map((part, i) => {
      if (i % 2 === 0) {
        return part.replace(/\P{ASCII}/gu, (ch) => `&#x${ch.codePointAt(0).toString(16)};`);
      }
      const at = part.search(/\P{ASCII}/u);
      if (at !== -1) throw new Error(`a character beyond ASCII in ${part.slice(at - 40, at + 1)}`);
      return part;
    })
    .join('');
}
