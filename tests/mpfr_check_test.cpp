// An independent oracle for the extended arithmetic and the formulas: MPFR
// at precision 64 with round-to-nearest-even on every operation, an exponent
// range as wide as MPFR allows (so, like SoftExtended, nothing overflows or
// underflows before the store), and one correctly rounded conversion to
// double at the end.
//
// Single operations are compared bit for bit with SoftExtended. The formulas
// are written a second time in mpfr_formulas.cpp, straight from their
// definition, and the program's own formula templates are compared with them
// for SoftExtended and for the native long double where it is the x87 format.
// MPFR gives NaNs no sign, so a NaN result is compared only as being a NaN.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "extended.hpp"
#include "formulas_under_test.hpp"
#include "mpfr_formulas.hpp"
#include "operands.hpp"
#include "quadratic.hpp"
#include "soft_extended.hpp"

namespace {

using kwadratowa::SoftExtended;
using kwadratowa::testing::apply;
using kwadratowa::testing::build;
using kwadratowa::testing::crafted_doubles;
using kwadratowa::testing::describe;
using kwadratowa::testing::for_each_operation;
using kwadratowa::testing::hex;
using kwadratowa::testing::Mpfr;
using kwadratowa::testing::mpfr_solve;
using kwadratowa::testing::Operand;
using kwadratowa::testing::OperandSource;
using kwadratowa::testing::Outcome;
using kwadratowa::testing::plain_operands;
using kwadratowa::testing::same;
using kwadratowa::testing::solve;
using kwadratowa::testing::Triple;

class MpfrTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(kwadratowa::testing::widen_mpfr_exponent_range()); }
};

// Bits equal, or both NaN when the oracle's result is a NaN.
bool agrees_with_oracle(double oracle, double value) {
  if (std::isnan(oracle)) {
    return std::isnan(value);
  }
  return same(oracle, value);
}

// ---------------------------------------------------------------------------
// The oracle's own rounding to double, on values built exactly in MPFR:
// mpfr_get_d must round once, correctly, into the subnormal range as well.

struct SelfCheckRow {
  const char* name;
  std::uint64_t significand;  // up to 56 bits: more than a 32-bit long holds (Windows)
  long exp;                   // the value is significand * 2^exp
  double expected;
};

// significand * 2^exp, exactly. MPFR takes integers as unsigned long, which
// is 32 bits wide on Windows: the significand goes in as two halves.
void set_scaled(mpfr_ptr out, std::uint64_t significand, long exp) {
  mpfr_set_ui(out, static_cast<unsigned long>(significand >> 32U), MPFR_RNDN);
  mpfr_mul_2ui(out, out, 32, MPFR_RNDN);
  mpfr_add_ui(out, out, static_cast<unsigned long>(significand & 0xFFFFFFFFU), MPFR_RNDN);
  mpfr_mul_2si(out, out, exp, MPFR_RNDN);
}

constexpr std::uint64_t two_to(unsigned power) { return std::uint64_t{1} << power; }

TEST_F(MpfrTest, OracleSelfCheckRoundsOnceToDouble) {
  const SelfCheckRow rows[] = {
      {"half the smallest subnormal ties to 0", 1, -1075, 0.0},
      {"three halves of it tie to 2^-1073", 3, -1075, 0x1p-1073},
      {"five halves tie to 2^-1073", 5, -1075, 0x1p-1073},
      {"just above half rounds up", two_to(40) + 1, -1115, 0x1p-1074},
      {"just below DBL_MIN ties up to it", two_to(53) - 1, -1075, DBL_MIN},
      {"a subnormal exactly", 12345, -1074, 12345 * 0x1p-1074},
      {"DBL_MAX plus half an ulp ties to inf", two_to(54) - 1, 970, INFINITY},
      {"DBL_MAX plus a quarter ulp", two_to(55) - 3, 969, DBL_MAX},
      {"1 + 2^-53 ties to 1", two_to(53) + 1, -53, 1.0},
  };
  for (const SelfCheckRow& row : rows) {
    Mpfr value;
    set_scaled(value.get(), row.significand, row.exp);
    const double result = mpfr_get_d(value.get(), MPFR_RNDN);
    EXPECT_TRUE(same(result, row.expected))
        << row.name << ": " << row.significand << " * 2^" << row.exp << " gave " << hex(result);
  }
}

// ---------------------------------------------------------------------------
// Single operations: the full 64-bit result of SoftExtended against MPFR.

