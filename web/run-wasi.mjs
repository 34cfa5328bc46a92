// Runs a WebAssembly module built for WASI under Node.js, as a program:
// its arguments, the standard streams and the exit status pass through.
// The whole file system is open to it (the tests read their data files).
import { readFileSync } from 'node:fs';
import { WASI } from 'node:wasi';

const [module_path, ...args] = process.argv.slice(2);
const wasi = new WASI({
  version: 'preview1',
  args: [module_path, ...args],
  env: {},
  preopens: { '/': '/' },
  returnOnExit: true,
});
const module = await WebAssembly.compile(readFileSync(module_path));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
