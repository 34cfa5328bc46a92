// Runs a WebAssembly module built for WASI under Node.js, as a program:
// its arguments, the standard streams and the exit status pass through.
// The whole file system is open to it (the tests read their data files).
//
// It also supplies the program's own import, kwadratowa.terminal_mode (see
// src/key_wait_wasi.cpp): on a host terminal, the pause's key mode is the
// terminal's raw mode (one key, unechoed; unlike the POSIX pause's, Ctrl-C
// is then a key too), and the line mode the terminal's usual one.
import { readFileSync } from 'node:fs';
import { WASI } from 'node:wasi';

const KEY_MODE = 1;

function terminal_mode(mode) {
  if (process.stdin.isTTY) process.stdin.setRawMode(mode === KEY_MODE);
  return 0;
}

const [module_path, ...args] = process.argv.slice(2);
const wasi = new WASI({
  version: 'preview1',
  args: [module_path, ...args],
  env: {},
  preopens: { '/': '/' },
  returnOnExit: true,
});
const module = await WebAssembly.compile(readFileSync(module_path));
// The imports by their name in the module, not wasi.getImportObject(),
// which Node.js 18 lacks.
const instance = await WebAssembly.instantiate(module, {
  wasi_snapshot_preview1: wasi.wasiImport,
  kwadratowa: { terminal_mode },
});
process.exitCode = wasi.start(instance);
