// The page's WASI layer: one run of a module built for WASI, covering only
// the calls the program's module imports (the three standard streams, the
// wait for input that would block, the exit) and the program's own import,
// terminal_mode.
//
// The program reads with a blocking fd_read; the browser gives keys as
// events. The module is transformed by binaryen's Asyncify at the imports
// that can wait (fd_read, terminal_mode): such an import with nothing to
// hand over yet unwinds the program's stack, the run awaits what it waits
// for, and the program is wound back into the same call, which is made
// again and then returns. Asyncify, not JavaScript Promise Integration:
// Firefox ESR has no JSPI, and Asyncify works wherever WebAssembly does.
// The pause is known by terminal_mode alone, never by a read's size (a
// reader without a buffer reads a byte at a time: tests/web/planted_trap.cpp).
//
// Written here rather than taken from a WASI library for browsers (such as
// @bjorn3/browser_wasi_shim): that would bring a file system the program
// never opens, and still need the waiting fd_read written by hand.
//
// What the run reads and writes goes to a `tty` that the caller supplies:
//   tty.write(bytes)          what the program writes on fd 1 and 2
//   tty.read(capacity)        bytes for a read (empty: end of input), or a
//                             Promise to await before asking again
//   tty.setMode(mode)         0 lines, 1 one key: undefined, or a Promise
//   tty.seek(offset, whence)  where standard input may be sought (the page's
//                             analysis, program_analysis.js): its new
//                             offset, or null; without it fd 0 is a
//                             terminal, which no seek reaches

const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_INVAL = 28;
const ERRNO_SPIPE = 70;
const FILETYPE_CHARACTER_DEVICE = 2;
// fd_read and fd_write, nothing to seek or tell: the C library takes such
// a character device for a terminal (isatty).
const RIGHTS_READ_WRITE = (1n << 1n) | (1n << 6n);

class Exit {
  constructor(status) {
    this.status = status;
  }
}

// A new instance of `module`, made at once where the browser allows it on
// its main thread (the run starts in the same turn: see program_module.js),
// else in the background.
function instantiate(module, imports) {
  try {
    return new WebAssembly.Instance(module, imports);
  } catch (error) {
    if (!(error instanceof RangeError)) throw error;
    return WebAssembly.instantiate(module, imports);
  }
}

