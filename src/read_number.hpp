#pragma once

#include <cstdint>
#include <cstdio>

#include "console_output.hpp"

namespace kwadratowa {

// Standard input as the three reads see it. Once it has failed or ended it
// stays so, and every later read does nothing.
struct Input {
  std::FILE* stream;      // where the characters come from; one look-ahead is put back
  Output* tie = nullptr;  // flushed before each read that takes place
  bool failed = false;    // a read found no digit, or a number out of range
  bool ended = false;     // the characters ran out, or reading them failed
};

// Standard input, tied to `output`.
Input standard_input(Output& output);

// Reads one number by the program's rules: skips white space, takes the
// longest run of characters that can continue a number, and converts it.
// Returns whether `value` received a number; otherwise it keeps its value.
bool read_number(Input& input, double& value);

// Every double, and every point halfway between two doubles, is written
// exactly in at most 767 significant digits, so a number keeps its first 800
// and only marks whether anything beyond them is non-zero.
inline constexpr int kDigitBudget = 800;

// Larger than any decimal exponent that matters, small enough that sums of
// two never overflow: counts beyond it stop there.
inline constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;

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

}  // namespace kwadratowa
