#include "decimal_to_double.hpp"

#include <cmath>
#include <system_error>

// fast_float (Debian's libfast-float-dev), the exact conversion libstdc++'s
// own from_chars is built on. Header-only, so every build, WebAssembly and
// Windows included, rounds with the same code and not with its C library's
// strtod, some of which (wasi-libc's, musl's) misround numbers written out in
// full next to the halfway points between subnormals. It always rounds to
// nearest, ties to even, and never looks at the process's locale.
#include <fast_float/fast_float.h>

namespace kwadratowa {

bool decimal_to_double(const char* text, const char* end, double& value) {
  double converted = 0;
  const auto result = fast_float::from_chars(text, end, converted);
  if (result.ec != std::errc{}) {
    return false;
  }
  // This version reports no range error: a value too large comes back as an
  // infinity, and one that rounds to zero as a zero, although the text has a
  // non-zero digit. Both are out of range.
  if (std::isinf(converted) || converted == 0) {
    return false;
  }
  value = converted;
  return true;
}

}  // namespace kwadratowa
