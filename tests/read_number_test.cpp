// Reading a coefficient: which characters a read takes, what it leaves for
// the next one, the value it gives and when it fails.

#include "read_number.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32) && !defined(__wasi__)
#include <fcntl.h>
#include <unistd.h>
#endif

#if defined(KWADRATOWA_HAVE_MPFR)
#include <gmp.h>
#include <mpfr.h>
#endif

#include "bits.hpp"
#include "environment.hpp"
#include "printable.hpp"
#include "stream_file.hpp"
#include "whole_text.hpp"

namespace kwadratowa::testing {
namespace {

// What one read of an answer did.
struct ReadOutcome {
  bool read;         // whether a number was read
  double value;      // the value afterwards (0 when nothing was read)
  std::string left;  // what stayed in the input
  bool ended;        // whether the input counts as ended
};

ReadOutcome read_once(std::string_view bytes) {
  std::FILE* file = stream_of(bytes);
  Input input{file};
  double value = 0;
  const bool read = read_number(input, value);
  ReadOutcome outcome{read, value, rest_of(file), input.ended};
  std::fclose(file);
  return outcome;
}

struct ReadCase {
  std::string typed;  // the answer, as typed
  bool read;          // whether it gives a number
  double value;       // the number it gives
  std::string left;   // what stays in the input for the next read
};

TEST(ReadNumber, TakesTheLongestRunThatContinuesANumber) {
  const std::vector<ReadCase> cases = {
      {"7\n", true, 7, "\n"},
      {"+7\n", true, 7, "\n"},
      {"-2.5\n", true, -2.5, "\n"},
      {".5\n", true, 0.5, "\n"},
      {"5.\n", true, 5, "\n"},
      {"007\n", true, 7, "\n"},
      {"1e3\n", true, 1000, "\n"},
      {"2.5E-1\n", true, 0.25, "\n"},
      {"1e\n", true, 1, "\n"},
      {"1e+\n", true, 1, "\n"},
      {"1E-x\n", true, 1, "x\n"},
      {"1.2.3\n", true, 1.2, ".3\n"},
      {"1e2.5\n", true, 100, ".5\n"},
      {"1e2e3\n", true, 100, "e3\n"},
      {"1e+-2\n", true, 1, "-2\n"},
      {"1-2\n", true, 1, "-2\n"},
      {"1,5\n", true, 1, ",5\n"},
      {"0x10\n", true, 0, "x10\n"},
      {"  \t\r\n\v\f 42 7\n", true, 42, " 7\n"},
      {"-0\n", true, -0.0, "\n"},
      {"0e99999\n", true, 0, "\n"},
      {"12345678901234567890\n", true, 12345678901234567890.0, "\n"},
      {"-.5e-1\n", true, -0.05, "\n"},
      // Nothing that makes a number: what fits is still taken.
      {"-\n", false, 0, "\n"},
      {"+ 5\n", false, 0, " 5\n"},
      {".\n", false, 0, "\n"},
      {"-.\n", false, 0, "\n"},
      {".e5\n", false, 0, "e5\n"},
      {"e5\n", false, 0, "e5\n"},
      {"abc\n", false, 0, "abc\n"},
      {"inf\n", false, 0, "inf\n"},
      {"nan\n", false, 0, "nan\n"},
      {"--5\n", false, 0, "-5\n"},
      // Out of the double range.
      {"1e999\n", false, 0, "\n"},
      {"-1e999\n", false, 0, "\n"},
      {"1.8e308\n", false, 0, "\n"},
      {"1e-999\n", false, 0, "\n"},
      {"1e999999999999999999999\n", false, 0, "\n"},
      {"1e-999999999999999999999\n", false, 0, "\n"},
      // The largest double and the smallest subnormal still fit.
      {"1.7976931348623157e308\n", true, 1.7976931348623157e308, "\n"},
      {"4.9406564584124654e-324\n", true, 4.9406564584124654e-324, "\n"},
  };
  for (const ReadCase& test : cases) {
    const ReadOutcome outcome = read_once(test.typed);
    EXPECT_EQ(outcome.read, test.read) << "typed: " << printable(test.typed);
    EXPECT_EQ(bits_of(outcome.value), bits_of(test.value)) << "typed: " << printable(test.typed);
    EXPECT_EQ(outcome.left, test.left) << "typed: " << printable(test.typed);
    EXPECT_FALSE(outcome.ended) << "typed: " << printable(test.typed);
  }
}

TEST(ReadNumber, ANumberThatTheEndOfInputFollowsIsStillRead) {
  const std::vector<ReadCase> cases = {
      {"5", true, 5, ""},      {"-2.5e1", true, -25, ""}, {"1e", true, 1, ""},
      {"  7.", true, 7, ""},   {"-", false, 0, ""},       {"", false, 0, ""},
      {" \n\n", false, 0, ""}, {"1e999", false, 0, ""},
  };
  for (const ReadCase& test : cases) {
    const ReadOutcome outcome = read_once(test.typed);
    EXPECT_EQ(outcome.read, test.read) << "typed: " << printable(test.typed);
    EXPECT_EQ(bits_of(outcome.value), bits_of(test.value)) << "typed: " << printable(test.typed);
    EXPECT_TRUE(outcome.ended) << "typed: " << printable(test.typed);
  }
}

// Three reads in a row, as a run makes them.
struct ThreeReads {
  std::string typed;           // everything standard input delivers
  std::vector<double> values;  // a, b and c afterwards
  std::string left;            // what the third read left in the input
};

TEST(ReadNumber, AFailedOrEndedInputStaysSoForEveryLaterRead) {
  const std::vector<ThreeReads> cases = {
      {"1\n-3\n2\n", {1, -3, 2}, "\n"},
      {"1 -3 2 9\n", {1, -3, 2}, " 9\n"},
      {"1.2.3\n", {1.2, 0.3, 0}, ""},
      {"1,5\n2\n3\n", {1, 0, 0}, ",5\n2\n3\n"},
      {"x\n2\n3\n", {0, 0, 0}, "x\n2\n3\n"},
      {"1e999 2 3\n", {0, 0, 0}, " 2 3\n"},
      {"5", {5, 0, 0}, ""},
      {"1\n2", {1, 2, 0}, ""},
  };
  for (const ThreeReads& test : cases) {
    std::FILE* file = stream_of(test.typed);
    Input input{file};
    double values[3] = {0, 0, 0};
    for (double& value : values) {
      read_number(input, value);
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(bits_of(values[i]), bits_of(test.values[static_cast<std::size_t>(i)]))
          << "typed: " << printable(test.typed) << ", read " << i + 1;
    }
    EXPECT_EQ(rest_of(file), test.left) << "typed: " << printable(test.typed);
    std::fclose(file);
  }
}

// ---- Conversion: correctly rounded, however many digits --------------------

// 2^-1075 written out in full: 751 significant digits.
const std::string kHalfMinSubnormal =
    "2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991"
    "818081799618989828234772285886546332835517796989819938739800539093906315035659515570226392"
    "290858392449105184435931802849936536152500319370457678249219365623669863658480757001585769"
    "269903706311928279558551332927834338409351978015531246597263579574622766465272827220056374"
    "006485499977096599470454020828166226237857393450736339007967761930577506740176324673600968"
    "951340535537458516661134223766678604162159680461914467291840300530057530849048765391711386"
    "591646239524912623653881879636239373280423891018672348497668235089863388587925628302755995"
    "657524455507255189313690836254779186948667994968324049705821028513185451396213837722826145"
    "437693412532098591327667236328125";

TEST(ReadNumber, KeepsOnlyWhatTheRoundingNeedsOfALongNumber) {
  const std::string ten_thousand_zeros(10000, '0');
  const std::string nines_800(800, '9');
  const std::vector<std::pair<std::string, std::uint64_t>> cases = {
      // Exact ties go to even; anything above a tie, however far down, goes up.
      {"9007199254740993", 0x4340000000000000},
      {"9007199254740993." + ten_thousand_zeros, 0x4340000000000000},
      {"9007199254740993." + ten_thousand_zeros + "1", 0x4340000000000001},
      {"9007199254740995", 0x4340000000000002},
      {"9007199254740994." + ten_thousand_zeros + "1", 0x4340000000000001},
      // Leading zeros only move the point.
      {ten_thousand_zeros + "1", 0x3ff0000000000000},
      {"0." + ten_thousand_zeros + "1e10001", 0x3ff0000000000000},
      {"." + ten_thousand_zeros + "25e10001", 0x4004000000000000},
      // Many digits before the point, and a point moved back by the exponent.
      {"1" + ten_thousand_zeros + "e-10000", 0x3ff0000000000000},
      {"0." + nines_800 + "e1", 0x4024000000000000},
      // The halfway point between zero and the smallest subnormal ties to zero,
      // which is out of range; anything above it, however far down, rounds up.
      {kHalfMinSubnormal + "e-324", 0},
      {kHalfMinSubnormal + ten_thousand_zeros + "1e-324", 0x0000000000000001},
  };
  for (const auto& [typed, bits] : cases) {
    const ReadOutcome outcome = read_once(typed + "\n");
    double whole = 0;
    const bool whole_read = convert_whole_text(typed, whole);
    EXPECT_EQ(outcome.read, whole_read) << "typed: " << printable(typed, 60);
    if (outcome.read) {
      EXPECT_EQ(bits_of(outcome.value), bits) << "typed: " << printable(typed, 60);
      EXPECT_EQ(bits_of(outcome.value), bits_of(whole)) << "typed: " << printable(typed, 60);
    }
  }
}

// Public decimal-to-double vectors: each line's text, read as an answer, must
// give exactly that line's double, or fail where the value is out of range.
TEST(ReadNumber, MatchesPublicDecimalToDoubleVectors) {
  const char* files[] = {"lemire-fast-float.txt", "freetype-2-7.txt", "tencent-rapidjson.txt",
                         "more-test-cases.txt"};
  int checked = 0;
  for (const char* name : files) {
    const std::string path = std::string(KWADRATOWA_TEST_DATA_DIR) + "/decimal-to-double/" + name;
    std::ifstream vectors(path);
    ASSERT_TRUE(vectors) << "cannot open " << path;
    std::string f16, f32, f64, text;
    while (vectors >> f16 >> f32 >> f64 >> text) {
      const std::uint64_t bits = std::stoull(f64, nullptr, 16);
      const bool infinite = (bits & 0x7fffffffffffffff) == 0x7ff0000000000000;
      const std::string significand = text.substr(0, text.find_first_of("eE"));
      const bool zero_text = significand.find_first_of("123456789") == std::string::npos;
      const bool underflow = (bits & 0x7fffffffffffffff) == 0 && !zero_text;
      const ReadOutcome outcome = read_once(text + "\n");
      EXPECT_EQ(outcome.read, !infinite && !underflow) << name << ": " << printable(text, 80);
      if (outcome.read) {
        EXPECT_EQ(bits_of(outcome.value), bits) << name << ": " << printable(text, 80);
      }
      EXPECT_EQ(outcome.left, "\n") << name << ": " << printable(text, 80);
      ++checked;
    }
  }
  EXPECT_GT(checked, 10000);
}

// ---- Conversion: around the halfway points between subnormals ---------------

// Some C libraries' strtod (wasi-libc's among them) misround these: numbers
// written out in full at, just above and just below the points halfway
// between two subnormal doubles, of either sign. Every build holds its reader
// against the table in tests/data/subnormal-midpoints.txt, whose expected
// values MPFR gives (SubnormalMidpointsAreMpfrsOwn below, in native builds).

const char kMidpointsPath[] = KWADRATOWA_TEST_DATA_DIR "/subnormal-midpoints.txt";

// One row of the table: the text as typed and what reading it must give.
struct MidpointRow {
  std::string typed;   // the number, every digit written out
  bool read;           // false: it rounds to zero, out of range
  std::uint64_t bits;  // the double it gives
};

std::vector<MidpointRow> committed_midpoint_rows(std::string& whole_file) {
  std::ifstream file(kMidpointsPath);
  std::ostringstream contents;
  contents << file.rdbuf();
  whole_file = contents.str();
  std::vector<MidpointRow> rows;
  std::istringstream lines(whole_file);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream words(line);
    std::string expected, typed;
    words >> expected >> typed;
    const bool read = expected != "zero";
    rows.push_back({typed, read, read ? std::stoull(expected, nullptr, 16) : 0});
  }
  return rows;
}

TEST(ReadNumber, RoundsEveryFormAroundTheSubnormalMidpoints) {
  std::string whole_file;
  const std::vector<MidpointRow> rows = committed_midpoint_rows(whole_file);
  ASSERT_GE(rows.size(), 100U) << "cannot read " << kMidpointsPath;
  for (const MidpointRow& row : rows) {
    const ReadOutcome outcome = read_once(row.typed + "\n");
    EXPECT_EQ(outcome.read, row.read) << "typed: " << printable(row.typed, 60) << "..."
                                      << row.typed.substr(row.typed.size() - 12);
    if (outcome.read && row.read) {
      EXPECT_EQ(bits_of(outcome.value), row.bits) << "typed: " << printable(row.typed, 60) << "..."
                                                  << row.typed.substr(row.typed.size() - 12);
    }
    EXPECT_EQ(outcome.left, "\n") << "typed: " << printable(row.typed, 60);
  }
}

#if defined(KWADRATOWA_HAVE_MPFR)
// The table made anew: the texts from exact integer arithmetic (GMP), the
// expected doubles from MPFR rounding the same texts to 53 bits with the
// double's subnormal range. KWADRATOWA_REWRITE_SUBNORMAL_MIDPOINTS=1 writes it
// into the file instead of comparing.
std::string midpoint_table_from_mpfr() {
  std::string table =
      "# Numbers around the points halfway between two subnormal doubles, for\n"
      "# ReadNumber.RoundsEveryFormAroundTheSubnormalMidpoints. Each line: the\n"
      "# double the text rounds to (its bits in hex, or \"zero\": out of range),\n"
      "# then the text. Made by MPFR; rewritten by:\n"
      "# KWADRATOWA_REWRITE_SUBNORMAL_MIDPOINTS=1 ctest --preset release -R Midpoints\n";
  // The midpoints (2k + 1) * 2^-1075, between k and k + 1 times the smallest
  // subnormal: from zero upwards, both parities, and up to the smallest
  // normal double.
  const std::vector<std::string> steps = {
      "0", "1", "2", "3", "1000", "2251799813685248", "4503599627370494", "4503599627370495"};
  mpz_t integer;
  mpz_init(integer);
  mpfr_t value;
  mpfr_init2(value, 53);
  const mpfr_exp_t old_emin = mpfr_get_emin();
  const mpfr_exp_t old_emax = mpfr_get_emax();
  for (const std::string& step : steps) {
    // (2k + 1) * 5^1075: the midpoint's digits, to be read times 10^-1075.
    mpz_set_str(integer, step.c_str(), 10);
    mpz_mul_ui(integer, integer, 2);
    mpz_add_ui(integer, integer, 1);
    mpz_t five_power;
    mpz_init(five_power);
    mpz_ui_pow_ui(five_power, 5, 1075);
    mpz_mul(integer, integer, five_power);
    mpz_clear(five_power);
    std::vector<char> buffer(mpz_sizeinbase(integer, 10) + 2);
    const std::string digits = mpz_get_str(buffer.data(), 10, integer);
    // The last digit is a 5: one below it, then nines, stays just under.
    const std::string below = digits.substr(0, digits.size() - 1) + "4";
    const long exponent = static_cast<long>(digits.size()) - 1 - 1075;
    auto scientific = [&](const std::string& significand) {
      return significand.substr(0, 1) + "." + significand.substr(1) + "E" +
             std::to_string(exponent);
    };
    auto positional = [&](const std::string& significand) {
      return "0." + std::string(1075 - digits.size(), '0') + significand;
    };
    const std::vector<std::string> forms = {
        scientific(digits),                                // the midpoint itself
        scientific(digits + "1"),                          // a little above
        scientific(below + "9"),                           // a little below
        positional(digits),                                // the same, without an exponent
        positional(digits + "1"),                          //
        positional(below + "9"),                           //
        scientific(digits + std::string(100, '0') + "1"),  // above, past the reader's budget
        scientific(below + std::string(100, '9')),         // below, past the budget
    };
    for (const std::string& form : forms) {
      for (const char* sign : {"", "-"}) {
        const std::string typed = sign + form;
        mpfr_set_emin(-1073);
        mpfr_set_emax(1024);
        int inexact = mpfr_strtofr(value, typed.c_str(), nullptr, 10, MPFR_RNDN);
        inexact = mpfr_subnormalize(value, inexact, MPFR_RNDN);
        const double rounded = mpfr_get_d(value, MPFR_RNDN);
        mpfr_set_emin(old_emin);
        mpfr_set_emax(old_emax);
        char expected[20];
        std::snprintf(expected, sizeof expected, "%016llx",
                      static_cast<unsigned long long>(bits_of(rounded)));
        table += (rounded == 0 ? std::string("zero") : std::string(expected)) + " " + typed + "\n";
      }
    }
  }
  mpfr_clear(value);
  mpz_clear(integer);
  return table;
}

TEST(ReadNumber, SubnormalMidpointsAreMpfrsOwn) {
  const std::string made = midpoint_table_from_mpfr();
  if (environment_variable("KWADRATOWA_REWRITE_SUBNORMAL_MIDPOINTS") == "1") {
    std::ofstream(kMidpointsPath, std::ios::binary) << made;
  }
  std::string committed;
  committed_midpoint_rows(committed);
  EXPECT_TRUE(committed == made) << kMidpointsPath
                                 << " is not what MPFR makes: rewrite it with "
                                    "KWADRATOWA_REWRITE_SUBNORMAL_MIDPOINTS=1";
}
#endif

// WASI has no pipe().
#if !defined(_WIN32) && !defined(__wasi__)
// What the platform still buffers reaches standard output before a read
// waits, and a read that does nothing flushes nothing: after a failed read,
// and after a read whose number the end of input followed.
TEST(ReadNumber, FlushesTheTiedOutputOnlyWhenItReads) {
  struct FlushCase {
    const char* typed;  // all of standard input
    bool first_read;    // what the first read returns
    const char* rest;   // what is left after both reads
  };
  const FlushCase cases[] = {
      {"x 1\n", false, "x 1\n"},
      {"5", true, ""},
  };
  for (const FlushCase& test : cases) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    Output output{fdopen(pipe_ends[1], "w")};
    std::FILE* file = stream_of(test.typed);
    Input input{file, &output};
    auto written = [&] {
      char buffer[256];
      fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
      const ssize_t count = read(pipe_ends[0], buffer, sizeof buffer);
      return count > 0 ? std::string(buffer, static_cast<std::size_t>(count)) : std::string();
    };
    double value = 0;
    write_text(output, "Podaj wspolczynnik a: ");
    EXPECT_EQ(read_number(input, value), test.first_read) << "typed: " << printable(test.typed);
    EXPECT_EQ(written(), "Podaj wspolczynnik a: ") << "typed: " << printable(test.typed);
    write_text(output, "Podaj wspolczynnik b: ");
    EXPECT_FALSE(read_number(input, value)) << "typed: " << printable(test.typed);
    EXPECT_EQ(written(), "") << "typed: " << printable(test.typed);
    EXPECT_EQ(rest_of(file), test.rest) << "typed: " << printable(test.typed);
    std::fclose(output.stream);
    std::fclose(file);
    close(pipe_ends[0]);
  }
}
#endif

}  // namespace
}  // namespace kwadratowa::testing
