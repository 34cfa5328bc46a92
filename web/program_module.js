// The program's WebAssembly module, carried in the page in base64, in the
// inert content of the <template> #module, compiled once for all the runs.
// A template, not a data block (a <script> of another type): Chromium
// parsed the page half a millisecond sooner so, the module being before
// the first script, where every byte holds the first prompt back.

let compiled = null;

// Whether the browser has what a run needs beyond the script itself:
// WebAssembly, and the newer parts of the platform the page's modules use.
// Without them the page says the browser is too old, not that WebAssembly
// is blocked.
export const browser_can_run = () =>
  typeof WebAssembly === 'object' &&
  typeof WebAssembly.compile === 'function' &&
  typeof DataView.prototype.setBigUint64 === 'function' &&
  typeof ResizeObserver === 'function' &&
  typeof queueMicrotask === 'function' &&
  typeof TextDecoder === 'function';

// A Promise of the compiled module. The first call compiles it; a refusal
// is tried again at the next call. It is compiled at once, where the
// browser allows it on its main thread (it takes under a millisecond: the
// browser compiles each function at its first call): the first run then
// starts before the page's first frame, which draws its first prompt, a
// frame sooner than a module awaited from the background. A browser that
// refuses a module this size there (RangeError) compiles it in the
// background.
export function compile_module() {
  if (compiled === null) {
    try {
      const bytes = module_bytes();
      try {
        compiled = Promise.resolve(new WebAssembly.Module(bytes));
      } catch (error) {
        if (!(error instanceof RangeError)) throw error;
        compiled = WebAssembly.compile(bytes);
      }
    } catch (error) {
      compiled = Promise.reject(error); // no WebAssembly at all, or blocked
    }
    compiled.catch(() => {
      compiled = null;
    });
  }
  return compiled;
}

// The module's bytes from the template #module. Both decoders skip its
// line breaks; the browser's own is ten times quicker than atob and a copy.
function module_bytes() {
  const text = document.getElementById('module').content.textContent;
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  const binary = atob(text);
  // A plain loop is the quickest copy.
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
