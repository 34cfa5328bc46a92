// The worksheet a teacher prints: a list of functions, from the form on the
// page or from a link that carries it (#zestaw=1_-5_6;1_2_1: the functions
// separated by ";", each one's answers a, b and c by "_", characters that
// no answer holds), made into two sheets. The first, for the pupils, gives
// each function as a pupil reads it, with its link (teacher_link.js's,
// where page_address.js says) and a QR code of that link (qr_code.js); the
// second, the answer key, the program's own results for each: the lines of
// its report, or its "no zeros" message, as it prints them
// (program_results.js). While the sheets are shown, body's data-worksheet
// makes them what the page prints (page.html's print style).
import { function_text } from './function_text.js';
import { LOCAL_LINK, link_base } from './page_address.js';
import { results_of } from './program_results.js';
import { qr_svg } from './qr_code.js';
import { hash_for, NAMES } from './teacher_link.js';

const NAME = 'zestaw';
const MOST = 30; // functions on one worksheet

// The worksheet's functions in a page's `hash`, as lists of three answers;
// null where the hash names none.
export function worksheet_in_hash(hash) {
  const pair = hash
    .replace(/^#/, '')
    .split('&')
    .find((part) => part.startsWith(`${NAME}=`));
  if (pair === undefined) return null;
  let list;
  try {
    list = decodeURIComponent(pair.slice(NAME.length + 1));
  } catch {
    return [];
  }
  return list
    .split(';')
    .filter((item) => item !== '')
    .map((item) => item.split('_'));
}

// The hash that carries `functions`.
const worksheet_hash = (functions) =>
  `#${NAME}=${functions.map((answers) => answers.join('_').replace(/\+/g, '%2B')).join(';')}`;

// Which of `functions` (lists of answers) a worksheet cannot hold, as
// sentences naming each by its number; '' when it holds them all.
function refusals(functions) {
  const said = [];
  if (functions.length === 0) said.push('Wpisz co najmniej jedną funkcję.');
  if (functions.length > MOST) said.push(`Zestaw może mieć najwyżej ${MOST} funkcji.`);
  functions.forEach((answers, i) => {
    if (answers.length !== NAMES.length || hash_for(answers) === null) {
      said.push(
        `Funkcja ${i + 1} („${answers.join(' ').slice(0, 60)}”): potrzebne są trzy liczby a, b i c, każda złożona z cyfr, kropki, przecinka, znaków + i - albo litery e, najwyżej 48 znaków.`,
      );
    }
  });
  return said.join(' ');
}

// `parts`: the form's <details>, its textarea, its two buttons, its note,
// and where the sheets go; `program()` resolves to the compiled module and
// `analysers()` to the program's analysis of a run's input, each number in
// its format (program_analysis.js).
export function worksheet_in(parts, program, analysers) {
  parts.make.addEventListener('click', () => {
    const functions = parts.list.value
      .split('\n')
      .map((line) => line.trim())
      .filter((line) => line !== '')
      .map((line) => line.split(/\s+/));
    if (show(functions)) history.replaceState(null, '', worksheet_hash(functions));
  });
  parts.close.addEventListener('click', () => {
    parts.sheets.replaceChildren();
    parts.note.textContent = '';
    parts.close.hidden = true;
    delete document.body.dataset.worksheet;
    if (worksheet_in_hash(location.hash) !== null) {
      history.replaceState(null, '', location.href.split('#')[0]);
    }
  });

  // The sheets for `functions`, or what is wrong with them; whether they
  // are shown.
  function show(functions) {
    const refused = refusals(functions);
    if (refused !== '') {
      parts.note.textContent = refused;
      return false;
    }
    parts.note.textContent = 'Przygotowuję zestaw…';
    draw(functions).catch((error) => {
      console.error(error);
      parts.note.textContent =
        'Nie udało się przygotować zestawu: program nie uruchomił się w tej przeglądarce.';
    });
    return true;
  }

  async function draw(functions) {
    const module = await program();
    const analyser = await analysers();
    const { base, local } = link_base();
    const items = [];
    for (const answers of functions) {
      const encoder = new TextEncoder();
      const analysis = analyser.analyse(encoder.encode(`${answers.join('\n')}\n`));
      if (analysis === null) throw new Error('no room in the module for the answers');
      items.push({
        text: function_text(analysis.printed),
        link: base + hash_for(answers),
        results: await results_of(module, answers),
      });
    }
    parts.sheets.replaceChildren(pupils_sheet(items, local), key_sheet(items));
    document.body.dataset.worksheet = '';
    parts.close.hidden = false;
    const partly = items
      .map((item, i) => (item.results.allTaken ? null : i + 1))
      .filter((number) => number !== null);
    parts.note.textContent = [
      `Zestaw gotowy: ${items.length} ${functions_word(items.length)}. Ctrl-P wydrukuje kartę dla uczniów i kartę odpowiedzi, każdą na osobnej stronie.`,
      partly.length > 0
        ? `Uwaga: ${partly.length === 1 ? `w funkcji ${partly[0]}` : `w funkcjach ${partly.slice(0, -1).join(', ')} i ${partly[partly.length - 1]}`} program nie przeczyta odpowiedzi w całości (np. przecinek zamiast kropki), więc karty pokazują to, co przeczyta.`
        : '',
      local ? `${LOCAL_LINK} Ta strona nie zna swojego adresu w internecie.` : '',
    ]
      .filter((text) => text !== '')
      .join(' ');
  }

  const functions = worksheet_in_hash(location.hash);
  if (functions !== null) {
    parts.form.open = true;
    parts.list.value = functions.map((answers) => answers.join(' ')).join('\n');
    show(functions);
  }
}

// "funkcja", "funkcje" or "funkcji", as Polish says it after the number `count`.
function functions_word(count) {
  if (count === 1) return 'funkcja';
  const tens = count % 100;
  return count % 10 >= 2 && count % 10 <= 4 && (tens < 12 || tens > 14) ? 'funkcje' : 'funkcji';
}

function element(name, properties, ...children) {
  const node = Object.assign(document.createElement(name), properties);
  node.append(...children);
  return node;
}

function pupils_sheet(items, local) {
  const list = element('ol');
  items.forEach((item, i) => {
    list.append(
      element(
        'li',
        {},
        element(
          'div',
          { className: 'item' },
          qr_svg(item.link, `Kod QR linku do funkcji ${i + 1}`),
          element(
            'div',
            {},
            element('p', { className: 'function' }, `${i + 1}. ${item.text}`),
            element('p', {}, element('a', { href: item.link }, item.link)),
          ),
        ),
      ),
    );
  });
  return element(
    'div',
    { className: 'sheet pupils' },
    element('h3', {}, 'Funkcja kwadratowa: zestaw zadań'),
    element(
      'p',
      {},
      'Dla każdej funkcji oblicz deltę i miejsca zerowe. Potem sprawdź wynik w programie: otwórz link albo zeskanuj kod QR telefonem.',
    ),
    ...(local
      ? [
          element(
            'p',
            { className: 'local' },
            'Linki i kody QR prowadzą do pliku na komputerze nauczyciela: otworzą zadanie tylko na nim.',
          ),
        ]
      : []),
    list,
  );
}

function key_sheet(items) {
  const list = element('ol');
  for (const item of items) {
    list.append(
      element(
        'li',
        {},
        element('p', { className: 'function' }, item.text),
        element('pre', { className: 'results' }, item.results.outcome.join('\n')),
      ),
    );
  }
  return element(
    'div',
    { className: 'sheet key' },
    element('h3', {}, 'Funkcja kwadratowa: odpowiedzi (wyniki programu)'),
    list,
  );
}
