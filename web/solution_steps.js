// The worked solution of a run as a Polish maths teacher writes one out:
// the function as the pupil typed it, Δ with the numbers put in, √Δ, the
// zeros, the vertex W(p; q), the axis of symmetry, the arms, the y
// intercept, the canonical and the product form, the set of values and
// where the function falls and grows. Every number is the program's own,
// in its own format, from the run's analysis (program_analysis.js); where
// the program's numbers and the mathematics part (a = 0, infinities, not a
// number, a delta whose sign rounding decides, a printed -0), it says so.
//
//   steps(analysis, format)  the solution, as blocks for solution.js:
//                            { heading }, a step's title; { sentence }, a
//                            paragraph of strings and inline formulas;
//                            { formula }, a formula on a line of its own
//   summary(analysis)        the one sentence the page announces for a run
//
// The formulas themselves, in the pupil's notation, are solution_formulas.js's.
import { chain, frac, inline, mi, mn, mo, row, SEMICOLON, TIMES } from './mathml.js';
import { MINUS, NAMES, written, zeros_of } from './notation.js';
import {
  delta_formula,
  equals,
  half_formula,
  height_formula,
  infinity,
  is_zero,
  line_zero_formula,
  magnitude,
  minus,
  negative,
  number,
  point,
  root_formula,
  scaled,
  shifted,
  squared,
  symbol,
  the_function,
  two_a,
  value,
  vertex,
  x,
  zero_formula,
} from './solution_formulas.js';
import { delta_by_rounding, false_zeros, kind_of, vertex_off_curve } from './run_facts.js';

// ---- Sentences -------------------------------------------------------------------

const sentence = (...parts) => ({ sentence: parts });
const heading = (text) => ({ heading: text });
const formula = (math) => ({ formula: math });

// "x₁ = 2", "x₁ = 2 i x₂ = 3", "a = 1, b = 2 i c = 3", as parts of a sentence.
function listed(items) {
  const parts = [];
  items.forEach((item, i) => {
    if (i > 0) parts.push(i === items.length - 1 ? ' i ' : ', ');
    parts.push(item);
  });
  return parts;
}

const COEFFICIENTS = ['a', 'b', 'c'];
const coefficients_word = (names) =>
  `${names.length === 1 ? 'współczynnika' : 'współczynników'} ${listed(names).join('')}`;
const zeroed = (analysis, names) =>
  listed(names.map((name) => inline(...equals(mi(name), number(analysis.printed[name])))));

// How the reads went, where one of them did not simply give its number.
function reads_steps(analysis) {
  const blocks = [];
  const ended = analysis.reads.filter((read) => read.state === 'ended').map((read) => read.name);
  const skipped = analysis.reads
    .filter((read) => read.state === 'skipped')
    .map((read) => read.name);
  for (const read of analysis.reads) {
    const name = read.name;
    if (read.state === 'number' && read.stoppedShort) {
      blocks.push(
        sentence(
          `Z odpowiedzi „${read.word}” program wczytał jako ${name} tylko jej początek, „${read.text}”: liczba kończy się przed znakiem „${read.word[read.text.length]}”, od którego zaczyna się następny odczyt.`,
        ),
      );
    } else if (read.state === 'not a number') {
      blocks.push(
        sentence(
          `Tekstu „${read.word}” program nie odczytał jako liczby, więc `,
          ...zeroed(analysis, [name]),
          '.',
        ),
      );
    } else if (read.state === 'out of range') {
      blocks.push(
        sentence(
          `Liczba „${read.text}” wykracza poza zakres liczb programu, więc `,
          ...zeroed(analysis, [name]),
          '.',
        ),
      );
    }
  }
  if (ended.length > 0) {
    blocks.push(
      sentence(
        `Wpisywanie zakończono przed podaniem ${coefficients_word(ended)}, więc `,
        ...zeroed(analysis, ended),
        '.',
      ),
    );
  }
  if (skipped.length > 0) {
    blocks.push(
      sentence(
        'Po nieudanym odczycie program nie wczytuje już kolejnych odpowiedzi, więc ',
        ...zeroed(analysis, skipped),
        '.',
      ),
    );
  }
  return blocks;
}

const NOT_A_NUMBER = 'nan (z angielskiego „not a number”, czyli „nie liczba”)';

// What the program could not write with its numbers: `subject` and the
// values beyond its range.
function beyond(analysis, subject, names) {
  return sentence(
    `${subject} nie da się zapisać liczbami programu: `,
    ...listed(names.map((name) => value(analysis, name))),
    names.length === 1 ? ' wykracza poza ich zakres.' : ' wykraczają poza ich zakres.',
  );
}

