// What the web page asks of the program's module besides its run: the
// three coefficients read from the bytes the run's reads took, by the
// program's own reader, and a number formatted as the report prints it.
// The page's graph calls these exports (web/program_numbers.js) on an
// instance of its own, so that it holds no copy of either; the module
// still runs as the program, from _start.
//
// The text stays allocated from one call to the next: the page writes it
// into the module's memory between page_text() and page_read_coefficients().

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console_output.hpp"
#include "read_number.hpp"

namespace {

char* text = nullptr;
std::size_t textCapacity = 0;
double coefficients[3];
char formatted[kwadratowa::kNumberTextSize + 1];

}  // namespace

// Where the page writes `size` bytes of text to read; null when no room is
// left for them.
extern "C" __attribute__((export_name("page_text"))) char* page_text(std::size_t size) {
  if (size > textCapacity) {
    char* larger = static_cast<char*>(std::realloc(text, size));
    if (larger == nullptr) return nullptr;
    text = larger;
    textCapacity = size;
  }
  return text;
}

// a, b and c as the program reads them from the `size` bytes at page_text()
// as its standard input: a read that fails leaves its coefficient, and every
// later one, at 0. Returns where the three doubles are.
extern "C" __attribute__((export_name("page_read_coefficients"))) const double*
page_read_coefficients(std::size_t size) {
  for (double& value : coefficients) value = 0;
  // No bytes is an input that ends at once (and fmemopen takes no empty text).
  if (size == 0 || size > textCapacity) return coefficients;
  std::FILE* stream = fmemopen(text, size, "r");
  if (stream == nullptr) return coefficients;
  kwadratowa::Input input{stream};
  for (double& value : coefficients) kwadratowa::read_number(input, value);
  static_cast<void>(std::fclose(stream));
  return coefficients;
}

// `value` as the report prints it, ended by a NUL.
extern "C" __attribute__((export_name("page_format_number"))) const char* page_format_number(
    double value) {
  char buffer[kwadratowa::kNumberTextSize];
  const std::string_view number = kwadratowa::format_number(value, buffer);
  number.copy(formatted, number.size());
  formatted[number.size()] = '\0';
  return formatted;
}
