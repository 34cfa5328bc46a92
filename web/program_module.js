// The program's WebAssembly module, carried in the page in base64 (the
// element #module), compiled once for all the runs.

let compiled = null;

// Whether the browser has what a run needs beyond the script itself:
// WebAssembly, and the newer parts of the platform the page's modules use.
// Without them the page says the browser is too old, not that WebAssembly
// is blocked.
export const browser_can_run = () =>
  typeof WebAssembly === 'object' && typeof WebAssembly.compile === 'function' &&
  typeof DataView.prototype.setBigUint64 === 'function' && typeof ResizeObserver === 'function' &&
  typeof queueMicrotask === 'function' && typeof TextDecoder === 'function';

// A Promise of the compiled module. The first call starts the compiling, so
// that the browser compiles while the terminal is being made; a refusal is
// tried again at the next call.
export function compile_module() {
  if (compiled === null) {
    try {
      // atob skips the line breaks itself; a plain loop is the quickest copy.
      const binary = atob(document.getElementById('module').textContent);
      const bytes = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
      compiled = WebAssembly.compile(bytes);
    } catch (error) {
      compiled = Promise.reject(error);  // no WebAssembly at all
    }
    compiled.catch(() => { compiled = null; });
  }
  return compiled;
}
