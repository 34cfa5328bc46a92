#pragma once

#include <string>

namespace kwadratowa::testing {

// `text`, whose lines end in "\n", with each "\n" sent as CR LF: what a POSIX
// terminal shows, and what a Windows text-mode stream writes.
inline std::string crlf_line_ends(const std::string& text) {
  std::string sent;
  for (const char ch : text) {
    if (ch == '\n') sent += '\r';
    sent += ch;
  }
  return sent;
}

}  // namespace kwadratowa::testing
