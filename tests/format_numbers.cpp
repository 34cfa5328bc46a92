// The native number format, for the wasm preset's check that the web page's
// module prints every number as the native program does
// (tests/web/number_format_test.mjs): reads doubles, one a line as the 16
// hexadecimal digits of their bits, and prints each as the report prints it
// (format_number()), one a line.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console_output.hpp"

int main() {
  char line[64];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    const std::uint64_t bits = std::strtoull(line, nullptr, 16);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    char buffer[kwadratowa::kNumberTextSize];
    const std::string_view text = kwadratowa::format_number(value, buffer);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  }
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 && std::ferror(stdin) == 0 ? 0 : 1;
}