const not_finite = ({ values }, names) => names.filter((name) => !Number.isFinite(values[name]));

// Delta as the program stored it, where that is not the exact delta.
function delta_notes(analysis, format) {
  const { values, printed } = analysis;
  if (Object.is(values.delta, -0)) {
    return [
      sentence(
        `Program zapisał deltę jako -0, czyli zero ze znakiem minus: jej dokładna wartość jest ujemna, ale tak bliska zeru, że nie mieści się w zakresie liczb programu (najmniejsza liczba dodatnia, jaką zapisuje, to około ${format(Number.MIN_VALUE)}). Program traktuje ją jak 0, więc podaje jedno miejsce zerowe, choć przy ujemnej delcie funkcja nie ma miejsc zerowych.`,
      ),
    ];
  }
  if (!Number.isFinite(values.delta)) {
    return [
      sentence(
        'Program zapisał deltę jako ',
        inline(number(printed.delta)),
        `: jej dokładna wartość jest tak duża co do wartości bezwzględnej, że nie mieści się w zakresie liczb programu (największa liczba, jaką zapisuje, to około ${format(Number.MAX_VALUE)}). Znak delty jest właściwy, ale jej wartości program nie zna.`,
      ),
    ];
  }
  return [];
}

// The zeros the program computed that are none: beyond its range, or
// where the function is not 0 (format() writes its value there).
function untrue_zeros(analysis, names, format) {
  const blocks = [];
  const beyondRange = not_finite(analysis, names);
  if (beyondRange.length > 0) {
    blocks.push(
      sentence(
        ...listed(beyondRange.map((name) => value(analysis, name))),
        beyondRange.length === 1
          ? ' nie jest prawdziwym miejscem zerowym: wykracza poza zakres liczb programu.'
          : ' nie są prawdziwymi miejscami zerowymi: wykraczają poza zakres liczb programu.',
      ),
    );
  }
  for (const zero of false_zeros(analysis)) {
    blocks.push(
      sentence(
        value(analysis, zero.name),
        ' nie jest jednak miejscem zerowym tej funkcji: jej wartość w tym punkcie wynosi ',
        inline(number(format(zero.value))),
        '. To skutek zaokrągleń w obliczeniach programu.',
      ),
    );
  }
  return blocks;
}

const delta_is = (relation) => inline(symbol('delta'), mo(relation), mn('0'));

// A delta that rounding may have moved off 0.
function rounding_note(analysis) {
  if (!delta_by_rounding(analysis.values)) return [];
  const single = inline(
    ...equals(symbol('x0'), frac(minus(mi('b')), two_a()), number(analysis.printed.p)),
  );
  const then =
    analysis.zeros === 2
      ? ['wtedy ', inline(symbol('x1')), ' i ', inline(symbol('x2')), ' to jedno miejsce zerowe, ']
      : ['wtedy funkcja ma jedno miejsce zerowe, '];
  return [
    sentence(
      'Ta delta jest jednak bardzo bliska zeru w porównaniu z ',
      inline(squared(mi('b'))),
      ' i ',
      inline(mn('4'), TIMES(), mi('a'), TIMES(), mi('c')),
      '. Program zapisuje liczby w systemie dwójkowym, w którym większość ułamków dziesiętnych, na przykład 0.1, ma tylko przybliżenia, i liczy z zaokrągleniami, więc o znaku tak małej delty mogą decydować te przybliżenia. Dla liczb dokładnie takich, jak je wpisano, delta może być równa 0: ',
      ...then,
      single,
      '.',
    ),
  ];
}

// The values of the report that the program computes no formula for.
function unset_zeros(analysis) {
  if (analysis.zeros === 2) {
    return [
      sentence(
        'W wynikach programu jest też ',
        value(analysis, 'x0'),
        ': przy ',
        delta_is('>'),
        ' program go nie liczy, a wartość, której nie oblicza, wypisuje jako 0.',
      ),
    ];
  }
  return [
    sentence(
      'W wynikach programu są też ',
      value(analysis, 'x1'),
      ' i ',
      value(analysis, 'x2'),
      ': przy ',
      delta_is('='),
      ' program ich nie liczy, a wartości, których nie oblicza, wypisuje jako 0.',
    ),
  ];
}

// ---- The steps ----------------------------------------------------------------------

