// Writing the report: how each number is spelt, and what happens once
// standard output refuses a write.

#include "console_output.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "stream_file.hpp"

namespace kwadratowa::testing {
namespace {

struct PrintCase {
  double value;          // the number
  std::string expected;  // how the report spells it
};

std::string formatted(double value) {
  char buffer[kNumberTextSize];
  return std::string(format_number(value, buffer));
}

TEST(FormatNumber, UsesSixSignificantDigitsInGeneralNotation) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<PrintCase> cases = {
      {1, "1"},
      {-2.5, "-2.5"},
      {1.0 / 3, "0.333333"},
      {12345.678, "12345.7"},
      {std::sqrt(2.0), "1.41421"},
      {123456, "123456"},
      {1234567, "1.23457e+06"},
      {999999.4, "999999"},
      {999999.5, "1e+06"},  // rounds up to a million: exponent notation
      {0.0001, "0.0001"},
      {0.000099999996, "0.0001"},  // rounding lifts the exponent to -4
      {0.00001, "1e-05"},
      {0.000123456789, "0.000123457"},
      {100, "100"},
      {1e100, "1e+100"},
      {-1.5e-300, "-1.5e-300"},
      {2.5e307, "2.5e+307"},
      {1.7976931348623157e308, "1.79769e+308"},
      {4.9406564584124654e-324, "4.94066e-324"},
      {0.125, "0.125"},
      {2.5e-6, "2.5e-06"},
      // An exact tie at the sixth digit goes to even; a decimal tie is decided
      // by the binary value, which lies below it here.
      {123456.5, "123456"},
      {123457.5, "123458"},
      {0.1234565, "0.123456"},
      {0.0, "0"},
      {-0.0, "-0"},
      {inf, "inf"},
      {-inf, "-inf"},
  };
  for (const PrintCase& test : cases) {
    char hex[64];
    std::snprintf(hex, sizeof hex, "%a", test.value);
    EXPECT_EQ(formatted(test.value), test.expected) << "value: " << hex;
  }
}

// A NaN is spelt by its sign alone, whatever its payload, on every build.
TEST(FormatNumber, SpellsEveryNanAsNanWithItsSign) {
  const std::vector<std::pair<std::uint64_t, std::string>> cases = {
      {0x7ff8000000000000, "nan"},   // the quiet NaN
      {0xfff8000000000000, "-nan"},  // what 0 / 0 gives on x86
      {0x7ff8000000000001, "nan"},   // a payload
      {0xfff0000000000001, "-nan"},  // signalling, with a payload
      {0x7fffffffffffffff, "nan"},
  };
  for (const auto& [bits, expected] : cases) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    EXPECT_EQ(formatted(value), expected) << "bits: " << std::hex << bits;
  }
}

// Reading a stream's bytes back needs the stream flushed first.
std::string written_to(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  return rest_of(file);
}

TEST(WriteText, WritesLabelNumberAndNewline) {
  std::FILE* file = scratch_file();
  Output output{file};
  const std::string long_label(kLongestLabel + 1, '=');
  write_line(output, "x1: ", -0.25);
  write_line(output, "Delta: ", 1234567);
  write_line(output, long_label, -0.0);
  EXPECT_EQ(written_to(file), "x1: -0.25\nDelta: 1.23457e+06\n" + long_label + "-0\n");
  EXPECT_FALSE(output.failed);
  EXPECT_EQ(finish_output(output), 0);
  std::fclose(file);
}

// WASI has neither /dev/full nor dup() to capture standard error; macOS and
// the BSDs have no /dev/full, and skip these, saying so.
#if !defined(_WIN32) && !defined(__wasi__)
constexpr char kNoFullDevice[] =
    "this system has no /dev/full, the device that refuses every write";

// Once a write is refused, standard error says so at once, every later
// text is dropped, and the run's exit status says so too.
TEST(WriteText, DropsEverythingAfterARefusedWrite) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr && errno == ENOENT) GTEST_SKIP() << kNoFullDevice;
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);
  Output output{full};
  ::testing::internal::CaptureStderr();
  write_text(output, "Funkcja kwadratowa:");
  EXPECT_TRUE(output.failed);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kwadratowa: writing standard output failed\n")
      << "at the refused write";
  ::testing::internal::CaptureStderr();
  write_number(output, 1);
  flush_output(output);
  EXPECT_TRUE(output.failed);
  EXPECT_EQ(finish_output(output), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "after the refused write";
  std::fclose(full);
}

TEST(WriteText, ARefusedFlushCountsAsAFailedWrite) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr && errno == ENOENT) GTEST_SKIP() << kNoFullDevice;
  ASSERT_NE(full, nullptr);
  Output output{full};
  write_text(output, "Podaj wspolczynnik a: ");
  EXPECT_FALSE(output.failed);  // still in the platform's buffer
  ::testing::internal::CaptureStderr();
  flush_output(output);
  EXPECT_TRUE(output.failed);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kwadratowa: writing standard output failed\n")
      << "at the refused flush";
  std::fclose(full);
}
#endif

}  // namespace
}  // namespace kwadratowa::testing
