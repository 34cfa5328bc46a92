// The page's one record of each run: what the program wrote before its
// pause, the bytes its reads took, and the program's own analysis of them
// (program_analysis.js, on an instance of the module of its own). It is the
// one part of the page that follows what a run writes and reads
// (listeners.js); every part that shows something of a run (the notes
// beside the terminal, the graph, the worked solution) gets the record from
// it, once per run, and keeps no copy of the output or the input:
//   part.clear(run)    a run starts; `run` is its number in the page, from 1
//   part.show(record)  its report or message is whole and drawn:
//     record.run       the run's number
//     record.output    what the program wrote up to its pause's wait for a
//                      key, the pause's prompt last
//     record.input     the bytes its reads took, as one Uint8Array
//     record.ended     whether a read met the end of the input (Ctrl-D)
//     record.analysis  the program's analysis of them (analyser.analyse)
//     record.format    the program's number format, for the numbers a part
//                      works out itself (the graph's ticks)
// A run that ends before its pause (interrupted, failed) has no record.

// `analyser()` resolves to the program's analyser (analyser_of of
// program_analysis.js); `parts` are told in their order.
export function record_runs(analyser, parts) {
  let run = 0; // the run in progress, by its number
  let output = ''; // what it has written so far
  let input = []; // the bytes its reads have taken, read by read
  let ended = false; // a read met the end of the input
  let recorded = false; // its pause has come

  function tell(event, value) {
    for (const part of parts) {
      try {
        part[event](value);
      } catch (error) {
        console.error(error); // a part's fault is not the others'
      }
    }
  }

  function started() {
    run += 1;
    output = '';
    input = [];
    ended = false;
    recorded = false;
    tell('clear', run);
  }

  // What the program writes, as it writes it.
  function wrote(text) {
    if (!recorded) output += text;
  }

  // What each of its reads takes; no bytes is the end of input.
  function read(bytes) {
    if (recorded) return;
    input.push(bytes);
    if (bytes.length === 0) ended = true;
  }

  // The program waits for its key: its report or its message is whole, and
  // the pause's prompt written. The record follows after the next frame
  // has shown the terminal's text, so that it never holds the run's last
  // text back.
  function paused() {
    if (recorded) return;
    recorded = true;
    const thisRun = run;
    const written = output;
    const inputEnded = ended;
    const bytes = new Uint8Array(input.reduce((sum, part) => sum + part.length, 0));
    input.reduce((at, part) => {
      bytes.set(part, at);
      return at + part.length;
    }, 0);
    requestAnimationFrame(() =>
      setTimeout(async () => {
        let program;
        try {
          program = await analyser();
        } catch (error) {
          console.error(error); // no module: no run either
          return;
        }
        if (thisRun !== run) return; // a new run started meanwhile
        const analysis = program.analyse(bytes);
        if (analysis === null) return;
        tell('show', {
          run: thisRun,
          output: written,
          input: bytes,
          ended: inputEnded,
          analysis,
          format: program.format,
        });
      }, 0),
    );
  }

  return { onRunStart: started, onOutput: wrote, onInput: read, onPause: paused };
}
