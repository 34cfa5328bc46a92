// The built program against the MPFR oracle, end to end: random coefficients
// of every magnitude written as decimal text with 17 significant digits, fed
// to the program on standard input one run each, and its whole output
// compared byte for byte with the report built from the numbers that the
// oracle side printed for the same coefficients, with the formulas of
// mpfr_formulas.cpp and printf's "%.6g".
//
// The cases live in tests/data/differential-cases.txt, so that every build,
// a cross build without MPFR too, runs its own program against them. The
// native build, which has MPFR, makes them again and fails when the file
// differs; KWADRATOWA_REWRITE_DIFFERENTIAL_CASES=1 writes them into it instead.
//
//   KWADRATOWA_DIFFERENTIAL_COUNT  how many runs (default: set by the build)
//   KWADRATOWA_DIFFERENTIAL_SEED   the seed of fresh random coefficients run
//                                  instead of the file's (native build only)

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "environment.hpp"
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

// How many cases the committed file holds: those of seed 1.
constexpr std::size_t kCommittedCount = 2000;

const char kCasesPath[] = KWADRATOWA_DIFFERENTIAL_CASES;

// The file's first lines, which say what it holds.
const char kCasesHeader[] =
    "# The differential test's cases (tests/differential_test.cpp), made by the\n"
    "# MPFR formulas from seed 1. Each line: the three answers as typed, \"|\",\n"
    "# then a, b, c, delta, sqrt(delta), x0, x1 and x2 as the program prints\n"
    "# them, or \"no zeros\" when the discriminant is negative.\n"
    "# Rewritten by: KWADRATOWA_REWRITE_DIFFERENTIAL_CASES=1 ctest --preset release -R "
    "Differential\n";

unsigned long from_environment(const char* name, unsigned long fallback) {
  const std::string text = environment_variable(name).value_or("");
  return text.empty() ? fallback : std::strtoul(text.c_str(), nullptr, 10);
}

// One run as the file holds it: the answers typed and the numbers printed.
struct DifferentialCase {
  std::vector<std::string> answers;  // a, b and c as typed
  std::vector<std::string> printed;  // a, b, c, delta, sqrt(delta), x0, x1, x2; none: no zeros
};

// The case on one line of the file; false when the line holds none.
bool parse_line(const std::string& line, DifferentialCase& run) {
  std::istringstream words(line);
  std::string word;
  run = DifferentialCase{};
  while (words >> word && word != "|") run.answers.push_back(word);
  while (words >> word) run.printed.push_back(word);
  if (run.printed == std::vector<std::string>{"no", "zeros"}) run.printed.clear();
  return run.answers.size() == 3 && (run.printed.empty() || run.printed.size() == 8);
}

// The lines of the file that hold a case; a line that holds none is a
// failure, named with its number.
std::vector<std::string> case_lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    DifferentialCase run;
    EXPECT_TRUE(parse_line(line, run)) << path << ":" << number << ": no case: " << line;
    lines.push_back(line);
  }
  return lines;
}

// The input and the whole output of a run of the case.
ProgramCase program_case(const DifferentialCase& run) {
  ProgramCase program;
  for (const std::string& answer : run.answers) program.input += answer + "\n";
  const std::vector<std::string>& p = run.printed;
  program.expected =
      kBanner + kPrompts +
      (p.empty() ? kNoZeros : report(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]));
  return program;
}

std::vector<ProgramCase> program_cases_of(const std::vector<std::string>& lines) {
  std::vector<ProgramCase> cases;
  for (const std::string& line : lines) {
    DifferentialCase run;
    if (parse_line(line, run)) cases.push_back(program_case(run));
  }
  return cases;
}

#if defined(KWADRATOWA_HAVE_MPFR)

// The file's line for `run`.
std::string line_of(const DifferentialCase& run) {
  std::string line;
  for (const std::string& answer : run.answers) line += answer + " ";
  line += "|";
  if (run.printed.empty()) return line + " no zeros";
  for (const std::string& number : run.printed) line += " " + number;
  return line;
}

// A number as printf's "%.6g" writes it in the C locale, which this test
// process never leaves.
std::string printed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// An answer with 17 significant digits: enough for the reader to give back
// exactly the double written.
std::string typed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.16e", value);
  return text;
}

// With finite coefficients a zero is NaN only as 0 / 0, an invalid
// operation, whose result on the x87 unit is its default NaN, the "real
// indefinite": quiet, with the sign bit set. MPFR's NaN has no sign, so the
// oracle gives its NaN that one.
double as_x87_result(double value) {
  return std::isnan(value) ? double_from_bits(0xFFF8000000000000ULL) : value;
}

