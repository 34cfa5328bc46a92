#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace kwadratowa {

// Standard output as the run writes to it. The first write or flush that
// standard output refuses writes one line to standard error at once, so that
// a user who can no longer see the output sees why, before any wait; every
// later text is dropped, and the exit status is 1.
struct Output {
  std::FILE* stream;    // where the texts go, through the platform's own buffer
  bool failed = false;  // a write or a flush was refused, and standard error told so
};

// Standard output. A closed pipe or the file-size limit is a failed write
// like any other only once set_up_process() has run.
Output standard_output();

// Hands `text` to the stream in one write.
void write_text(Output& output, std::string_view text);

// The longest text format_number() gives ("-1.23457e-308" and the like).
inline constexpr int kNumberTextSize = 32;

// A double in the general notation with six significant digits, classic
// conventions whatever the locale: "1", "-2.5", "0.333333", "1.23457e+06".
// The same bytes on every build, from format_number.cpp, or in the
// WebAssembly module from format_number_wasi.cpp.
std::string_view format_number(double value, char (&buffer)[kNumberTextSize]);

// Hands `value`, formatted by format_number(), to the stream in one write.
void write_number(Output& output, double value);

// The longest label that write_line() writes in the line's one write.
inline constexpr std::size_t kLongestLabel = 32;

// Writes `label`, then `value` formatted by format_number(), then a newline,
// in one write (a label longer than kLongestLabel in one of its own).
void write_line(Output& output, std::string_view label, double value);

#if !defined(_WIN32)
// Writes as much of `text` as one write() to the stream's descriptor takes,
// past the stream's buffer, which must be empty (flushed); returns how much
// went out. A signal may cut the write short or stop it before its first
// byte (0), and the caller writes the rest; any other error fails the output.
std::size_t write_unbuffered(Output& output, std::string_view text);
#endif

// Pushes what the platform still buffers to the device.
void flush_output(Output& output);

// The last flush of the run: returns the exit status, 1 when any write to
// standard output failed (a write or flush that said so, or the stream's
// error state at the end), else 0.
int finish_output(Output& output);

}  // namespace kwadratowa
