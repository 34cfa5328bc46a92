#include "decimal_to_double.hpp"

// The conversion the C++ library offers, chosen at configure time by what it
// compiles (src/CMakeLists.txt): std::from_chars for double where the library
// has it, else strtod_l with a "C" locale (libc++ 14 has no such overload).
// Both round to nearest and take no notice of the process's locale.

#if KWADRATOWA_HAVE_FROM_CHARS_DOUBLE

#include <charconv>

namespace kwadratowa {

bool decimal_to_double(const char* text, const char* end, double& value) {
  double converted = 0;
  const auto result = std::from_chars(text, end, converted);
  if (result.ec != std::errc{}) {
    return false;
  }
  value = converted;
  return true;
}

}  // namespace kwadratowa

#else

#include <locale.h>  // NOLINT(modernize-deprecated-headers): newlocale is POSIX, not in <clocale>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#if __has_include(<xlocale.h>)
#include <xlocale.h>  // strtod_l on the BSDs and macOS
#endif

namespace kwadratowa {

bool decimal_to_double(const char* text, const char* /*end*/, double& value) {
  // Made once and kept for the whole run; it fails only without memory.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (c_locale == static_cast<locale_t>(nullptr)) {
    return false;
  }
  errno = 0;
  const double converted = strtod_l(text, nullptr, c_locale);
  // ERANGE comes with an infinity on overflow and a zero on underflow, the
  // two cases from_chars refuses; some C libraries (glibc) also set it for a
  // subnormal result, which is in range and kept.
  if (errno == ERANGE && (std::isinf(converted) || converted == 0)) {
    return false;
  }
  value = converted;
  return true;
}

}  // namespace kwadratowa

#endif
