// The pause on Windows is the system cmd.exe's PAUSE: no PAUSE program, no
// COMSPEC and no working directory can put anything else in its place.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "environment.hpp"
#include "program_cases.hpp"
#include "run_program.hpp"

namespace kwadratowa::testing {
namespace {

namespace fs = std::filesystem;

// A program planted under a name a lookup could pick, and the marker it
// leaves when it runs.
struct Planted {
  fs::path path;    // where it lies
  fs::path marker;  // the file it creates when run
};

// A fresh, empty directory for the planted programs.
fs::path planting_directory() {
  const fs::path directory =
      fs::temp_directory_path() / ("kwadratowa-pause-" + std::to_string(GetCurrentProcessId()));
  fs::remove_all(directory);
  fs::create_directories(directory);
  return directory;
}

// Plants the marker program as PAUSE.exe and comspec.exe, and batch files
// PAUSE.bat and pause.cmd that leave a marker the same way.
std::vector<Planted> plant_pause_programs(const fs::path& directory) {
  std::vector<Planted> planted;
  for (const char* name : {"PAUSE.exe", "comspec.exe"}) {
    const fs::path path = directory / name;
    fs::copy_file(KWADRATOWA_PLANTED_PAUSE_PATH, path);
    planted.push_back({path, fs::path(path.string() + ".ran")});
  }
  for (const char* name : {"PAUSE.bat", "pause.cmd"}) {
    const fs::path path = directory / name;
    std::ofstream(path, std::ios::binary) << "@echo off\r\ntype nul > \"%~f0.ran\"\r\n";
    planted.push_back({path, fs::path(path.string() + ".ran")});
  }
  return planted;
}

// Runs a planted program directly: an .exe by itself, a batch file in cmd.exe.
void run_planted(const Planted& program) {
  std::vector<std::string> command = {program.path.string()};
  if (program.path.extension() != ".exe") {
    command = {system_command_processor(), "/c", program.path.string()};
  }
  run_program(command, RunOptions{});
}

TEST(SystemPause, NeverRunsAPauseFromTheWorkingDirectoryPathOrComspec) {
  const fs::path directory = planting_directory();
  const std::vector<Planted> planted = plant_pause_programs(directory);
  // Each planted program does leave its marker when something runs it.
  for (const Planted& program : planted) {
    run_planted(program);
    EXPECT_TRUE(fs::exists(program.marker)) << program.path.string() << " leaves no marker";
    fs::remove(program.marker);
  }

  RunOptions options;
  options.input = "1 -3 2\n";
  options.working_directory = directory.string();
  options.environment = {
      "PATH=" + directory.string() + ";" + environment_variable("PATH").value_or(""),
      "COMSPEC=" + (directory / "comspec.exe").string()};
  const RunResult result = run_program(program_command(), options);

  for (const Planted& program : planted) {
    EXPECT_FALSE(fs::exists(program.marker)) << program.path.string() << " was run";
  }
  // The real PAUSE still ran: the output ends with what it prints.
  ASSERT_NE(expected_output("", options), "") << "cmd.exe /c PAUSE printed nothing";
  EXPECT_EQ(result.output, expected_output(kBanner + kPrompts + kExampleReport, options));
  EXPECT_EQ(result.exit_status, 0);
  fs::remove_all(directory);
}

}  // namespace
}  // namespace kwadratowa::testing
