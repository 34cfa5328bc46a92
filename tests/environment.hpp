#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace kwadratowa::testing {

// The value of the environment variable `name`; nothing when it is unset.
// The Windows C runtime deprecates getenv (MSVC's warning C4996, an error
// under /WX) in favour of getenv_s, which copies the value into a buffer
// (msvcrt.dll, which MinGW-w64 links, has no _dupenv_s). There a variable is
// never set and empty: setting it empty removes it.
inline std::optional<std::string> environment_variable(const char* name) {
#if defined(_WIN32)
  std::size_t size = 0;  // with the terminating null
  if (getenv_s(&size, nullptr, 0, name) != 0 || size == 0) {
    return std::nullopt;
  }
  std::string value(size, '\0');
  if (getenv_s(&size, value.data(), value.size(), name) != 0 || size == 0) {
    return std::nullopt;
  }
  value.resize(size - 1);
  return value;
#else
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
#endif
}

}  // namespace kwadratowa::testing
