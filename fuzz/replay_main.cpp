// Runs a fuzz target once over each file named on the command line, for a
// build that libFuzzer cannot link with: Debian's libFuzzer is built against
// libstdc++, so a libc++ build replays what the libstdc++ fuzzing found.

#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The file being replayed, named on standard error when a check aborts.
const char* current_input = "";

extern "C" void name_the_input(int signal_number) {
  const char prefix[] = "replay: mismatch on ";
  static_cast<void>(write(STDERR_FILENO, prefix, sizeof prefix - 1));
  static_cast<void>(write(STDERR_FILENO, current_input, std::strlen(current_input)));
  static_cast<void>(write(STDERR_FILENO, "\n", 1));
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// The whole content of `path`; false when it cannot be read.
bool read_file(const char* path, std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    return false;
  }
  bytes.clear();
  std::uint8_t buffer[65536];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGABRT, name_the_input);
  std::vector<std::uint8_t> bytes;
  for (int i = 1; i < argc; ++i) {
    current_input = argv[i];
    if (!read_file(argv[i], bytes)) {
      std::fprintf(stderr, "replay: cannot read %s\n", argv[i]);
      return 1;
    }
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("replay: %d inputs, no mismatch\n", argc - 1);
  return 0;
}
