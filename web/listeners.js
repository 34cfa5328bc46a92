// Who else on the page follows the runs: listen({ onRunStart(),
// onOutput(text), onInput(bytes), onPause(), onRunEnd(status),
// onLinkLeft(left, last) }), any of them. onOutput gets the program's
// output as it is written (not the echo of the keys), onInput the bytes
// each of its reads takes (none: the end of input), onPause comes when the
// program waits for its key (all it prints before is written), onRunEnd
// the exit status, or null for a run that failed or was interrupted;
// onLinkLeft the answers of the page's link ({ name, value }) that the
// first run never asked for, and the last one it typed.

const listeners = [];

export function listen(listener) {
  listeners.push(listener);
}

// Tells every listener that has a handler for `event`; a listener's fault
// is logged, and is not the run's.
export function tell(event, ...args) {
  for (const listener of listeners) {
    try {
      if (listener[event]) listener[event](...args);
    } catch (error) {
      console.error(error);
    }
  }
}