// What the program prints for `t`: the run as the program's rules describe
// it, with every number from the oracle.
DifferentialCase oracle_case(const Triple& t) {
  DifferentialCase run{{typed(t.a), typed(t.b), typed(t.c)}, {}};
  const double delta = mpfr_discriminant(t.a, t.b, t.c);
  const double sqrt_delta = mpfr_square_root(delta);
  double x0 = 0;
  double x1 = 0;
  double x2 = 0;
  if (delta > 0) {
    x1 = as_x87_result(mpfr_zero_minus_root(t.a, t.b, sqrt_delta));
    x2 = as_x87_result(mpfr_zero_plus_root(t.a, t.b, sqrt_delta));
  } else if (delta == 0) {
    x0 = as_x87_result(mpfr_single_zero(t.a, t.b));
  }
  if (!(delta < 0)) {
    run.printed = {printed(t.a),        printed(t.b), printed(t.c), printed(delta),
                   printed(sqrt_delta), printed(x0),  printed(x1),  printed(x2)};
  }
  return run;
}

// a*(x - r)^2 with a a power of two at either end of the double range, so
// that the discriminant is zero and 2*a, or the zero -b/(2*a), lies beyond
// the double range: one in four of the differential's triples, since the
// shapes of the formula tests, made for all four formulas, seldom give a
// zero discriminant there.
Triple double_root_at_range_ends(OperandSource& source) {
  const bool huge = (source.word() & 1) != 0;
  const int a_exp = huge ? source.between(1000, 1023) : source.between(-1074, -1000);
  const double a = std::ldexp((source.word() & 1) != 0 ? -1.0 : 1.0, a_exp);
  // At most 26 significant bits: b*b is exact, and so is c = b*b / (4*a)
  // wherever it stays in the double range. One draw per statement: the order
  // in which function arguments are evaluated is unspecified, and the
  // committed cases must come out the same from every compiler.
  const int b_exp = source.between(-90, 500);
  const int b_significand = source.between(-(1 << 26), 1 << 26);
  const double b = std::ldexp(b_significand, b_exp);
  return Triple{a, b, std::copysign(std::ldexp(b * b, -2 - a_exp), a)};
}

// The lines of random triples of the shapes the formula tests use and of the
// one above, those a user can type: no infinity, no NaN.
std::vector<std::string> oracle_lines(std::size_t count, unsigned long seed) {
  OperandSource source(seed);
  std::vector<std::string> lines;
  while (lines.size() < count) {
    const Triple t = lines.size() % 4 == 3 ? double_root_at_range_ends(source) : source.triple();
    if (std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c)) {
      lines.push_back(line_of(oracle_case(t)));
    }
  }
  return lines;
}

// The committed cases are the oracle's own: made again here, they must be
// the file's, line for line, or the file is stale (or the oracle changed).
TEST(Differential, CommittedCasesAreTheOraclesOwn) {
  ASSERT_TRUE(widen_mpfr_exponent_range());
  const std::vector<std::string> made = oracle_lines(kCommittedCount, 1);
  if (from_environment("KWADRATOWA_REWRITE_DIFFERENTIAL_CASES", 0) != 0) {
    std::ofstream file(kCasesPath);
    file << kCasesHeader;
    for (const std::string& line : made) file << line << '\n';
    ASSERT_TRUE(file.flush()) << "cannot write " << kCasesPath;
    std::printf("%zu cases written to %s\n", made.size(), kCasesPath);
    return;
  }
  const char* how =
      ": if the oracle is right, rewrite the file with "
      "KWADRATOWA_REWRITE_DIFFERENTIAL_CASES=1 ctest --preset release -R Differential";
  const std::vector<std::string> committed = case_lines(kCasesPath);
  ASSERT_EQ(committed.size(), made.size()) << "cases in " << kCasesPath << how;
  for (std::size_t i = 0; i < made.size(); ++i) {
    ASSERT_EQ(committed[i], made[i]) << "case " << i + 1 << " of " << kCasesPath << how;
  }
}

#endif

// The program's reports on the committed cases (or, given a seed, on fresh
// ones where the oracle is at hand) are the oracle's.
TEST(Differential, ReportsAgreeWithTheOracle) {
  const std::size_t count =
      from_environment("KWADRATOWA_DIFFERENTIAL_COUNT", KWADRATOWA_DIFFERENTIAL_DEFAULT_COUNT);
  const unsigned long seed = from_environment("KWADRATOWA_DIFFERENTIAL_SEED", 1);
  std::vector<std::string> lines;
#if defined(KWADRATOWA_HAVE_MPFR)
  if (seed != 1 || count > kCommittedCount) {
    ASSERT_TRUE(widen_mpfr_exponent_range());
    lines = oracle_lines(count, seed);
  }
#endif
  if (lines.empty()) {
    ASSERT_EQ(seed, 1UL) << "fresh cases need the oracle, which only the native build has";
    lines = case_lines(kCasesPath);
    ASSERT_GE(lines.size(), count) << "cases in " << kCasesPath;
    lines.resize(count);
  }
  std::vector<ProgramCase> cases = program_cases_of(lines);
  ASSERT_EQ(cases.size(), count);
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
