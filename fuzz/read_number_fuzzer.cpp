// Any bytes on standard input, read three times as a run reads them: each
// value (to the bit, so -0 and +0 differ), whether the input failed or ended,
// and what is left afterwards must match a plain reference that keeps the
// whole text of each number and converts it in one piece.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "bits.hpp"
#include "read_number.hpp"
#include "whole_text.hpp"

namespace {

// ---- The reference: the reading rules on the whole text ---------------------

// The input as the reference reads it.
struct ReferenceInput {
  std::string_view bytes;    // everything standard input delivers
  std::size_t position = 0;  // the next byte a read looks at
  bool failed = false;       // a read found no number, or one out of range
  bool ended = false;        // a read ran into the end of the bytes
};

bool is_blank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool is_decimal_digit(char ch) { return ch >= '0' && ch <= '9'; }

// The characters one read takes, by the rules, starting at `position`.
std::string scan_number(ReferenceInput& input) {
  std::string text;
  bool digit_seen = false;
  bool point_seen = false;
  bool marker_seen = false;
  for (; input.position < input.bytes.size(); ++input.position) {
    const char ch = input.bytes[input.position];
    const bool sign = ch == '+' || ch == '-';
    const bool follows_marker = !text.empty() && (text.back() == 'e' || text.back() == 'E');
    if (is_decimal_digit(ch)) {
      digit_seen = digit_seen || !marker_seen;
    } else if (sign && (text.empty() || follows_marker)) {
    } else if (ch == '.' && !point_seen && !marker_seen) {
      point_seen = true;
    } else if ((ch == 'e' || ch == 'E') && !marker_seen && digit_seen) {
      marker_seen = true;
    } else {
      break;
    }
    text += ch;
  }
  return text;
}

// `text` as convert_whole_text wants it: no leading '+', no exponent marker
// (with its sign) that no digit follows.
std::string plain_form(std::string text) {
  if (!text.empty() && text.front() == '+') {
    text.erase(0, 1);
  }
  if (!text.empty() && (text.back() == '+' || text.back() == '-') && text.size() >= 2) {
    const char before = text[text.size() - 2];
    if (before == 'e' || before == 'E') {
      text.pop_back();
    }
  }
  if (!text.empty() && (text.back() == 'e' || text.back() == 'E')) {
    text.pop_back();
  }
  return text;
}

bool reference_read(ReferenceInput& input, double& value) {
  if (input.failed || input.ended) {
    return false;
  }
  while (input.position < input.bytes.size() && is_blank(input.bytes[input.position])) {
    ++input.position;
  }
  if (input.position == input.bytes.size()) {
    input.failed = true;
    input.ended = true;
    return false;
  }
  const std::string text = plain_form(scan_number(input));
  input.ended = input.position == input.bytes.size();
  // It aborts should the reference scan something the conversion does not
  // read whole.
  if (!kwadratowa::testing::convert_whole_text(text, value)) {
    input.failed = true;
    return false;
  }
  return true;
}

// ---- The comparison ----------------------------------------------------------

using kwadratowa::testing::bits_of;

std::string rest_of(std::FILE* stream) {
  std::string rest;
  for (int ch = std::getc(stream); ch != EOF; ch = std::getc(stream)) {
    rest += static_cast<char>(ch);
  }
  return rest;
}

void check(bool holds) {
  if (!holds) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // fmemopen wants a writable, non-null buffer even for reading.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "r");
  if (stream == nullptr) {
    return 0;
  }
  kwadratowa::Input input{stream};
  ReferenceInput reference{bytes};
  for (int read = 0; read < 3; ++read) {
    double value = 0;
    double expected = 0;
    const bool got = kwadratowa::read_number(input, value);
    const bool wanted = reference_read(reference, expected);
    check(got == wanted);
    check(bits_of(value) == bits_of(expected));
    check(input.failed == reference.failed);
    check(input.ended == reference.ended);
  }
  check(rest_of(stream) == bytes.substr(reference.position));
  std::fclose(stream);
  return 0;
}