function zeros_steps(analysis, format) {
  const blocks = [
    heading('Miejsca zerowe'),
    sentence('Obliczamy wyróżnik, czyli deltę:'),
    formula(delta_formula(analysis)),
    ...delta_notes(analysis, format),
  ];
  if (analysis.zeros === 2) {
    blocks.push(
      sentence(delta_is('>'), ', więc funkcja ma dwa miejsca zerowe:'),
      formula(root_formula(analysis)),
      formula(zero_formula(analysis, 'x1')),
      formula(zero_formula(analysis, 'x2')),
      ...untrue_zeros(analysis, ['x1', 'x2'], format),
      ...rounding_note(analysis),
      ...unset_zeros(analysis),
    );
  } else if (analysis.zeros === 1) {
    blocks.push(
      sentence(delta_is('='), ', więc funkcja ma jedno miejsce zerowe (podwójne):'),
      formula(half_formula(analysis, 'x0')),
      ...untrue_zeros(analysis, ['x0'], format),
      ...unset_zeros(analysis),
    );
  } else {
    blocks.push(
      sentence(
        inline(...equals(symbol('delta'), number(analysis.printed.delta)), mo('<'), mn('0')),
        ', więc funkcja nie ma miejsc zerowych.',
      ),
      ...rounding_note(analysis),
    );
  }
  return blocks;
}

function vertex_steps(analysis, format) {
  const { values, printed } = analysis;
  const blocks = [
    heading('Wierzchołek paraboli'),
    sentence(
      'Współrzędne wierzchołka ',
      inline(mi('W'), row(mo('('), mi('p'), SEMICOLON(), mi('q'), mo(')'))),
      ' obliczamy ze wzorów:',
    ),
    formula(half_formula(analysis, 'p')),
    formula(height_formula(analysis)),
  ];
  const outside = not_finite(analysis, ['p', 'q']);
  if (outside.length === 0) {
    blocks.push(sentence('Wierzchołek paraboli to ', vertex(analysis), '.'));
    const there = vertex_off_curve(analysis);
    if (there !== null) {
      blocks.push(
        sentence(
          'Wartość funkcji w ',
          inline(...equals(x(), number(printed.p))),
          ' wynosi jednak ',
          inline(number(format(there))),
          ', a nie ',
          value(analysis, 'q'),
          ': to skutek zaokrągleń w obliczeniach programu.',
        ),
      );
    }
  } else {
    blocks.push(beyond(analysis, 'Wierzchołka', outside));
  }
  if (Number.isFinite(values.p)) {
    blocks.push(
      sentence(
        'Osią symetrii paraboli jest prosta ',
        inline(...equals(x(), number(printed.p))),
        '.',
      ),
    );
  }
  const up = values.a > 0;
  blocks.push(
    sentence(
      inline(...equals(mi('a'), number(printed.a)), mo(up ? '>' : '<'), mn('0')),
      `, więc ramiona paraboli są skierowane w ${up ? 'górę' : 'dół'}.`,
    ),
    sentence('Parabola przecina oś y w punkcie ', point(mn('0'), number(printed.c)), '.'),
  );
  return blocks;
}

function forms_steps(analysis) {
  const { printed } = analysis;
  const blocks = [heading('Postać kanoniczna i iloczynowa')];
  const factor = (name) => row(mo('('), x(), mo(MINUS), symbol(name), mo(')'));
  const outside = not_finite(analysis, ['p', 'q']);
  if (outside.length === 0) {
    const height = is_zero(printed.q)
      ? []
      : [mo(negative(printed.q) ? MINUS : '+'), mn(magnitude(printed.q))];
    blocks.push(
      sentence(
        'Postać kanoniczna: ',
        inline(...equals(mi('y'), [mi('a'), TIMES(), squared(factor('p')), mo('+'), mi('q')])),
        ', czyli',
      ),
      formula(chain(mi('y'), [...scaled(printed.a, [squared(shifted(printed.p))]), ...height])),
    );
  } else {
    blocks.push(beyond(analysis, 'Postaci kanonicznej', outside));
  }
  if (analysis.zeros === 0) {
    blocks.push(sentence('Postać iloczynowa nie istnieje, bo ', delta_is('<'), '.'));
    return blocks;
  }
  const names = zeros_of(analysis);
  const symbolic = names.length === 2 ? names.map(factor) : [squared(factor('x0'))];
  // A factor x alone stands first: x(x − 3).
  const shifts = names.map((name) => shifted(printed[name]));
  const alone = (factor) => factor.localName === 'mi';
  const factors =
    names.length === 2
      ? [...shifts.filter(alone), ...shifts.filter((factor) => !alone(factor))]
      : [squared(shifts[0])];
  const beyondRange = not_finite(analysis, names);
  if (beyondRange.length === 0) {
    blocks.push(
      sentence(
        'Postać iloczynowa: ',
        inline(...equals(mi('y'), [mi('a'), TIMES(), ...symbolic])),
        ', czyli',
      ),
      formula(chain(mi('y'), scaled(printed.a, factors))),
    );
  } else {
    blocks.push(beyond(analysis, 'Postaci iloczynowej', beyondRange));
  }
  return blocks;
}

