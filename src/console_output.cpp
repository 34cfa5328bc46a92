#include "console_output.hpp"

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

#include "stdio_unlocked.hpp"

namespace kwadratowa {

namespace {

// Records the first refusal and tells standard error. Should standard error
// fail too, the exit status still tells.
void fail(Output& output) {
  output.failed = true;
  static_cast<void>(std::fputs("kwadratowa: writing standard output failed\n", stderr));
}

}  // namespace

Output standard_output() { return Output{stdout}; }

void write_text(Output& output, std::string_view text) {
  if (output.failed || text.empty()) {
    return;
  }
  // A line-buffered stream (a terminal) flushes inside fwrite() and returns
  // the full count even when that flush fails: its error state tells, and
  // the next flush (before a read, or the last one) reads it.
  if (unlocked_fwrite(text.data(), text.size(), output.stream) != text.size()) {
    fail(output);
  }
}

void write_number(Output& output, double value) {
  char buffer[kNumberTextSize];
  write_text(output, format_number(value, buffer));
}

void write_line(Output& output, std::string_view label, double value) {
  char number_buffer[kNumberTextSize];
  const std::string_view number = format_number(value, number_buffer);
  char line[kLongestLabel + kNumberTextSize + 1];
  if (label.size() > kLongestLabel) {
    write_text(output, label);
    label.remove_prefix(label.size());
  }
  std::memcpy(line, label.data(), label.size());
  std::memcpy(line + label.size(), number.data(), number.size());
  line[label.size() + number.size()] = '\n';
  write_text(output, {line, label.size() + number.size() + 1});
}

#if !defined(_WIN32)
std::size_t write_unbuffered(Output& output, std::string_view text) {
  if (output.failed || text.empty()) {
    return 0;
  }
  const ssize_t written = write(fileno(output.stream), text.data(), text.size());
  if (written < 0 && errno != EINTR) {
    fail(output);
  }
  return written > 0 ? static_cast<std::size_t>(written) : 0;
}
#endif

void flush_output(Output& output) {
  if (output.failed) {
    return;
  }
  if (unlocked_fflush(output.stream) != 0 || unlocked_ferror(output.stream) != 0) {
    fail(output);
  }
}

int finish_output(Output& output) {
  flush_output(output);
  return output.failed ? 1 : 0;
}

}  // namespace kwadratowa
