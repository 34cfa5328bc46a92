// The worked solution beside the graph, in the section #solution: a part
// of the run record (run_record.js) that writes out, for each run whose
// report or message is whole, the steps of solution_steps.js, and says the
// run's outcome once, politely, in the section's live region
// (#solution-summary), which stays in the page between runs so that a
// screen reader announces each new text ("Dwa miejsca zerowe: x₁ = 2,
// x₂ = 3. Wierzchołek W(2.5; −0.25).").
import { steps, summary } from './solution_steps.js';

const PLACEHOLDER = 'Tu pojawi się rozwiązanie krok po kroku, gdy program wypisze wyniki.';

// The element of one block of the steps.
function element_of(block) {
  if (block.heading !== undefined) {
    return Object.assign(document.createElement('h3'), { textContent: block.heading });
  }
  if (block.formula !== undefined) {
    // The steps of a chain, with room to break the line between them.
    const line = document.createElement('div');
    line.className = 'formula';
    line.append(...block.formula.flatMap((step, i) => (i > 0 ? [' ', step] : [step])));
    return line;
  }
  const paragraph = document.createElement('p');
  paragraph.append(...block.sentence);
  return paragraph;
}

export function solution_in(section) {
  const summaryLine = section.querySelector('#solution-summary');
  const body = section.querySelector('#solution-steps');
  return {
    clear() {
      summaryLine.textContent = '';
      body.replaceChildren(
        Object.assign(document.createElement('p'), {
          className: 'placeholder',
          textContent: PLACEHOLDER,
        }),
      );
      section.dataset.state = 'empty';
      section.removeAttribute('tabindex');
    },
    show({ analysis, format }) {
      body.replaceChildren(...steps(analysis, format).map(element_of));
      section.dataset.state = 'shown';
      section.tabIndex = 0; // where the room is short it scrolls: the keyboard reaches it too
      summaryLine.textContent = summary(analysis);
    },
  };
}
