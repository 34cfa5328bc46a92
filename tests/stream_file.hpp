#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kwadratowa::testing {

// A stream whose characters are `bytes`, read from the start; closed by the caller.
inline std::FILE* stream_of(std::string_view bytes) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) {
    return nullptr;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

// Everything left in `file`.
inline std::string rest_of(std::FILE* file) {
  std::string rest;
  for (int ch = std::getc(file); ch != EOF; ch = std::getc(file)) {
    rest += static_cast<char>(ch);
  }
  return rest;
}

}  // namespace kwadratowa::testing
