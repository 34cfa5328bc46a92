# The reference conversion of the tests and the fuzz targets
# (tests/whole_text.hpp) is the C++ library's std::from_chars where it has
# one for double: the interface target kwadratowa_reference_conversion says
# so to whatever links it, and to nothing else.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

check_cxx_source_compiles([[
#include <charconv>
int main() {
  const char text[] = "1";
  double value = 0;
  return static_cast<int>(std::from_chars(text, text + 1, value).ec);
}
]] KWADRATOWA_HAVE_FROM_CHARS_DOUBLE)

add_library(kwadratowa_reference_conversion INTERFACE)
target_compile_definitions(kwadratowa_reference_conversion INTERFACE
  KWADRATOWA_HAVE_FROM_CHARS_DOUBLE=$<BOOL:${KWADRATOWA_HAVE_FROM_CHARS_DOUBLE}>)