// Instantiates `module` (a WebAssembly.Module) for one run against `tty`.
// Resolves to an object whose start() runs the program to its end and
// resolves to its exit status (a trap rejects it), and whose `exports` are
// the instance's, for calls that do not wait.
export async function prepare_run(module, tty) {
  let exports = null;
  const memory = () => exports.memory;
  const view = () => new DataView(memory().buffer);
  let asyncData = 0; // where Asyncify keeps the unwound stack
  let pending = null; // what the unwound program waits for
  let rewinding = false;

  // Runs `call` at an import that may wait: its result, or, when it gives
  // a Promise, an unwind until that settles and the same call again.
  function may_wait(call) {
    if (rewinding) {
      exports.asyncify_stop_rewind();
      rewinding = false;
    }
    const result = call();
    if (result instanceof Promise) {
      pending = result;
      exports.asyncify_start_unwind(asyncData);
      return ERRNO_SUCCESS;
    }
    return result;
  }

  function iovecs(iovs, count) {
    const list = [];
    const v = view();
    for (let i = 0; i < count; ++i) {
      list.push([v.getUint32(iovs + 8 * i, true), v.getUint32(iovs + 8 * i + 4, true)]);
    }
    return list;
  }

  const wasi = {
    fd_close() {
      return ERRNO_SUCCESS;
    },
    fd_seek(fd, offset, whence, offsetAt) {
      if (fd !== 0 || tty.seek === undefined) return ERRNO_SPIPE;
      const to = tty.seek(Number(offset), whence);
      if (to === null) return ERRNO_INVAL;
      view().setBigUint64(offsetAt, BigInt(to), true);
      return ERRNO_SUCCESS;
    },
    fd_fdstat_get(fd, at) {
      if (fd > 2) return ERRNO_BADF;
      const v = view();
      v.setUint8(at, FILETYPE_CHARACTER_DEVICE);
      v.setUint16(at + 2, 0, true);
      v.setBigUint64(at + 8, RIGHTS_READ_WRITE, true);
      v.setBigUint64(at + 16, RIGHTS_READ_WRITE, true);
      return ERRNO_SUCCESS;
    },
    fd_write(fd, iovs, count, writtenAt) {
      if (fd !== 1 && fd !== 2) return ERRNO_BADF;
      let written = 0;
      for (const [base, length] of iovecs(iovs, count)) {
        // A copy: the program's memory changes under a queued write.
        tty.write(new Uint8Array(memory().buffer, base, length).slice());
        written += length;
      }
      view().setUint32(writtenAt, written, true);
      return ERRNO_SUCCESS;
    },
    fd_read(fd, iovs, count, readAt) {
      return may_wait(() => {
        if (fd !== 0) return ERRNO_BADF;
        const buffers = iovecs(iovs, count);
        const capacity = buffers.reduce((sum, [, length]) => sum + length, 0);
        const bytes = tty.read(capacity);
        if (bytes instanceof Promise) return bytes;
        let offset = 0;
        for (const [base, length] of buffers) {
          const part = bytes.subarray(offset, offset + length);
          new Uint8Array(memory().buffer, base, part.length).set(part);
          offset += part.length;
          if (offset === bytes.length) break;
        }
        view().setUint32(readAt, bytes.length, true);
        return ERRNO_SUCCESS;
      });
    },
    // A read says it would block only on a non-blocking descriptor, and
    // then the program waits here until its input is readable. The page's
    // terminal never says so (fd_read waits instead): every subscription
    // is reported as come at once.
    poll_oneoff(subscriptions, events, count, countAt) {
      const v = view();
      for (let i = 0; i < count; ++i) {
        const subscription = subscriptions + 48 * i;
        const event = events + 32 * i;
        v.setBigUint64(event, v.getBigUint64(subscription, true), true); // its userdata
        v.setUint16(event + 8, ERRNO_SUCCESS, true);
        v.setUint8(event + 10, v.getUint8(subscription + 8)); // its kind
        v.setBigUint64(event + 16, 0n, true);
        v.setUint16(event + 24, 0, true);
      }
      v.setUint32(countAt, count, true);
      return ERRNO_SUCCESS;
    },
    proc_exit(status) {
      throw new Exit(status);
    },
  };

  // The mode is changed once, at the first call; a call wound back after
  // the wait only returns.
  let modeChanged = false;
  const kwadratowa = {
    terminal_mode(mode) {
      return may_wait(() => {
        if (modeChanged) {
          modeChanged = false;
          return 0;
        }
        const change = tty.setMode(mode);
        if (!(change instanceof Promise)) return 0;
        modeChanged = true;
        return change;
      });
    },
  };

  const instance = await instantiate(module, { wasi_snapshot_preview1: wasi, kwadratowa });
  exports = instance.exports;

  async function start() {
    // Asyncify's stack: one page of memory, taken before the program's own
    // allocator takes any, so nothing else uses it.
    asyncData = memory().grow(1) * 65536;
    view().setUint32(asyncData, asyncData + 8, true);
    view().setUint32(asyncData + 4, asyncData + 65536, true);
    try {
      for (;;) {
        exports._start();
        if (pending === null) return 0;
        exports.asyncify_stop_unwind();
        const waited = pending;
        pending = null;
        await waited;
        rewinding = true;
        exports.asyncify_start_rewind(asyncData);
      }
    } catch (error) {
      if (error instanceof Exit) return error.status;
      throw error;
    }
  }

  return { start, exports };
}
