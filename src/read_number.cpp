#include "read_number.hpp"

#if !defined(_WIN32)
#include <poll.h>
#endif

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "decimal_to_double.hpp"
#include "stdio_unlocked.hpp"

namespace kwadratowa {

namespace {

// Every double, and every point halfway between two doubles, is written
// exactly in at most 767 significant digits, so a number keeps its first 800
// and only marks whether anything beyond them is non-zero.
constexpr int kDigitBudget = 800;

// Larger than any decimal exponent that matters, small enough that sums of
// two never overflow: counts beyond it stop there.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;

// A number as the reader takes it, in bounded space whatever its length.
struct DecimalNumber {
  bool negative = false;           // a minus sign came first
  bool any_digit = false;          // at least one digit of the significand was taken
  char digits[kDigitBudget];       // significant digits '0'..'9', leading zeros dropped
  int count = 0;                   // how many of `digits` are in use
  bool truncated = false;          // a non-zero digit fell beyond the budget
  std::int64_t point = 0;          // the value is 0.digits times 10^point (saturated)
  bool exponent_negative = false;  // the exponent marker was followed by a minus
  std::int64_t exponent = 0;       // the exponent's digits as a magnitude (saturated); 0 if none
};

// The nearest double to `number`, or false when it has no digit or its value
// is out of range (too large, or non-zero but rounding to zero).
bool convert_number(const DecimalNumber& number, double& value);

bool is_digit(int ch) { return ch >= '0' && ch <= '9'; }

bool is_sign(int ch) { return ch == '+' || ch == '-'; }

bool is_exponent_marker(int ch) { return ch == 'e' || ch == 'E'; }

// Whether a read that gave no character met only input that would block,
// and has now waited until the input is readable. Another program can leave
// standard input non-blocking (O_NONBLOCK: a terminal, a pipe), and then a
// read before anything was typed says EAGAIN: that is no end of the input.
// Any other error is its end. Windows has no non-blocking standard input.
bool waited_for_input(std::FILE* stream) {
#if defined(_WIN32)
  static_cast<void>(stream);
  return false;
#else
  if (std::ferror(stream) == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
    return false;
  }
  std::clearerr(stream);
  pollfd readable{fileno(stream), POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&readable, 1, -1);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
#endif
}

// The next character, or EOF at the end of the input or on a read error.
int next_character(std::FILE* stream) {
  int ch = unlocked_getc(stream);
  while (ch == EOF && waited_for_input(stream)) {
    ch = unlocked_getc(stream);
  }
  return ch;
}

// Returns the first character that is not white space, or EOF.
int skip_white_space(std::FILE* stream) {
  int ch = next_character(stream);
  while (is_white_space(ch)) {
    ch = next_character(stream);
  }
  return ch;
}

// A digit of the significand: leading zeros only move the decimal point.
void add_significand_digit(DecimalNumber& number, int ch, bool after_point) {
  number.any_digit = true;
  if (number.count == 0 && ch == '0') {
    if (after_point && number.point > -kExponentLimit) {
      --number.point;
    }
    return;
  }
  if (number.count < kDigitBudget) {
    number.digits[number.count++] = static_cast<char>(ch);
  } else if (ch != '0') {
    number.truncated = true;
  }
  if (!after_point && number.point < kExponentLimit) {
    ++number.point;
  }
}

void add_exponent_digit(DecimalNumber& number, int ch) {
  const int digit = ch - '0';
  if (number.exponent < (kExponentLimit - digit) / 10) {
    number.exponent = number.exponent * 10 + digit;
  } else {
    number.exponent = kExponentLimit;
  }
}

// Where the scanner stands within a number.
struct ScanState {
  bool first = true;          // nothing taken yet: a sign may come
  bool after_point = false;   // the decimal point was taken
  bool in_exponent = false;   // the exponent marker was taken
  bool after_marker = false;  // the last character taken was the exponent marker
};

// Takes `ch` into `number` if it continues the number; returns whether it did.
bool take_character(DecimalNumber& number, ScanState& state, int ch) {
  if (is_digit(ch)) {
    if (state.in_exponent) {
      add_exponent_digit(number, ch);
    } else {
      add_significand_digit(number, ch, state.after_point);
    }
  } else if (is_sign(ch) && state.first) {
    number.negative = ch == '-';
  } else if (is_sign(ch) && state.after_marker) {
    number.exponent_negative = ch == '-';
  } else if (ch == '.' && !state.after_point && !state.in_exponent) {
    state.after_point = true;
  } else if (is_exponent_marker(ch) && !state.in_exponent && number.any_digit) {
    state.in_exponent = true;
  } else {
    return false;
  }
  state.first = false;
  state.after_marker = is_exponent_marker(ch);
  return true;
}

// The decimal exponent of `number`'s leading digit, plus one: 0.digits * 10^this.
std::int64_t scale_of(const DecimalNumber& number) {
  const std::int64_t written = number.exponent_negative ? -number.exponent : number.exponent;
  return number.point + written;
}

}  // namespace

Input standard_input(Output& output) { return Input{stdin, &output}; }

bool is_white_space(int ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

void finish_input(Input& input) {
  // POSIX defines fflush() of an input stream: on a file it sets the file's
  // offset to the stream's position. Elsewhere (a pipe, a terminal) it can
  // do nothing, and its result does not matter.
  static_cast<void>(unlocked_fflush(input.stream));
}

bool read_number(Input& input, double& value) {
  if (input.failed || input.ended) {
    return false;
  }
  if (input.tie != nullptr) {
    flush_output(*input.tie);
  }

  int ch = skip_white_space(input.stream);
  if (ch == EOF) {
    input.ended = true;
    input.failed = true;
    return false;
  }

  // Take characters for as long as they continue a number; the first one
  // that does not is put back for the next read.
  DecimalNumber number;
  ScanState state;
  while (take_character(number, state, ch)) {
    ch = next_character(input.stream);
    if (ch == EOF) {
      input.ended = true;
      break;
    }
  }
  if (ch != EOF) {
    // Putting back the one character just read cannot fail.
    static_cast<void>(std::ungetc(ch, input.stream));
  }

  if (!convert_number(number, value)) {
    input.failed = true;
    return false;
  }
  return true;
}

namespace {

// Why this gives what converting the whole typed text would, in memory that
// does not grow with the answer:
// - Leading zeros and the point only move `point`. A double, or a point
//   halfway between two, has at most 767 significant digits, so none lies
//   strictly between the first 800 digits and those digits plus one unit in
//   the last place: only whether a dropped digit is non-zero decides the
//   rounding, and the 1 appended for it keeps the same side of every such
//   point.
// - `point` moves by at most one per digit taken, so it saturates only for
//   an answer of 10^15 characters or more. A saturated exponent (10^15 or
//   beyond as written) leaves the scale past 400 with the written sign for
//   any answer shorter than 10^15 - 400 characters, and so does the true
//   one: both out of range.
// - Past 400 either way the whole text is out of range too: at least 10^400,
//   or below 10^-400, which rounds to zero.
bool convert_number(const DecimalNumber& number, double& value) {
  if (!number.any_digit) {
    return false;
  }
  if (number.count == 0) {
    value = number.negative ? -0.0 : 0.0;
    return true;
  }
  // Beyond these scales the value is far outside the double range either way:
  // above 10^400, or below 10^-400 where it would round to zero.
  const std::int64_t scale = scale_of(number);
  if (scale > 400 || scale < -400) {
    return false;
  }

  // "-0.DIGITS1e-SCALE": the kept digits, then a 1 standing for any non-zero
  // digit that was dropped, so that the rounding sees the same side of every
  // halfway point as the full number would.
  char text[kDigitBudget + 16];
  char* end = text;
  if (number.negative) {
    *end++ = '-';
  }
  *end++ = '0';
  *end++ = '.';
  for (int i = 0; i < number.count; ++i) {
    *end++ = number.digits[i];
  }
  if (number.truncated) {
    *end++ = '1';
  }
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text - 1, scale).ptr;
  *end = '\0';

  double converted = 0;
  if (!decimal_to_double(text, end, converted)) {
    return false;
  }
  value = converted;
  return true;
}

}  // namespace

}  // namespace kwadratowa
