#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kwadratowa::testing {

// How a run of the program is set up.
struct RunOptions {
  std::string input;              // bytes fed to standard input through a pipe
  std::string input_path;         // if set, standard input is this file instead
  bool input_closed = false;      // standard input is not open at all
  std::string output_path;        // if set, standard output goes to this file, not captured
  bool output_read_only = false;  // output_path is opened for reading only: every write fails
  std::size_t output_limit =
      std::numeric_limits<std::size_t>::max();  // read end closed after this many bytes
  std::string input_after_close;                // fed once output_limit closed it (POSIX)
  bool input_nonblocking = false;  // the program's end of the input pipe is O_NONBLOCK (POSIX)
  std::string input_late;          // fed `input_delay` after `input` (POSIX)
  std::chrono::milliseconds input_delay{0};
  bool output_terminal = false;  // standard output is a pseudo-terminal, read like the pipe (POSIX)
  long long file_size_limit = -1;  // if not negative, the run's file-size limit in bytes (POSIX)
  std::vector<std::string> environment;  // extra NAME=value entries
#if defined(_WIN32)
  std::string working_directory;  // if set, the run starts there
  // If set, called with the program's process id once `input` is fed and
  // before standard input is closed: whatever reads it next waits meanwhile.
  std::function<void(unsigned long)> while_input_open;
#endif
};

// What a run of the program did.
struct RunResult {
  std::string output;    // everything it wrote to standard output
  std::string errors;    // everything it wrote to standard error
  int exit_status = -1;  // its exit status, or -1 when a signal ended it
  int signal = 0;        // the signal that ended it, 0 when it exited
};

#if defined(KWADRATOWA_PROGRAM_PATH)
// The command that runs the program under test (KWADRATOWA_PROGRAM_PATH),
// behind the words of the emulator where the build has one
// (KWADRATOWA_EMULATOR, joined by "|"). Under Wine the tests themselves run
// behind it, and the program they start runs in the same one without being
// told: there the build names none.
inline std::vector<std::string> program_command() {
  std::vector<std::string> command;
  const std::string emulator = KWADRATOWA_EMULATOR;
  std::size_t start = 0;
  while (start < emulator.size()) {
    const std::size_t end = std::min(emulator.find('|', start), emulator.size());
    if (end > start) {
      command.push_back(emulator.substr(start, end - start));
    }
    start = end + 1;
  }
  command.push_back(KWADRATOWA_PROGRAM_PATH);
  return command;
}
#endif

// Runs `command` to its end as set up by `options`.
RunResult run_program(const std::vector<std::string>& command, const RunOptions& options);

// What the command processor started by the words of `processor` prints
// for "PAUSE" on the standard input that `options` sets up. Its text is in
// the host's language, so the tests learn it from the processor itself.
inline std::string pause_output(std::vector<std::string> processor, const RunOptions& options) {
  processor.insert(processor.end(), {"/c", "PAUSE"});
  return run_program(processor, options).output;
}

// `text`, whose lines end in "\n", as the program's text-mode streams write
// it: on Windows each "\n" goes out as CR LF.
std::string text_mode(const std::string& text);

// Everything a run set up by `options` puts on standard output when the
// program writes `text`: text_mode(text), then on Windows what the host's
// PAUSE prints on that kind of standard input. Elsewhere the pause shows
// nothing when there is no terminal.
std::string expected_output(const std::string& text, const RunOptions& options);

#if defined(_WIN32)
// The full path of cmd.exe in the system directory.
std::string system_command_processor();
#endif

}  // namespace kwadratowa::testing