function values_steps(analysis) {
  const { values, printed } = analysis;
  const up = values.a > 0;
  const blocks = [heading('Zbiór wartości i monotoniczność')];
  if (Number.isFinite(values.q)) {
    const range = up
      ? row(mo('⟨'), number(printed.q), SEMICOLON(), infinity('+'), mo(')'))
      : row(mo('('), infinity(MINUS), SEMICOLON(), number(printed.q), mo('⟩'));
    blocks.push(sentence('Zbiorem wartości funkcji jest przedział ', inline(range), '.'));
  } else {
    blocks.push(beyond(analysis, 'Zbioru wartości', ['q']));
  }
  if (Number.isFinite(values.p)) {
    const before = inline(row(mo('('), infinity(MINUS), SEMICOLON(), number(printed.p), mo('⟩')));
    const after = inline(row(mo('⟨'), number(printed.p), SEMICOLON(), infinity('+'), mo(')')));
    blocks.push(
      sentence(
        `Funkcja ${up ? 'maleje' : 'rośnie'} w przedziale `,
        before,
        ` i ${up ? 'rośnie' : 'maleje'} w przedziale `,
        after,
        '.',
      ),
    );
  } else {
    blocks.push(beyond(analysis, 'Przedziałów monotoniczności', ['p']));
  }
  return blocks;
}

// Where the program's formulas for a parabola meet a = 0: what they divide by.
function division_by_zero(analysis, format) {
  const names = zeros_of(analysis);
  const blocks = [
    heading('Skąd się biorą wyniki programu'),
    sentence('Program liczy jednak ze wzorów dla funkcji kwadratowej:'),
    formula(delta_formula(analysis)),
    ...delta_notes(analysis, format),
  ];
  if (names.length === 2) {
    blocks.push(
      formula(root_formula(analysis)),
      formula(zero_formula(analysis, 'x1')),
      formula(zero_formula(analysis, 'x2')),
    );
  } else {
    blocks.push(formula(half_formula(analysis, 'x0')));
  }
  const two_a_zero = inline(mn('2'), TIMES(), mi('a'), mo('='), mn('0'));
  const where = names.length === 2 ? 'We wzorach na ' : 'We wzorze na ';
  blocks.push(
    sentence(
      where,
      ...listed(names.map((name) => inline(symbol(name)))),
      ' dzieli się przez ',
      two_a_zero,
      `. Liczba różna od zera podzielona przez zero daje w programie nieskończoność, inf albo -inf, a zero podzielone przez zero daje wynik nieokreślony, ${NOT_A_NUMBER}. Żadna z tych wartości nie jest miejscem zerowym.`,
    ),
  );
  return blocks;
}

function line_steps(analysis, format) {
  const { values, printed } = analysis;
  const up = values.b > 0;
  return [
    sentence(
      'Dla ',
      inline(...equals(mi('a'), number(printed.a))),
      ' nie jest to funkcja kwadratowa, tylko liniowa: jej wykresem jest prosta, a nie parabola.',
    ),
    heading('Miejsce zerowe'),
    sentence(
      'Funkcja liniowa ',
      inline(...equals(mi('y'), [mi('b'), TIMES(), x(), mo('+'), mi('c')])),
      ' ma jedno miejsce zerowe:',
    ),
    formula(line_zero_formula(analysis)),
    ...(Number.isFinite(values.lineZero)
      ? []
      : [beyond(analysis, 'Miejsca zerowego', ['lineZero'])]),
    sentence('Prosta przecina oś y w punkcie ', point(mn('0'), number(printed.c)), '.'),
    sentence(
      `Funkcja ${up ? 'rośnie' : 'maleje'} w całym zbiorze liczb rzeczywistych, bo `,
      inline(...equals(mi('b'), number(printed.b)), mo(up ? '>' : '<'), mn('0')),
      ', a jej zbiorem wartości są wszystkie liczby rzeczywiste.',
    ),
    ...division_by_zero(analysis, format),
  ];
}

