#pragma once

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

// The white-space class of the classic locale: what a read skips before
// its number, and what no number holds.
bool is_white_space(int ch);

// The end of the reading: gives back what the stream read ahead and the run
// did not take, so that on a file the next program to read it starts where
// the run stopped, as exit() would leave it.
void finish_input(Input& input);

// Reads one number by the program's rules: skips white space, takes the
// longest run of characters that can continue a number, and converts it.
// Returns whether `value` received a number; otherwise it keeps its value.
bool read_number(Input& input, double& value);

}  // namespace kwadratowa
