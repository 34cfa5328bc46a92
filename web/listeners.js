// Who else on the page follows the runs: listen({ onRunStart(),
// onOutput(text), onInput(bytes), onPause(), onRunEnd(status),
// onLinkLeft(left, last) }), any of them. onOutput gets the program's
// output as it is written (not the echo of the keys), onInput the bytes
// each of its reads takes (none: the end of input), onPause comes when the
// program waits for its key (all it prints before is written), onRunEnd
// the exit status, or null for a run that failed or was interrupted;
// onLinkLeft the answers of the page's link ({ name, value }) that the
// first run never asked for, and the last one it typed.
//
// The listeners come in the page's second script (page_later.js), after
// the first run has started in the first: until all_listening() says they
// are all there, what the runs tell is held, and then told to them in its
// order, so that they hear every event of the first run.

const listeners = [];
let held = []; // [event, args] told before all_listening(); null after it

export function listen(listener) {
  listeners.push(listener);
}

// Tells every listener that has a handler for `event`; a listener's fault
// is logged, and is not the run's.
export function tell(event, ...args) {
  if (held !== null) {
    held.push([event, args]);
    return;
  }
  for (const listener of listeners) {
    try {
      if (listener[event]) listener[event](...args);
    } catch (error) {
      console.error(error);
    }
  }
}

// Every listener is there: what was held is told, and nothing more is held.
export function all_listening() {
  const events = held ?? [];
  held = null;
  for (const [event, args] of events) tell(event, ...args);
}