void to_mpfr(const SoftExtended& value, mpfr_ptr out) {
  const int sign = value.sign ? -1 : 1;
  switch (value.kind) {
    case SoftExtended::Kind::kZero:
      mpfr_set_zero(out, sign);
      return;
    case SoftExtended::Kind::kInfinity:
      mpfr_set_inf(out, sign);
      return;
    case SoftExtended::Kind::kNaN:
      mpfr_set_nan(out);
      return;
    case SoftExtended::Kind::kFinite:
      break;
  }
  mpfr_set_uj(out, value.sig, MPFR_RNDN);  // exact: 64 bits into 64 bits
  mpfr_mul_2si(out, out, value.exp - 63, MPFR_RNDN);
  if (value.sign) {
    mpfr_neg(out, out, MPFR_RNDN);
  }
}

bool same_number(mpfr_srcptr x, mpfr_srcptr y) {
  if (mpfr_nan_p(x) != 0 || mpfr_nan_p(y) != 0) {
    return mpfr_nan_p(x) != 0 && mpfr_nan_p(y) != 0;
  }
  return mpfr_equal_p(x, y) != 0 && (mpfr_signbit(x) != 0) == (mpfr_signbit(y) != 0);
}

std::string text_of(mpfr_srcptr x) {
  char text[80];
  mpfr_snprintf(text, sizeof text, "%Ra", x);
  return text;
}

void expect_operation_agrees(const Operand& left, char op, const Operand& right) {
  const Mpfr oracle = apply(op, build<Mpfr>(left), build<Mpfr>(right));
  Mpfr soft;
  to_mpfr(apply(op, build<SoftExtended>(left), build<SoftExtended>(right)), soft.get());
  EXPECT_TRUE(same_number(oracle.get(), soft.get()))
      << describe(left) << " " << op << " " << describe(right) << ": MPFR " << text_of(oracle.get())
      << ", soft " << text_of(soft.get());
}

TEST_F(MpfrTest, OperationsOnCraftedDoubles) {
  for_each_operation(plain_operands(crafted_doubles()), expect_operation_agrees);
}

TEST_F(MpfrTest, OperationsOnCraftedExtendedOperands) {
  for_each_operation(kwadratowa::testing::crafted_operands(), expect_operation_agrees);
}

TEST_F(MpfrTest, OperationsOnRandomFullSignificands) {
  kwadratowa::testing::for_each_operation_on_full_operands(11, 30000, false,
                                                           expect_operation_agrees);
}

// ---------------------------------------------------------------------------
// Whole formulas.

void expect_results_agree(const char* who, const Triple& t, const Outcome& oracle,
                          const Outcome& value) {
  const char* names[] = {"discriminant", "square root",   "zero_minus_root", "zero_plus_root",
                         "single_zero",  "vertex_height", "line_zero"};
  const double oracles[] = {oracle.delta, oracle.sqrt_delta, oracle.x1,       oracle.x2,
                            oracle.x0,    oracle.q,          oracle.line_zero};
  const double values[] = {value.delta, value.sqrt_delta, value.x1,       value.x2,
                           value.x0,    value.q,          value.line_zero};
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(agrees_with_oracle(oracles[i], values[i]))
        << names[i] << " " << hex(t) << " sqrtDelta=" << hex(oracle.sqrt_delta) << ": MPFR "
        << hex(oracles[i]) << ", " << who << " " << hex(values[i]);
  }
}

void expect_formulas_agree(const Triple& t) {
  const Outcome oracle = mpfr_solve(t);
  expect_results_agree("soft", t, oracle, solve<SoftExtended>(t));
#if KWADRATOWA_LONG_DOUBLE_IS_X87
  expect_results_agree("x87", t, oracle, solve<long double>(t));
#endif
}

TEST_F(MpfrTest, FormulasOnEdgeTriples) {
  for (const kwadratowa::testing::EdgeCase& edge : kwadratowa::testing::edge_cases()) {
    expect_formulas_agree(edge.triple);
  }
}

TEST_F(MpfrTest, FormulasOnCraftedTriples) {
  const std::vector<double> values = crafted_doubles();
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t j = 0; j < values.size(); ++j) {
      expect_formulas_agree(Triple{values[i], values[j], values[(i * 7 + j * 3) % values.size()]});
    }
  }
}

TEST_F(MpfrTest, FormulasOnRandomTriples) {
  OperandSource source(12);
  for (int i = 0; i < 60000; ++i) {
    expect_formulas_agree(source.triple());
  }
}

}  // namespace
