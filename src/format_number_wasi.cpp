// The report's number format (console_output.hpp) in the WebAssembly module:
// the C library's printf "%.6g".
//
// The other builds' to_chars with a precision (format_number.cpp) brings,
// in libc++, Ryu's tables for every precision: about 100 KB of the module's
// data, which the web page carries in base64 and parses before its first
// prompt. wasi-libc's printf, musl's, has no such tables: it writes the
// double out exactly in base 10^9 on the stack and rounds it to six digits,
// ties to even, which is what to_chars gives; it spells a NaN "nan" or
// "-nan" by its sign alone, and the infinities "inf" and "-inf". The wasm
// preset's test module_formats_as_native holds the module's bytes against
// the native program's over the differential cases, the subnormal
// midpoints, the ties of six digits and random doubles.

#include <cstdio>

#include "console_output.hpp"

namespace kwadratowa {

std::string_view format_number(double value, char (&buffer)[kNumberTextSize]) {
  const int length = std::snprintf(buffer, kNumberTextSize, "%.6g", value);
  return {buffer, length > 0 ? static_cast<std::size_t>(length) : 0};
}

}  // namespace kwadratowa
