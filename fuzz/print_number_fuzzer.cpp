// Any eight bytes as a double: format_number must print what printf's "%.6g"
// prints in the C locale. Only the spelling of NaN differs between C
// libraries, so for a NaN both must merely say "nan" with the same sign.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console_output.hpp"

namespace {

bool says_nan(std::string_view text) { return text.find("nan") != std::string_view::npos; }

void check(bool holds) {
  if (!holds) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  double value = 0;
  if (size != sizeof value) {
    return 0;
  }
  std::memcpy(&value, data, sizeof value);

  char buffer[kwadratowa::kNumberTextSize];
  const std::string_view printed = kwadratowa::format_number(value, buffer);
  char expected[64];
  const int length = std::snprintf(expected, sizeof expected, "%.6g", value);
  check(length > 0 && static_cast<std::size_t>(length) < sizeof expected);
  check(printed.size() < sizeof buffer);

  if (std::isnan(value)) {
    check(says_nan(printed));
    check((printed.front() == '-') == std::signbit(value));
  } else {
    check(printed == std::string_view(expected, static_cast<std::size_t>(length)));
  }
  return 0;
}
