#pragma once

// The stream calls that the run makes for each text and each character, made
// without the stream's lock where the C library offers them so: the program
// has one thread, and taking and giving back the lock is a good part of the
// cost of so short a call. Which of them the C library has is found when the
// build is configured (src/CMakeLists.txt, KWADRATOWA_HAVE_*); the others
// are the usual calls.

#include <cstddef>
#include <cstdio>

namespace kwadratowa {

inline std::size_t unlocked_fwrite(const char* data, std::size_t size, std::FILE* stream) {
#if defined(KWADRATOWA_HAVE_FWRITE_UNLOCKED)
  return fwrite_unlocked(data, 1, size, stream);
#else
  return std::fwrite(data, 1, size, stream);
#endif
}

inline int unlocked_fflush(std::FILE* stream) {
#if defined(KWADRATOWA_HAVE_FFLUSH_UNLOCKED)
  return fflush_unlocked(stream);
#else
  return std::fflush(stream);
#endif
}

inline int unlocked_ferror(std::FILE* stream) {
#if defined(KWADRATOWA_HAVE_FERROR_UNLOCKED)
  return ferror_unlocked(stream);
#else
  return std::ferror(stream);
#endif
}

inline int unlocked_getc(std::FILE* stream) {
#if defined(KWADRATOWA_HAVE_GETC_UNLOCKED)
  return getc_unlocked(stream);
#else
  return std::getc(stream);
#endif
}

}  // namespace kwadratowa
