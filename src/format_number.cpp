// The report's number format (console_output.hpp) on every build but the
// WebAssembly module's (format_number_wasi.cpp): the C++ library's to_chars.

#include <charconv>
#include <cmath>

#include "console_output.hpp"

namespace kwadratowa {

std::string_view format_number(double value, char (&buffer)[kNumberTextSize]) {
  // A NaN is "nan" or "-nan" whatever its payload, as glibc's printf spells
  // it; libc++'s to_chars would write the default NaN as "-nan(ind)".
  if (std::isnan(value)) {
    return std::signbit(value) ? "-nan" : "nan";
  }
  // to_chars in general notation is printf's "%.6g" under the C locale.
  const auto result =
      std::to_chars(buffer, buffer + kNumberTextSize, value, std::chars_format::general, 6);
  return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

}  // namespace kwadratowa
