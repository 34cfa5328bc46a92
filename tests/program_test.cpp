// The built program, run as a user's shell runs it: bytes on standard input,
// standard output compared byte for byte, the exit status checked.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "printable.hpp"
#include "program_cases.hpp"
#if !defined(_WIN32)
#include "pseudo_terminal.hpp"
#endif
#include "run_program.hpp"

namespace kwadratowa::testing {
namespace {

TEST(Program, AnswersEachInputAsExpected) {
  for (const ProgramCase& run : program_cases()) {
    RunOptions options;
    options.input = run.input;
    const RunResult result = run_program(program_command(), options);
    EXPECT_EQ(result.output, expected_output(run.expected, options))
        << "input: " << printable(run.input) << " " << kTextsAreIn;
    EXPECT_EQ(result.exit_status, 0) << "input: " << printable(run.input);
    EXPECT_EQ(result.errors, "") << "input: " << printable(run.input);
  }
}

// Words on the command line change nothing: the run is the one without them.
TEST(Program, IgnoresItsCommandLine) {
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"--help", "-v", "7"});
  RunOptions options;
  options.input = "1 -3 2\n";
  const RunResult plain = run_program(program_command(), options);
  const RunResult result = run_program(command, options);
  EXPECT_EQ(result.output, plain.output) << "arguments: --help -v 7";
  EXPECT_EQ(result.exit_status, 0) << "arguments: --help -v 7";
}

// Standard input of each kind a user's shell or another program can hand
// over. Closed, or unreadable, it ends at the first read. Left non-blocking
// (O_NONBLOCK), as another program can leave a terminal or a pipe, a read
// before the answers come says it would block: that is no end, and the run
// is the one that gets the same bytes through a blocking pipe. A directory
// as standard input and non-blocking pipes are POSIX only.
TEST(Program, ReadsEachKindOfStandardInputToItsEnd) {
  struct InputCase {
    std::string name;      // what standard input is
    RunOptions options;    // how the run gets it
    std::string expected;  // the whole standard output, as the program writes it
  };
  std::vector<InputCase> cases;
  RunOptions closed;
  closed.input_closed = true;
  cases.push_back({"closed", closed, kBanner + kPrompts + kAllZeroReport});
#if !defined(_WIN32)
  RunOptions directory;
  directory.input_path = "/";
  cases.push_back({"a directory", directory, kBanner + kPrompts + kAllZeroReport});
  const auto nonblocking = [](const std::string& input, const std::string& late) {
    RunOptions options;
    options.input_nonblocking = true;
    options.input = input;
    options.input_late = late;
    options.input_delay = std::chrono::milliseconds(300);
    return options;
  };
  cases.push_back({"a non-blocking pipe, the answers 0.3 s late", nonblocking("", "1 -3 2\n"),
                   kBanner + kPrompts + kExampleReport});
  cases.push_back({"a non-blocking pipe, the answers after the first 0.3 s late",
                   nonblocking("1\n", "-3\n2\n"), kBanner + kPrompts + kExampleReport});
  cases.push_back({"a non-blocking pipe, an answer cut after its sign", nonblocking("1 -", "3 2\n"),
                   kBanner + kPrompts + kExampleReport});
  cases.push_back({"a non-blocking pipe, its end 0.3 s late", nonblocking("1\n-3\n", ""),
                   kBanner + kPrompts + report("1", "-3", "0", "9", "3", "0", "0", "3")});
#endif
  for (const InputCase& test : cases) {
    const RunResult result = run_program(program_command(), test.options);
    EXPECT_EQ(result.output, expected_output(test.expected, test.options))
        << "input: " << test.name << " " << kTextsAreIn;
    EXPECT_EQ(result.exit_status, 0) << "input: " << test.name;
    if (test.options.input_nonblocking) {
      RunOptions blocking;
      blocking.input = test.options.input + test.options.input_late;
      EXPECT_EQ(result.output, run_program(program_command(), blocking).output)
          << "input: " << test.name << ", against the same bytes through a blocking pipe";
    }
  }
}

#if !defined(_WIN32)
// Standard input that never ends, all NUL bytes: the first read fails at the
// first byte, and nothing more is read, so the run is the one on a single NUL.
TEST(Program, StopsReadingEndlessInputAtTheFirstByteThatFitsNoNumber) {
  RunOptions endless;
  endless.input_path = "/dev/zero";
  RunOptions one_byte;
  one_byte.input = std::string(1, '\0');
  const RunResult result = run_program(program_command(), endless);
  EXPECT_EQ(result.output, run_program(program_command(), one_byte).output) << "input: /dev/zero";
  EXPECT_EQ(result.exit_status, 0) << "input: /dev/zero";
}
#endif

