#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#if defined(__MINGW32__)
// msvcrt.dll has tmpfile_s, and MinGW-w64 links it, but declares it nowhere.
extern "C" errno_t __cdecl tmpfile_s(FILE** file);
#endif

namespace kwadratowa::testing {

// A new empty file to write and read back, gone when closed. WASI has no
// tmpfile(): there it is a stream in memory of a fixed size, ample for the
// tests. The Windows C runtime deprecates tmpfile (MSVC's C4996) for
// tmpfile_s, which opens the same kind of file.
inline std::FILE* scratch_file(std::size_t at_least = 0) {
#if defined(__wasi__)
  return fmemopen(nullptr, at_least + (1U << 20U), "w+");
#elif defined(_WIN32)
  static_cast<void>(at_least);
  std::FILE* file = nullptr;
  return tmpfile_s(&file) == 0 ? file : nullptr;
#else
  static_cast<void>(at_least);
  return std::tmpfile();
#endif
}

// A stream whose characters are `bytes`, read from the start; closed by the caller.
inline std::FILE* stream_of(std::string_view bytes) {
  std::FILE* file = scratch_file(bytes.size());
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