function constant_steps(analysis) {
  const { values, printed } = analysis;
  const is_zero_function = values.c === 0;
  const constant = inline(...equals(mi('y'), number(printed.c)));
  const blocks = is_zero_function
    ? [
        sentence(
          'Dla ',
          ...zeroed(analysis, COEFFICIENTS),
          ' funkcja jest stała: ',
          constant,
          '. Jej wykresem jest oś x, więc każda liczba rzeczywista jest jej miejscem zerowym.',
        ),
      ]
    : [
        sentence(
          'Dla ',
          ...zeroed(analysis, ['a', 'b']),
          ' funkcja jest stała: ',
          constant,
          '. Jej wykresem jest prosta równoległa do osi x, więc funkcja nie ma miejsc zerowych.',
        ),
        sentence('Prosta przecina oś y w punkcie ', point(mn('0'), number(printed.c)), '.'),
      ];
  blocks.push(
    sentence(
      'Zbiorem wartości funkcji jest zbiór jednoelementowy ',
      inline(row(mo('{'), number(printed.c), mo('}'))),
      '.',
    ),
    heading('Skąd się biorą wyniki programu'),
    sentence('Program liczy jednak ze wzorów dla funkcji kwadratowej:'),
    formula(delta_formula(analysis)),
    formula(half_formula(analysis, 'x0')),
    sentence(
      'We wzorze na ',
      inline(symbol('x0')),
      ' program dzieli zero przez zero, bo ',
      inline(mn('2'), TIMES(), mi('a'), mo('='), mn('0')),
      `, a taki iloraz nie ma określonej wartości: program zapisuje go jako ${NOT_A_NUMBER}. Ta wartość nie wskazuje żadnego miejsca zerowego.`,
    ),
  );
  return blocks;
}

// The report's values that the program printed as "-0".
function negative_zeros(analysis) {
  if (analysis.message) return [];
  const names = ['a', 'b', 'c', 'delta', 'sqrtDelta', 'x0', 'x1', 'x2'].filter(
    (name) => analysis.printed[name] === '-0',
  );
  if (names.length === 0) return [];
  const parts = [
    'W wynikach programu ',
    ...listed(names.map((name) => inline(symbol(name)))),
    ` ${names.length === 1 ? 'ma' : 'mają'} wartość -0: to zero zapisane ze znakiem minus, czyli ta sama liczba co 0, i tak piszemy je w rozwiązaniu.`,
  ];
  if (names.includes('x0') && analysis.values.b === 0) {
    parts.push(
      ' Program liczy ',
      inline(...equals(symbol('x0'), frac(minus(mi('b')), two_a()))),
      ', a przy ',
      inline(...equals(mi('b'), mn('0'))),
      ' liczba ',
      inline(minus(mi('b'))),
      ' jest właśnie takim zerem.',
    );
  }
  return [sentence(...parts)];
}

export function steps(analysis, format) {
  const kind = kind_of(analysis.values);
  const blocks = [
    sentence(
      'Dana jest funkcja ',
      inline(...the_function(analysis)),
      ', w której ',
      ...zeroed(analysis, COEFFICIENTS),
      '.',
    ),
    ...reads_steps(analysis),
  ];
  if (kind === 'quadratic') {
    blocks.push(
      ...zeros_steps(analysis, format),
      ...vertex_steps(analysis, format),
      ...forms_steps(analysis),
      ...values_steps(analysis),
    );
  } else if (kind === 'linear') {
    blocks.push(...line_steps(analysis, format));
  } else {
    blocks.push(...constant_steps(analysis));
  }
  blocks.push(...negative_zeros(analysis));
  return blocks;
}

// ---- The announcement --------------------------------------------------------------

export function summary(analysis) {
  const { values, printed } = analysis;
  const at = (name) => `${NAMES[name]} = ${written(printed[name])}`;
  const kind = kind_of(values);
  if (kind === 'linear') return `Funkcja liniowa: miejsce zerowe ${at('lineZero')}.`;
  if (kind === 'constant') {
    return values.c === 0
      ? 'Funkcja stała y = 0: każda liczba jest miejscem zerowym.'
      : `Funkcja stała y = ${written(printed.c)}: brak miejsc zerowych.`;
  }
  const zeros =
    analysis.zeros === 2
      ? `Dwa miejsca zerowe: ${at('x1')}, ${at('x2')}.`
      : analysis.zeros === 1
        ? `Jedno miejsce zerowe: ${at('x0')}.`
        : `Brak miejsc zerowych: ${at('delta')} < 0.`;
  return Number.isFinite(values.p) && Number.isFinite(values.q)
    ? `${zeros} Wierzchołek W(${written(printed.p)}; ${written(printed.q)}).`
    : zeros;
}
