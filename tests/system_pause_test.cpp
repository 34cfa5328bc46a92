// The pause on Windows is the system cmd.exe's PAUSE: no PAUSE program, no
// COMSPEC and no working directory can put anything else in its place, and
// no AutoRun command of the registry runs before it.

#include <gtest/gtest.h>
#include <windows.h>
// After <windows.h>, which they need.
#include <tlhelp32.h>
#include <winternl.h>

#include <chrono>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "environment.hpp"
#include "hang_limit.hpp"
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

// The id of the cmd.exe that `parent` started, once it runs; 0 if none
// comes within the hang limit.
DWORD command_processor_started_by(DWORD parent) {
  const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && found == 0;
         more = Process32NextW(snapshot, &entry)) {
      if (entry.th32ParentProcessID == parent && _wcsicmp(entry.szExeFile, L"cmd.exe") == 0) {
        found = entry.th32ProcessID;
      }
    }
    CloseHandle(snapshot);
    if (found != 0) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

// The command line that process `id` was started with, as it keeps it in its
// own memory (its process environment block's parameters); empty if unread.
std::wstring command_line_of_process(DWORD id) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
  if (process == nullptr) return {};
  std::wstring line;
  PROCESS_BASIC_INFORMATION basic{};
  PEB block{};
  RTL_USER_PROCESS_PARAMETERS parameters{};
  if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) ==
          0 &&
      ReadProcessMemory(process, basic.PebBaseAddress, &block, sizeof block, nullptr) &&
      ReadProcessMemory(process, block.ProcessParameters, &parameters, sizeof parameters,
                        nullptr)) {
    line.resize(parameters.CommandLine.Length / sizeof(wchar_t));
    if (!ReadProcessMemory(process, parameters.CommandLine.Buffer, line.data(),
                           parameters.CommandLine.Length, nullptr)) {
      line.clear();
    }
  }
  CloseHandle(process);
  return line;
}

// cmd.exe runs the registry's AutoRun commands (Software\Microsoft\Command
// Processor) before its own unless told /d: the pause's command line says
// it. Wine's cmd.exe runs no AutoRun, so here the command line is all there
// is to see.
TEST(SystemPause, StartsCmdWithoutItsAutoRunCommands) {
  std::wstring command_line;
  RunOptions options;
  options.input = "1 -3 2\n";
  // The program has read its answers and waits in PAUSE, for the input's end.
  options.while_input_open = [&](unsigned long program) {
    const DWORD processor = command_processor_started_by(program);
    if (processor != 0) command_line = command_line_of_process(processor);
  };
  const RunResult result = run_program(program_command(), options);
  EXPECT_EQ(command_line, L"cmd.exe /d /c PAUSE") << "the pause's command line";
  EXPECT_EQ(result.output, expected_output(kBanner + kPrompts + kExampleReport, options));
  EXPECT_EQ(result.exit_status, 0);
}

}  // namespace
}  // namespace kwadratowa::testing
