#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace kwadratowa::testing {

// The value of the environment variable `name`; nothing when it is unset.
// The Windows C runtime deprecates getenv (MSVC's warning C4996, an error
// under /WX) in favour of _dupenv_s, which hands over a copy to free.
inline std::optional<std::string> environment_variable(const char* name) {
#if defined(_WIN32)
  char* value = nullptr;
  std::size_t size = 0;
  if (_dupenv_s(&value, &size, name) != 0 || value == nullptr) {
    return std::nullopt;
  }
  std::string copy(value);
  std::free(value);
  return copy;
#else
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
#endif
}

}  // namespace kwadratowa::testing
