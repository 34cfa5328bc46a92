// The built program against the MPFR oracle, end to end: random coefficients
// of every magnitude written as decimal text with 17 significant digits, fed
// to the program on standard input one run each, and its whole output
// compared byte for byte with what the oracle side builds from the same
// coefficients with the formulas of mpfr_formulas.cpp and printf's "%.6g".
//
// Only the native build has MPFR. It writes the cases it made, the typed
// answers and the expected output, to a file in its build tree; a cross
// build runs its own program against that file, and skips when there is none.
//
//   KWADRATOWA_DIFFERENTIAL_COUNT  how many runs (default: set by the build)
//   KWADRATOWA_DIFFERENTIAL_SEED   the seed of the random coefficients (default 1)

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "printable.hpp"
#include "program_cases.hpp"
#include "run_program.hpp"

#if defined(KWADRATOWA_HAVE_MPFR)
#include <cmath>

#include "mpfr_formulas.hpp"
#include "operands.hpp"
#endif

namespace kwadratowa::testing {
namespace {

// Past this many wrong runs the test stops: the first few tell the story.
constexpr int kFailureLimit = 10;

unsigned long from_environment(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : fallback;
}

// The cases in a file that write_cases(), below, wrote.
std::vector<ProgramCase> read_cases(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<ProgramCase> cases;
  std::size_t input_size = 0;
  std::size_t expected_size = 0;
  while (file >> input_size >> expected_size && file.get() == '\n') {
    ProgramCase run{std::string(input_size, '\0'), std::string(expected_size, '\0')};
    file.read(run.input.data(), static_cast<std::streamsize>(input_size));
    file.read(run.expected.data(), static_cast<std::streamsize>(expected_size));
    if (!file) break;
    cases.push_back(run);
  }
  return cases;
}

#if defined(KWADRATOWA_HAVE_MPFR)

using kwadratowa_test::Triple;

// The file holds each case as "<input length> <expected length>\n", then the
// input's bytes, then the expected output's.
void write_cases(const std::string& path, const std::vector<ProgramCase>& cases) {
  std::ofstream file(path, std::ios::binary);
  for (const ProgramCase& run : cases) {
    file << run.input.size() << ' ' << run.expected.size() << '\n' << run.input << run.expected;
  }
}

// A number as printf's "%.6g" writes it in the C locale, which this test
// process never leaves.
std::string printed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// With finite coefficients a zero is NaN only as 0 / 0, an invalid
// operation, whose result on the x87 unit is its default NaN, the "real
// indefinite": quiet, with the sign bit set. MPFR's NaN has no sign, so the
// oracle gives its NaN that one.
double as_x87_result(double value) {
  return std::isnan(value) ? kwadratowa_test::double_from_bits(0xFFF8000000000000ULL) : value;
}

// Three answers on three lines, each with 17 significant digits: enough for
// the reader to give back exactly the double written.
std::string typed(const Triple& t) {
  char text[96];
  std::snprintf(text, sizeof text, "%.16e\n%.16e\n%.16e\n", t.a, t.b, t.c);
  return text;
}

// Everything the program writes for `t`: the run as the program's rules
// describe it, with every number from the oracle.
std::string oracle_output(const Triple& t) {
  const double delta = kwadratowa_test::mpfr_discriminant(t.a, t.b, t.c);
  const double sqrt_delta = kwadratowa_test::mpfr_square_root(delta);
  double x0 = 0;
  double x1 = 0;
  double x2 = 0;
  if (delta > 0) {
    x1 = as_x87_result(kwadratowa_test::mpfr_zero_minus_root(t.a, t.b, sqrt_delta));
    x2 = as_x87_result(kwadratowa_test::mpfr_zero_plus_root(t.a, t.b, sqrt_delta));
  } else if (delta == 0) {
    x0 = as_x87_result(kwadratowa_test::mpfr_single_zero(t.a, t.b));
  }
  if (delta < 0) {
    return kBanner + kPrompts + kNoZeros;
  }
  return kBanner + kPrompts +
         report(printed(t.a), printed(t.b), printed(t.c), printed(delta), printed(sqrt_delta),
                printed(x0), printed(x1), printed(x2));
}

// a*(x - r)^2 with a a power of two at either end of the double range, so
// that the discriminant is zero and 2*a, or the zero -b/(2*a), lies beyond
// the double range: one in four of the differential's triples, since the
// shapes of the formula tests, made for all four formulas, seldom give a
// zero discriminant there.
Triple double_root_at_range_ends(kwadratowa_test::OperandSource& source) {
  const bool huge = (source.word() & 1) != 0;
  const int a_exp = huge ? source.between(1000, 1023) : source.between(-1074, -1000);
  const double a = std::ldexp((source.word() & 1) != 0 ? -1.0 : 1.0, a_exp);
  // At most 26 significant bits: b*b is exact, and so is c = b*b / (4*a)
  // wherever it stays in the double range.
  const double b = std::ldexp(source.between(-(1 << 26), 1 << 26), source.between(-90, 500));
  return Triple{a, b, std::copysign(std::ldexp(b * b, -2 - a_exp), a)};
}

// Random triples of the shapes the formula tests use and of the one above,
// those a user can type: no infinity, no NaN.
std::vector<ProgramCase> oracle_cases(std::size_t count, unsigned long seed) {
  kwadratowa_test::OperandSource source(seed);
  std::vector<ProgramCase> cases;
  while (cases.size() < count) {
    const Triple t = cases.size() % 4 == 3 ? double_root_at_range_ends(source) : source.triple();
    if (std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c)) {
      cases.push_back(ProgramCase{typed(t), oracle_output(t)});
    }
  }
  return cases;
}

#endif

TEST(Differential, ReportsAgreeWithTheOracle) {
  const std::size_t count =
      from_environment("KWADRATOWA_DIFFERENTIAL_COUNT", KWADRATOWA_DIFFERENTIAL_DEFAULT_COUNT);
#if defined(KWADRATOWA_HAVE_MPFR)
  ASSERT_TRUE(kwadratowa_test::widen_mpfr_exponent_range());
  write_cases(KWADRATOWA_EXPECTED_REPORTS,
              oracle_cases(count, from_environment("KWADRATOWA_DIFFERENTIAL_SEED", 1)));
  // Read back, as a cross build reads them.
  std::vector<ProgramCase> cases = read_cases(KWADRATOWA_EXPECTED_REPORTS);
  ASSERT_EQ(cases.size(), count) << "cases written to " << KWADRATOWA_EXPECTED_REPORTS;
#else
  std::vector<ProgramCase> cases = read_cases(KWADRATOWA_EXPECTED_REPORTS);
  if (cases.empty()) {
    GTEST_SKIP() << "no expected reports in " << KWADRATOWA_EXPECTED_REPORTS
                 << ": the native build's tests write them";
  }
  if (cases.size() > count) cases.resize(count);
#endif
  int failures = 0;
  for (const ProgramCase& run : cases) {
    RunOptions options;
    options.input = run.input;
    const RunResult result = run_program(program_command(), options);
    const bool right = result.output == expected_output(run.expected, options) &&
                       result.exit_status == 0 && result.errors.empty();
    EXPECT_EQ(result.output, expected_output(run.expected, options))
        << "input: " << printable(run.input);
    EXPECT_EQ(result.exit_status, 0) << "input: " << printable(run.input);
    EXPECT_EQ(result.errors, "") << "input: " << printable(run.input);
    if (!right && ++failures == kFailureLimit) {
      FAIL() << "stopped after " << kFailureLimit << " wrong runs";
    }
  }
  std::printf("%zu runs compared\n", cases.size());
}

}  // namespace
}  // namespace kwadratowa::testing
