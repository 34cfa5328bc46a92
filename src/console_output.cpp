#include "console_output.hpp"

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cerrno>

namespace kwadratowa {

Output standard_output() { return Output{stdout}; }

void write_text(Output& output, std::string_view text) {
  if (output.failed || text.empty()) {
    return;
  }
  // A line-buffered stream (a terminal) flushes inside fwrite() and returns
  // the full count even when that flush fails: its error state tells, and
  // the next flush (before a read, or the last one) reads it.
  if (std::fwrite(text.data(), 1, text.size(), output.stream) != text.size()) {
    output.failed = true;
  }
}

void write_number(Output& output, double value) {
  char buffer[kNumberTextSize];
  write_text(output, format_number(value, buffer));
}

void write_line(Output& output, std::string_view label, double value) {
  write_text(output, label);
  write_number(output, value);
  write_text(output, "\n");
}

#if !defined(_WIN32)
std::size_t write_unbuffered(Output& output, std::string_view text) {
  if (output.failed || text.empty()) {
    return 0;
  }
  const ssize_t written = write(fileno(output.stream), text.data(), text.size());
  if (written < 0 && errno != EINTR) {
    output.failed = true;
  }
  return written > 0 ? static_cast<std::size_t>(written) : 0;
}
#endif

void flush_output(Output& output) {
  if (output.failed) {
    return;
  }
  if (std::fflush(output.stream) != 0 || std::ferror(output.stream) != 0) {
    output.failed = true;
  }
}

int finish_output(Output& output) {
  flush_output(output);
  if (output.failed) {
    // Should standard error fail too, the exit status still tells.
    static_cast<void>(std::fputs("kwadratowa: writing standard output failed\n", stderr));
    return 1;
  }
  return 0;
}

}  // namespace kwadratowa
