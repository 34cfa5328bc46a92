// Runs the program as cmd.exe would: a child process with its own standard
// handles, fed and read through anonymous pipes, waited for. The child and
// anything it starts belong to a job, so that a hung run can be ended whole.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "hang_limit.hpp"
#include "line_ends.hpp"
#include "run_program.hpp"

namespace kwadratowa::testing {

namespace {

// A run that takes longer than this has hung; it is ended and reported.
constexpr auto kHangLimitMilliseconds =
    static_cast<DWORD>(std::chrono::milliseconds(kHangLimit).count());

std::wstring widened(const std::string& text) {
  if (text.empty()) {
    return {};
  }
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string narrowed(const std::wstring& wide) {
  if (wide.empty()) {
    return {};
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

// `path` made absolute. Under Wine a path that starts with "/" (as the build
// passes them) lands on the current drive, Z:, which is the Linux root.
std::wstring full_path(const std::string& path) {
  const std::wstring wide = widened(path);
  wchar_t buffer[32768];
  const DWORD length = GetFullPathNameW(wide.c_str(), 32768, buffer, nullptr);
  return length == 0 || length >= 32768 ? wide : std::wstring(buffer, length);
}

// One argument quoted so that the C runtime's parser gives it back unchanged.
std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring text = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t ch : argument) {
    if (ch == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count double only before a quote.
    text.append(ch == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    text += ch;
  }
  text.append(backslashes * 2, L'\\');
  return text + L"\"";
}

std::wstring command_line_of(const std::vector<std::string>& command) {
  std::wstring line;
  for (const std::string& argument : command) {
    line += (line.empty() ? L"" : L" ") + quoted(widened(argument));
  }
  return line;
}

// The name of an environment entry, upper-cased: Windows ignores its case.
std::wstring name_of(const std::wstring& entry) {
  // Entries such as "=C:=C:\..." start with '=': the name runs to the next one.
  std::wstring name = entry.substr(0, entry.find(L'=', 1));
  for (wchar_t& ch : name) {
    ch = static_cast<wchar_t>(towupper(ch));
  }
  return name;
}

// This process's environment with `extra` NAME=value entries put over it, as
// the double-NUL-terminated block CreateProcessW takes.
std::wstring environment_block(const std::vector<std::string>& extra) {
  std::vector<std::wstring> added;
  for (const std::string& entry : extra) {
    added.push_back(widened(entry));
  }
  std::wstring block;
  wchar_t* current = GetEnvironmentStringsW();
  for (const wchar_t* entry = current; *entry != L'\0'; entry += wcslen(entry) + 1) {
    bool overridden = false;
    for (const std::wstring& replacement : added) {
      overridden = overridden || name_of(replacement) == name_of(entry);
    }
    if (!overridden) {
      block.append(entry).push_back(L'\0');
    }
  }
  FreeEnvironmentStringsW(current);
  for (const std::wstring& entry : added) {
    block.append(entry).push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

// An anonymous pipe whose end that the child gets is inheritable, the other not.
struct Pipe {
  HANDLE read_end = nullptr;   // where the bytes come out
  HANDLE write_end = nullptr;  // where the bytes go in
};

Pipe pipe_for_child(bool child_reads) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(&pipe.read_end, &pipe.write_end, &inheritable, 0)) {
    std::abort();
  }
  SetHandleInformation(child_reads ? pipe.write_end : pipe.read_end, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

HANDLE open_for_child(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  return CreateFileW(full_path(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inheritable, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void close_handle(HANDLE& handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
  }
  handle = nullptr;
}

// Writes all of `bytes`, or as much as the reader takes, then calls
// `while_open` with the program's id if it is set, then closes `to`.
void feed(HANDLE to, const std::string& bytes, const std::function<void(unsigned long)>& while_open,
          DWORD program) {
  std::size_t fed = 0;
  while (fed < bytes.size()) {
    DWORD count = 0;
    if (!WriteFile(to, bytes.data() + fed, static_cast<DWORD>(bytes.size() - fed), &count,
                   nullptr)) {
      break;
    }
    fed += count;
  }
  if (while_open) {
    while_open(program);
  }
  CloseHandle(to);
}

// Reads until every writer is gone, or until `limit` bytes came; then closes `from`.
void collect(HANDLE from, std::string& into, std::size_t limit) {
  char buffer[65536];
  DWORD count = 0;
  while (into.size() < limit && ReadFile(from, buffer, sizeof buffer, &count, nullptr)) {
    into.append(buffer, count);
  }
  CloseHandle(from);
}

// The standard handles a run's child gets, and the parent's ends of its pipes.
struct Streams {
  HANDLE child_input = nullptr;   // the child's standard input; null: closed
  HANDLE child_output = nullptr;  // the child's standard output
  HANDLE child_errors = nullptr;  // the child's standard error
  HANDLE to_input = nullptr;      // the parent feeds standard input here
  HANDLE from_output = nullptr;   // the parent reads standard output here
  HANDLE from_errors = nullptr;   // the parent reads standard error here
};

Streams streams_for(const RunOptions& options) {
  Streams streams;
  if (!options.input_path.empty()) {
    streams.child_input = open_for_child(options.input_path, GENERIC_READ, OPEN_EXISTING);
  } else if (!options.input_closed) {
    const Pipe input = pipe_for_child(true);
    streams.child_input = input.read_end;
    streams.to_input = input.write_end;
  }
  if (!options.output_path.empty()) {
    const DWORD access = options.output_read_only ? GENERIC_READ : GENERIC_WRITE;
    streams.child_output = open_for_child(options.output_path, access, OPEN_ALWAYS);
  } else {
    const Pipe output = pipe_for_child(false);
    streams.child_output = output.write_end;
    streams.from_output = output.read_end;
    if (options.output_limit == 0) {
      // A reader that is gone before the program starts: every write fails.
      close_handle(streams.from_output);
    }
  }
  const Pipe errors = pipe_for_child(false);
  streams.child_errors = errors.write_end;
  streams.from_errors = errors.read_end;
  return streams;
}

// Starts `command` suspended inside `job`; returns its process, or null.
PROCESS_INFORMATION start(const std::vector<std::string>& command, const RunOptions& options,
                          const Streams& streams) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = streams.child_input;
  startup.hStdOutput = streams.child_output;
  startup.hStdError = streams.child_errors;
  const std::wstring application = full_path(command.front());
  std::wstring line = command_line_of(command);
  std::wstring environment = environment_block(options.environment);
  const std::wstring directory =
      options.working_directory.empty() ? L"" : full_path(options.working_directory);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                      directory.empty() ? nullptr : directory.c_str(), &startup, &process)) {
    return {};
  }
  return process;
}

}  // namespace

std::string system_command_processor() {
  wchar_t directory[MAX_PATH];
  const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return {};
  }
  return narrowed(std::wstring(directory, length)) + "\\cmd.exe";
}

std::string text_mode(const std::string& text) { return crlf_line_ends(text); }

std::string expected_output(const std::string& text, const RunOptions& options) {
  // The program has read its standard input to the end, if it was open, by
  // the time it pauses: PAUSE meets a pipe with nothing left in it. What it
  // prints there is learnt from cmd.exe once for each kind of standard input
  // (open or closed), not for every run: a start of cmd.exe under Wine takes
  // most of a second.
  static std::string pause_outputs[2];
  static bool learnt[2] = {false, false};
  const int kind = options.input_closed ? 1 : 0;
  if (!learnt[kind]) {
    RunOptions pause_options;
    pause_options.input_closed = options.input_closed;
    pause_outputs[kind] = pause_output({system_command_processor()}, pause_options);
    learnt[kind] = true;
  }
  return text_mode(text) + pause_outputs[kind];
}

RunResult run_program(const std::vector<std::string>& command, const RunOptions& options) {
  RunResult result;
  Streams streams = streams_for(options);
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  const PROCESS_INFORMATION process = start(command, options, streams);
  close_handle(streams.child_input);
  close_handle(streams.child_output);
  close_handle(streams.child_errors);
  if (process.hProcess == nullptr) {
    result.errors = "[test harness: cannot start " + command.front() + "]";
    close_handle(streams.to_input);
    close_handle(streams.from_output);
    close_handle(streams.from_errors);
    CloseHandle(job);
    return result;
  }
  AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);

  // Feed the input and collect both outputs at once, so that no pipe fills up.
  std::thread feeder;
  if (streams.to_input != nullptr) {
    feeder = std::thread(feed, streams.to_input, std::cref(options.input),
                         std::cref(options.while_input_open), process.dwProcessId);
  }
  std::thread output_reader;
  if (streams.from_output != nullptr) {
    output_reader =
        std::thread(collect, streams.from_output, std::ref(result.output), options.output_limit);
  }
  std::thread error_reader(collect, streams.from_errors, std::ref(result.errors),
                           std::string::npos);

  const bool hung = WaitForSingleObject(process.hProcess, kHangLimitMilliseconds) == WAIT_TIMEOUT;
  if (hung) {
    // Ends the program and whatever it started, so that every pipe closes.
    TerminateJobObject(job, 255);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  result.exit_status = static_cast<int>(exit_code);
  for (std::thread* worker : {&feeder, &output_reader, &error_reader}) {
    if (worker->joinable()) worker->join();
  }
  if (hung) {
    result.errors += "[test harness: the program hung and was ended]";
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(job);
  return result;
}

}  // namespace kwadratowa::testing
