// The pause on Windows is the command processor's own "PAUSE": its prompt,
// its key, its behaviour whatever standard input is. cmd.exe is started by
// its full path in the system directory, so that neither PATH, COMSPEC nor
// the working directory can put another program in its place; and with /d,
// so that it runs no AutoRun command of the registry (the key
// Software\Microsoft\Command Processor, which tools such as Clink and conda
// set) before PAUSE: such a command could clear the results off the screen,
// or do anything else.
//
// The pause stays when standard output has failed: a console window that a
// double-click opened then stays open on the line that standard error shows.

#include <windows.h>

#include <string>

#include "key_wait.hpp"

namespace kwadratowa {

namespace {

// The full path of cmd.exe in the system directory, empty when unknown.
std::wstring system_command_processor() {
  wchar_t directory[MAX_PATH];
  const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return {};
  }
  return std::wstring(directory, length) + L"\\cmd.exe";
}

// Runs "PAUSE" in `processor` on the program's own standard handles (the same
// console, or the same pipes) and waits for it to end; its result does not
// matter.
void run_pause(const std::wstring& processor) {
  // CreateProcessW may write into the command line: it must be a mutable array.
  wchar_t command_line[] = L"cmd.exe /d /c PAUSE";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (CreateProcessW(processor.c_str(), command_line, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &process) == 0) {
    return;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace

void wait_for_key(Output& output) {
  // The report must be on the screen before PAUSE prints its prompt.
  flush_output(output);
  const std::wstring processor = system_command_processor();
  if (!processor.empty()) {
    run_pause(processor);
  }
}

}  // namespace kwadratowa
