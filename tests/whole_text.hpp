#pragma once

// The reference the bounded reader is held against: the whole text of a
// number, converted in one piece by the C++ or the C library.

#include <cmath>
#include <cstdlib>
#include <string>

#if KWADRATOWA_HAVE_FROM_CHARS_DOUBLE
#include <charconv>
#endif

namespace kwadratowa::testing {

// `text` (no leading '+') converted to the nearest double. False when it is
// no number, or out of the double range: too large, or non-zero but rounding
// to zero. A number that ends before the text does is a fault of the caller.
inline bool convert_whole_text(const std::string& text, double& value) {
  const char* const end = text.c_str() + text.size();
  double converted = 0;
#if KWADRATOWA_HAVE_FROM_CHARS_DOUBLE
  const auto result = std::from_chars(text.c_str(), end, converted);
  if (result.ec != std::errc{}) {
    return false;
  }
  const char* const number_end = result.ptr;
#else
  // The library has no from_chars for double: strtod under the "C" locale a
  // program starts in, with the range rule written out.
  char* number_end = nullptr;
  converted = std::strtod(text.c_str(), &number_end);
  const std::size_t marker = text.find_first_of("eE");
  const bool non_zero = text.find_first_of("123456789") < marker;
  if (number_end == text.c_str() || std::isinf(converted) || (converted == 0 && non_zero)) {
    return false;
  }
#endif
  if (number_end != end) {
    std::abort();
  }
  value = converted;
  return true;
}

}  // namespace kwadratowa::testing
