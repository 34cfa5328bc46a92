// The built program, run as a user's shell runs it: bytes on standard input,
// standard output compared byte for byte, the exit status checked.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "printable.hpp"
#include "program_cases.hpp"
#include "run_program.hpp"

namespace kwadratowa::testing {
namespace {

TEST(Program, AnswersEachInputAsExpected) {
  for (const ProgramCase& run : program_cases()) {
    RunOptions options;
    options.input = run.input;
    const RunResult result = run_program(program_command(), options);
    EXPECT_EQ(result.output, run.expected) << "input: " << printable(run.input);
    EXPECT_EQ(result.exit_status, 0) << "input: " << printable(run.input);
    EXPECT_EQ(result.errors, "") << "input: " << printable(run.input);
  }
}

TEST(Program, IgnoresItsCommandLine) {
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"--help", "-v", "7"});
  RunOptions options;
  options.input = "1 -3 2\n";
  const RunResult result = run_program(command, options);
  EXPECT_EQ(result.output, kBanner + kPrompts + report("1", "-3", "2", "1", "1", "0", "1", "2"));
  EXPECT_EQ(result.exit_status, 0);
}

// Standard input that is closed, or cannot be read, ends at the first read.
TEST(Program, TreatsUnreadableInputAsItsEnd) {
  RunOptions closed;
  closed.input_closed = true;
  RunOptions directory;
  directory.input_path = "/";
  for (const RunOptions& options : {closed, directory}) {
    const RunResult result = run_program(program_command(), options);
    EXPECT_EQ(result.output, kBanner + kPrompts + kAllZeroReport)
        << "input: " << (options.input_closed ? "closed" : options.input_path);
    EXPECT_EQ(result.exit_status, 0);
  }
}

// Standard input that never ends, all NUL bytes: the first read fails at the
// first byte, and nothing more is read.
TEST(Program, StopsReadingEndlessInputAtTheFirstByteThatFitsNoNumber) {
  RunOptions endless;
  endless.input_path = "/dev/zero";
  const RunResult result = run_program(program_command(), endless);
  EXPECT_EQ(result.output, kBanner + kPrompts + kAllZeroReport) << "input: /dev/zero";
  EXPECT_EQ(result.exit_status, 0) << "input: /dev/zero";
}

// A failed write is reported on standard error and in the exit status, and
// the run still ends normally instead of crashing or hanging.
TEST(Program, ReportsOutputThatCannotBeWritten) {
  RunOptions full_device;
  full_device.output_path = "/dev/full";
  RunOptions closed_pipe;
  closed_pipe.output_limit = 0;
  for (const std::string& answers :
       {std::string("1 -3 2\n"), std::string("1 0 1\n"), std::string()}) {
    for (RunOptions options : {full_device, closed_pipe}) {
      options.input = answers;
      const RunResult result = run_program(program_command(), options);
      const std::string where = options.output_path.empty() ? "closed pipe" : options.output_path;
      EXPECT_EQ(result.signal, 0) << where << ", input: " << printable(answers);
      EXPECT_EQ(result.exit_status, 1) << where << ", input: " << printable(answers);
      EXPECT_EQ(result.errors, "kwadratowa: writing standard output failed\n")
          << where << ", input: " << printable(answers);
    }
  }
}

}  // namespace
}  // namespace kwadratowa::testing
