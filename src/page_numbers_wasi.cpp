// What the web page asks of the program's module besides its run: the
// analysis of one run, from the bytes the run's reads took, by the
// program's own reader, formulas and extended type, and a number formatted
// as the report prints it. The page calls these exports
// (web/program_analysis.js) on an instance of its own and keeps what
// page_analyse() gives in its record of the run (web/run_record.js): no
// part of the page holds a copy of the reader, the white-space class, the
// formulas or the format. The module still runs as the program, from
// _start, whose output these exports do not change.
//
// The text analysed is that instance's standard input, which the page's
// WASI layer serves from the run's bytes and lets seek (fd_seek): the
// reader takes it as a run takes its standard input, and the analysis
// tells and seeks the stream to find where each answer and word lies. So
// nothing here allocates, and the module links no allocator: the stream
// keeps its static buffer, the analysis is static too.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "console_output.hpp"
#include "extended.hpp"
#include "quadratic.hpp"
#include "read_number.hpp"
#include "stdio_unlocked.hpp"

namespace {

// How one of the three reads went.
enum class ReadState : std::int32_t {
  kNumber = 0,      // it gave its coefficient a number
  kNotANumber = 1,  // it found no digit in its answer: the coefficient stays 0
  kOutOfRange = 2,  // its digits make a number beyond the double range: the same
  kEnded = 3,       // the input had ended before an answer came: the same
  kSkipped = 4,     // an earlier read found no number, so this one did nothing
};

// One read, as offsets into the text. The answer begins where the white
// space the read skipped ends, the read took it up to `end`, and its word
// goes on to the next white space or the end of the text: a read that took
// less than its word stopped at a character that ends a number (the comma
// of "1,5"), which the next read meets first.
struct Read {
  ReadState state;
  std::int32_t start;     // the answer's first byte
  std::int32_t end;       // one past the last byte the read took
  std::int32_t word_end;  // one past the last byte of the answer's word
};

// A word of the text: bytes between white space.
struct Word {
  std::int32_t start;
  std::int32_t end;  // one past its last byte
};

// The values of an analysis, each also as the report prints it.
constexpr int kValues = 11;

// One run's analysis, laid out as web/program_analysis.js reads it: the
// eleven doubles at 0, the 32-bit integers from 88, the texts from 172 (the
// checks below).
struct Analysis {
  // The run's eight values as main computes them, in the order the report
  // prints them: 0 where main writes none.
  double a;
  double b;
  double c;
  double delta;
  double sqrtDelta;
  double x0;
  double x1;
  double x2;
  double p;                 // single_zero(): the vertex's x, whatever delta is
  double q;                 // vertex_height(): the vertex's y
  double line_zero;         // line_zero(): the zero of b*x + c, the function when a = 0
  std::int32_t zeros;       // which zeros main computes: 2 x1 and x2, 1 x0, 0 none
  std::int32_t message;     // 1 where main prints the "no zeros" message, not the report
  Read reads[3];            // the reads of a, b and c
  std::int32_t word_count;  // how many words the text holds, up to three
  Word words[3];            // its first words: the answers a run typed again is given
  // The eleven values, from a to line_zero, as the report prints a number,
  // each ended by a NUL. Made here: a NaN's sign, which the report prints,
  // does not survive the way into JavaScript.
  char printed[kValues][kwadratowa::kNumberTextSize + 1];
};
static_assert(offsetof(Analysis, line_zero) == (kValues - 1) * sizeof(double));
static_assert(offsetof(Analysis, zeros) == 88 && offsetof(Analysis, reads) == 96);
static_assert(sizeof(Read) == 16 && sizeof(Word) == 8);
static_assert(offsetof(Analysis, word_count) == 144 && offsetof(Analysis, words) == 148);
static_assert(offsetof(Analysis, printed) == 172);

Analysis analysis;
char formatted[kwadratowa::kNumberTextSize + 1];

// `value` as the report prints it, into `out`, ended by a NUL.
void format_into(double value, char (&out)[kwadratowa::kNumberTextSize + 1]) {
  char buffer[kwadratowa::kNumberTextSize];
  const std::string_view number = kwadratowa::format_number(value, buffer);
  number.copy(out, number.size());
  out[number.size()] = '\0';
}

// The text is standard input; `at` an offset into it. Once the text has
// been found seekable (page_analyse), a seek within it and a tell succeed.
std::int32_t position() { return static_cast<std::int32_t>(std::ftell(stdin)); }

void seek_to(std::int32_t at) { static_cast<void>(std::fseek(stdin, at, SEEK_SET)); }

int next_byte() { return kwadratowa::unlocked_getc(stdin); }

using kwadratowa::is_white_space;

// The first offset from `from` on, below `limit`, that is not white space;
// `limit` where there is none.
std::int32_t past_white_space(std::int32_t from, std::int32_t limit) {
  seek_to(from);
  while (from < limit && is_white_space(next_byte())) {
    ++from;
  }
  return from;
}

// One past the last byte of the word that starts at `from`.
std::int32_t word_end(std::int32_t from) {
  seek_to(from);
  for (int ch = next_byte(); ch != EOF && !is_white_space(ch); ch = next_byte()) {
    ++from;
  }
  return from;
}

bool holds_digit(std::int32_t from, std::int32_t to) {
  seek_to(from);
  for (; from < to; ++from) {
    const int ch = next_byte();
    if (ch >= '0' && ch <= '9') {
      return true;
    }
  }
  return false;
}

// Reads one coefficient from `input` by the program's reader, and says how
// the read went; `refused` is whether an earlier read found no number. The
// stream is left where the read stopped, for the next one.
Read read_coefficient(kwadratowa::Input& input, bool refused, double& value) {
  const std::int32_t at = position();
  if (refused) {
    return Read{ReadState::kSkipped, at, at, at};
  }
  if (input.ended) {
    return Read{ReadState::kEnded, at, at, at};
  }
  const bool read = kwadratowa::read_number(input, value);
  const std::int32_t end = position();
  const std::int32_t start = past_white_space(at, end);
  Read result{ReadState::kNumber, start, end, word_end(start)};
  if (!read) {
    if (start == end && input.ended) {
      result.state = ReadState::kEnded;
    } else {
      result.state = holds_digit(start, end) ? ReadState::kOutOfRange : ReadState::kNotANumber;
    }
  }
  seek_to(end);
  return result;
}

// The three reads, as main makes them, from the start of the text.
void read_coefficients(Analysis& run) {
  double* coefficients[] = {&run.a, &run.b, &run.c};
  kwadratowa::Input input{stdin};
  bool refused = false;
  for (int i = 0; i < 3; ++i) {
    run.reads[i] = read_coefficient(input, refused, *coefficients[i]);
    const ReadState state = run.reads[i].state;
    refused = refused || state == ReadState::kNotANumber || state == ReadState::kOutOfRange;
  }
}

// The computation exactly as main makes it, and the vertex beside it.
void compute(Analysis& run) {
  using kwadratowa::Extended;
  run.delta = kwadratowa::discriminant<Extended>(run.a, run.b, run.c);
  run.sqrtDelta = std::sqrt(run.delta);
  if (run.delta > 0) {
    run.x1 = kwadratowa::zero_minus_root<Extended>(run.a, run.b, run.sqrtDelta);
    run.x2 = kwadratowa::zero_plus_root<Extended>(run.a, run.b, run.sqrtDelta);
    run.zeros = 2;
  } else if (run.delta == 0) {
    run.x0 = kwadratowa::single_zero<Extended>(run.a, run.b);
    run.zeros = 1;
  }
  run.message = run.delta < 0 ? 1 : 0;
  run.p = kwadratowa::single_zero<Extended>(run.a, run.b);
  run.q = kwadratowa::vertex_height<Extended>(run.a, run.delta);
  run.line_zero = kwadratowa::line_zero<Extended>(run.b, run.c);
}

// Every value of the analysis as the report prints it.
void format_values(Analysis& run) {
  const double values[kValues] = {run.a,  run.b,  run.c, run.delta, run.sqrtDelta, run.x0,
                                  run.x1, run.x2, run.p, run.q,     run.line_zero};
  for (int i = 0; i < kValues; ++i) {
    format_into(values[i], run.printed[i]);
  }
}

// The first three words of the text.
void find_words(Analysis& run) {
  seek_to(0);
  std::int32_t at = 0;
  for (Word& word : run.words) {
    int ch = next_byte();
    for (; is_white_space(ch); ch = next_byte()) {
      ++at;
    }
    if (ch == EOF) {
      return;
    }
    word.start = at;
    for (; ch != EOF && !is_white_space(ch); ch = next_byte()) {
      ++at;
    }
    word.end = at;
    at += ch == EOF ? 0 : 1;
    ++run.word_count;
  }
}

}  // namespace

// The analysis of a run whose reads took the bytes of standard input: the
// program's three reads of them, then its computation, as main makes both.
// Null where the text cannot be sought, or is longer than its offsets
// can say.
extern "C" __attribute__((export_name("page_analyse"))) const Analysis* page_analyse() {
  analysis = Analysis{};
  if (std::fseek(stdin, 0, SEEK_END) != 0 || std::ftell(stdin) < 0 ||
      std::fseek(stdin, 0, SEEK_SET) != 0) {
    return nullptr;
  }
  read_coefficients(analysis);
  compute(analysis);
  format_values(analysis);
  find_words(analysis);
  return &analysis;
}

// `value` as the report prints it, ended by a NUL: for numbers the page
// works out itself (the graph's ticks).
extern "C" __attribute__((export_name("page_format_number"))) const char* page_format_number(
    double value) {
  format_into(value, formatted);
  return formatted;
}
