// Planted where a careless lookup of PAUSE or of the command processor could
// find it. If it ever runs, it leaves "<its own path>.ran" behind for the
// test to find.

#include <windows.h>

#include <string>

int main() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return 2;
  }
  const std::wstring marker = std::wstring(path, length) + L".ran";
  const HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 2;
  }
  CloseHandle(file);
  return 0;
}