// A folder of its own in the system's temporary folder, for a test's files,
// removed with what it holds when the test ends: a test run by hand from the
// source tree leaves nothing there.
struct ScratchFolder {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("kwadratowa-test-" + std::to_string(std::random_device{}()));
  ScratchFolder() { std::filesystem::create_directories(path); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

#if !defined(_WIN32)
// Standard input a file that the next program of a shell's list reads too,
// as in `{ kwadratowa; cat; } < answers.txt`: it gets what the run did not
// take, although the run's stream read ahead of it.
TEST(Program, LeavesWhatItDidNotTakeOfAFileForTheNextProgram) {
  const ScratchFolder folder;
  const std::vector<std::pair<std::string, std::string>> cases = {
      // the file, and what the next program reads of it
      {"1 -3 2\nnext\n", "\nnext\n"},
      {"1\n-3\n2 next\n", " next\n"},
      {"1,5 2 3\n", ",5 2 3\n"},  // the comma failed the second read and is no number
      {"1 -3 2", ""},
  };
  const std::string file = (folder.path / "answers.txt").string();
  std::vector<std::string> command = {"/bin/sh", "-c", "\"$@\" >/dev/null; cat", "sh"};
  for (const std::string& word : program_command()) command.push_back(word);
  for (const auto& [answers, rest] : cases) {
    std::ofstream(file, std::ios::binary) << answers;
    RunOptions options;
    options.input_path = file;
    const RunResult result = run_program(command, options);
    EXPECT_EQ(result.output, rest) << "file: " << printable(answers);
  }
}
#endif

// A failed write is reported on standard error and in the exit status, and
// the run still ends normally instead of crashing or hanging. Windows has no
// full device; a closed pipe and a handle opened for reading fail there too.
TEST(Program, ReportsOutputThatCannotBeWritten) {
  const ScratchFolder folder;
  RunOptions closed_pipe;
  closed_pipe.output_limit = 0;
  const std::string read_only_file = (folder.path / "unwritable-output.txt").string();
  std::ofstream(read_only_file) << "";
  RunOptions read_only;
  read_only.output_path = read_only_file;
  read_only.output_read_only = true;
  std::vector<RunOptions> unwritable = {closed_pipe, read_only};
#if !defined(_WIN32)
  // Linux's device that refuses every write; macOS and the BSDs have none.
  if (std::filesystem::exists("/dev/full")) {
    RunOptions full_device;
    full_device.output_path = "/dev/full";
    unwritable.push_back(full_device);
  } else {
    std::cout << "No /dev/full on this system: its row is left out\n";
  }
  // As under `ulimit -f 0`: a write past the limit fails instead of ending the run.
  const std::string size_limited_file = (folder.path / "size-limited-output.txt").string();
  std::ofstream(size_limited_file) << "";
  RunOptions size_limited;
  size_limited.output_path = size_limited_file;
  size_limited.file_size_limit = 0;
  unwritable.push_back(size_limited);
#endif
  for (const std::string& answers :
       {std::string("1 -3 2\n"), std::string("1 0 1\n"), std::string()}) {
    for (RunOptions options : unwritable) {
      options.input = answers;
      const RunResult result = run_program(program_command(), options);
      const std::string where = options.output_path.empty()    ? "closed pipe"
                                : options.output_read_only     ? "read-only " + options.output_path
                                : options.file_size_limit == 0 ? "file-size limit 0"
                                                               : options.output_path;
      EXPECT_EQ(result.signal, 0) << where << ", input: " << printable(answers);
      EXPECT_EQ(result.exit_status, 1) << where << ", input: " << printable(answers);
      EXPECT_EQ(result.errors, text_mode("kwadratowa: writing standard output failed\n"))
          << where << ", input: " << printable(answers);
    }
  }
}

#if !defined(_WIN32)
// The output's reader goes away while the answers still come: a pipe's reader
// after the last prompt, as `head -c` does, with the report still in the
// program's buffer for its last flush to find lost; a terminal window closed
// after the first prompt, where the line-buffered stream's own flush fails
// inside a write that still returns the full count.
TEST(Program, ReportsAWriteThatFailsAfterTheReaderWentAway) {
  struct GoneCase {
    std::string name;         // what went away, and when
    bool terminal;            // standard output is a terminal, not a pipe
    std::string shown;        // what reached the reader before it went away
    std::string input;        // the answers typed before that
    std::string input_after;  // the answers that come afterwards
  };
  const std::vector<GoneCase> cases = {
      {"a pipe after the last prompt", false, kBanner + kPrompts, "1 -3 ", "2\n"},
      {"a terminal after the first prompt", true, on_screen(kBanner + kPromptA), "", "1 -3 2\n"},
      {"a terminal after the last prompt", true, on_screen(kBanner + kPrompts), "1 -3 ", "2\n"},
  };
  for (const GoneCase& test : cases) {
    RunOptions options;
    options.output_terminal = test.terminal;
    // The reader goes away after a count of bytes: unless the program prints
    // them as expected, that point never comes and the run waits for answers
    // that come only after it. So a whole run shows them first.
    options.input = test.input + test.input_after;
    const std::string whole = run_program(program_command(), options).output;
    ASSERT_EQ(whole.substr(0, test.shown.size()), test.shown)
        << test.name << ": the program does not print these first " << kTextsAreIn;
    options.input = test.input;
    options.output_limit = test.shown.size();
    options.input_after_close = test.input_after;
    const RunResult result = run_program(program_command(), options);
    EXPECT_EQ(result.output, test.shown) << test.name;
    EXPECT_EQ(result.signal, 0) << test.name;
    EXPECT_EQ(result.exit_status, 1) << test.name;
    EXPECT_EQ(result.errors, "kwadratowa: writing standard output failed\n") << test.name;
  }
}
#endif

}  // namespace
}  // namespace kwadratowa::testing
