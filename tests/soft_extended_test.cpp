// Tests of SoftExtended: the known results of the edge triples, and, where the
// native long double is the x87 format, a bit-for-bit comparison with the x87
// unit for single operations and for every formula.
//
// Native operations must round at each step: the x87 precision control is at
// 64 bits (the Linux default), the build uses -ffp-contract=off, and every
// operand reaches the native code through a volatile or a runtime array, so
// the compiler cannot fold the arithmetic at compile time.

#include "soft_extended.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "extended.hpp"
#include "formulas_under_test.hpp"
#include "operands.hpp"
#include "quadratic.hpp"

namespace {

using kwadratowa::SoftExtended;
using kwadratowa::testing::apply;
using kwadratowa::testing::build;
using kwadratowa::testing::Check;
using kwadratowa::testing::crafted_doubles;
using kwadratowa::testing::describe;
using kwadratowa::testing::double_from_bits;
using kwadratowa::testing::edge_cases;
using kwadratowa::testing::EdgeCase;
using kwadratowa::testing::Expected;
using kwadratowa::testing::for_each_operation;
using kwadratowa::testing::hex;
using kwadratowa::testing::kOperations;
using kwadratowa::testing::launder;
using kwadratowa::testing::Operand;
using kwadratowa::testing::OperandSource;
using kwadratowa::testing::Outcome;
using kwadratowa::testing::plain_operands;
using kwadratowa::testing::same;
using kwadratowa::testing::solve;
using kwadratowa::testing::Triple;

constexpr double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// Edge triples with known results (operands.hpp)

void expect_value(const char* what, const Triple& t, double actual, const Expected& expected) {
  if (expected.check == Check::kExact) {
    EXPECT_TRUE(same(actual, expected.value))
        << what << " for " << hex(t) << ": got " << hex(actual) << ", expected "
        << hex(expected.value);
  } else if (expected.check == Check::kAbout) {
    EXPECT_NEAR(actual, expected.value, std::fabs(expected.value) * 1e-5)
        << what << " for " << hex(t) << ": got " << hex(actual);
  }
}

template <typename X>
void check_edge_cases() {
  for (const EdgeCase& edge : edge_cases()) {
    const Outcome outcome = solve<X>(edge.triple);
    expect_value("discriminant", edge.triple, outcome.delta, edge.delta);
    expect_value("zero_minus_root", edge.triple, outcome.x1, edge.x1);
    expect_value("zero_plus_root", edge.triple, outcome.x2, edge.x2);
    expect_value("single_zero", edge.triple, outcome.x0, edge.x0);
    expect_value("vertex_height", edge.triple, outcome.q, edge.q);
    expect_value("line_zero", edge.triple, outcome.line_zero, edge.line_zero);
  }
}

TEST(EdgeTriples, SoftExtendedGivesTheKnownResults) { check_edge_cases<SoftExtended>(); }

// The (1, 0.6, 0.09) row matters because in double arithmetic its
// discriminant would be exactly 0 and the program would report a double root.
TEST(EdgeTriples, NegativeDiscriminantIsZeroInDoubles) {
  const Triple t{1, 0.6, 0.09};
  const double b = launder(t.b);
  const double four_ac = launder(t.a) * 4.0 * launder(t.c);
  EXPECT_EQ(b * b - four_ac, 0.0) << hex(t);
  EXPECT_LT(kwadratowa::discriminant<SoftExtended>(t.a, t.b, t.c), 0.0) << hex(t);
}

// ---------------------------------------------------------------------------
// Construction and to_double without an x87 reference

TEST(SoftExtendedFields, WideningNormalizesSubnormals) {
  struct Row {
    double value;
    std::int32_t exp;
    std::uint64_t sig;
  };
  const Row rows[] = {
      {1.0, 0, 0x8000000000000000ULL},           {-3.0, 1, 0xC000000000000000ULL},
      {DBL_MIN, -1022, 0x8000000000000000ULL},   {0x1p-1074, -1074, 0x8000000000000000ULL},
      {0x3p-1074, -1073, 0xC000000000000000ULL}, {DBL_MAX, 1023, 0xFFFFFFFFFFFFF800ULL},
  };
  for (const Row& row : rows) {
    const SoftExtended x(launder(row.value));
    EXPECT_EQ(x.kind, SoftExtended::Kind::kFinite) << hex(row.value);
    EXPECT_EQ(x.sign, row.value < 0) << hex(row.value);
    EXPECT_EQ(x.exp, row.exp) << hex(row.value);
    EXPECT_EQ(x.sig, row.sig) << hex(row.value);
  }
}

TEST(SoftExtendedFields, DefaultIsPositiveZero) {
  const SoftExtended zero{};
  EXPECT_TRUE(same(kwadratowa::to_double(zero), 0.0));
  EXPECT_TRUE(same(kwadratowa::to_double(-zero), -0.0));
}

// Rounding to double near both ends of the range; each row is an exact
// extended value built from two doubles and the double it must round to.
struct RoundingRow {
  const char* name;
  double x;
  char op;
  double y;
  double expected;
};

const RoundingRow kRoundingRows[] = {
    {"half of the smallest subnormal ties to 0", 0x1p-1074, '*', 0.5, 0.0},
    {"just above half rounds up", 0x1p-1074, '*', 0x1.0000000000001p-1, 0x1p-1074},
    {"1.5 smallest subnormals tie to 2", 0x1p-1074, '*', 1.5, 0x1p-1073},
    {"2.5 smallest subnormals tie to 2", 0x1p-1074, '*', 2.5, 0x1p-1073},
    {"DBL_MIN less half a subnormal ties up to DBL_MIN", DBL_MIN, '*', 1.0 - 0x1p-53, DBL_MIN},
    {"negative subnormal tie to -0", -0x1p-1074, '*', 0.5, -0.0},
    {"far below the range rounds to 0", 0x1p-1074, '*', 0x1p-60, 0.0},
    {"DBL_MAX plus half an ulp ties to inf", DBL_MAX, '+', 0x1p970, kInf},
    {"DBL_MAX plus less than half an ulp", DBL_MAX, '+', 0x1.ff8p969, DBL_MAX},
    // Rounded to 64 bits first, this sum becomes the tie DBL_MAX + 2^970.
    {"DBL_MAX plus a hair under half an ulp rounds twice to inf", DBL_MAX, '+',
     0x1.fffffffffffffp969, kInf},
    {"twice DBL_MAX overflows to -inf", -DBL_MAX, '*', 2.0, -kInf},
    {"1 + 2^-53 ties to even 1", 1.0, '+', 0x1p-53, 1.0},
    {"1 + 3 * 2^-53 ties to even", 1.0, '+', 0x3p-53, 1.0 + 0x1p-51},
};

TEST(SoftExtendedToDouble, RoundsOnceAtBothEndsOfTheRange) {
  for (const RoundingRow& row : kRoundingRows) {
    const double result = kwadratowa::to_double(
        apply(row.op, SoftExtended(launder(row.x)), SoftExtended(launder(row.y))));
    EXPECT_TRUE(same(result, row.expected))
        << row.name << ": " << hex(row.x) << " " << row.op << " " << hex(row.y) << " gave "
        << hex(result) << ", expected " << hex(row.expected);
  }
}

// ---------------------------------------------------------------------------
// Bit-for-bit comparison with the x87 unit

#if KWADRATOWA_LONG_DOUBLE_IS_X87

// The 80-bit pattern of an x87 value: sign and biased exponent, significand.
struct X87Bits {
  std::uint16_t sign_exp;
  std::uint64_t sig;
  bool operator==(const X87Bits& other) const {
    return sign_exp == other.sign_exp && sig == other.sig;
  }
};

X87Bits bits_of(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof bytes);
  X87Bits bits{0, 0};
  std::memcpy(&bits.sig, bytes, sizeof bits.sig);
  std::memcpy(&bits.sign_exp, bytes + 8, sizeof bits.sign_exp);
  return bits;
}

// The x87 encoding of a SoftExtended value. Its exponent is in the x87 range
// for every value these tests build; one outside it is encoded as all-ones
// sign and exponent with a zero significand, a pattern the x87 never produces,
// so the comparison fails.
X87Bits bits_of(const SoftExtended& value) {
  constexpr std::int32_t kBias = 16383;
  const std::uint16_t sign = value.sign ? 0x8000 : 0;
  switch (value.kind) {
    case SoftExtended::Kind::kZero:
      return X87Bits{sign, 0};
    case SoftExtended::Kind::kInfinity:
    case SoftExtended::Kind::kNaN:
      return X87Bits{static_cast<std::uint16_t>(sign | 0x7FFF), value.sig};
    case SoftExtended::Kind::kFinite:
      break;
  }
  const std::int32_t biased = value.exp + kBias;
  if (biased < 1 || biased > 0x7FFE) {
    return X87Bits{0xFFFF, 0};
  }
  return X87Bits{static_cast<std::uint16_t>(sign | biased), value.sig};
}

std::string hex(const X87Bits& bits) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", bits.sign_exp,
                static_cast<unsigned long long>(bits.sig));
  return text;
}

bool same(long double native, const SoftExtended& soft) { return bits_of(native) == bits_of(soft); }

// Checks one operation on two operands: the 80-bit result, and its rounding to double.
void expect_same_operation(const Operand& left, char op, const Operand& right) {
  const long double native = apply(op, build<long double>(left), build<long double>(right));
  const SoftExtended soft = apply(op, build<SoftExtended>(left), build<SoftExtended>(right));
  EXPECT_TRUE(same(native, soft)) << describe(left) << " " << op << " " << describe(right)
                                  << ": x87 " << hex(bits_of(native)) << ", soft "
                                  << hex(bits_of(soft));
  const double native_double = kwadratowa::to_double(native);
  const double soft_double = kwadratowa::to_double(soft);
  EXPECT_TRUE(same(native_double, soft_double))
      << "to_double of " << describe(left) << " " << op << " " << describe(right) << ": x87 "
      << hex(native_double) << ", soft " << hex(soft_double);
}

// Signaling NaN doubles appear only here. The x87 quiets one when it loads
// it, but treats one used directly as a memory operand of an arithmetic
// instruction as signaling, and which form the compiler emits is its own
// choice; the program never makes signaling NaNs, so only loading is compared.
TEST(SoftVsX87, WideningIsExact) {
  OperandSource source(1);
  std::vector<double> values = crafted_doubles();
  values.push_back(double_from_bits(0x7FF0000000000001ULL));
  values.push_back(double_from_bits(0xFFF4000000000000ULL));
  for (int i = 0; i < 20000; ++i) {
    values.push_back(source.any());
  }
  for (double value : values) {
    const long double native = launder(value);
    const SoftExtended soft(launder(value));
    EXPECT_TRUE(same(native, soft))
        << hex(value) << ": x87 " << hex(bits_of(native)) << ", soft " << hex(bits_of(soft));
  }
}

TEST(SoftVsX87, UnaryMinus) {
  OperandSource source(2);
  std::vector<double> values = crafted_doubles();
  for (int i = 0; i < 2000; ++i) {
    values.push_back(source.any());
  }
  for (double value : values) {
    const volatile long double widened = launder(value);
    const long double native = -widened;
    const SoftExtended soft = -SoftExtended(launder(value));
    EXPECT_TRUE(same(native, soft)) << "-" << hex(value);
  }
}

TEST(SoftVsX87, OperationsOnCraftedDoubles) {
  for_each_operation(plain_operands(crafted_doubles()), expect_same_operation);
}

// Every pair of crafted extended operands, among them powers of two at each
// distance from significands with low bits set, where sticky bits decide.
TEST(SoftVsX87, OperationsOnCraftedExtendedOperands) {
  for_each_operation(kwadratowa::testing::crafted_operands(), expect_same_operation);
}

// The binary exponent of a finite non-zero x; 0 for zeros, infinities and
// NaNs, whose ilogb() is INT_MIN or INT_MAX.
int exponent_or_zero(double x) { return std::isfinite(x) && x != 0 ? std::ilogb(x) : 0; }

// Pairs of random doubles, half of them with nearby exponents so that sums
// and differences overlap and round.
TEST(SoftVsX87, OperationsOnRandomDoubles) {
  OperandSource source(3);
  for (int i = 0; i < 100000; ++i) {
    const double x = source.any();
    const double y = (i % 2 == 0)
                         ? source.any()
                         : source.signed_with_exponent(exponent_or_zero(x) - source.between(0, 70));
    for (const char op : kOperations) {
      expect_same_operation(Operand{x, 0, 0}, op, Operand{y, 0, 0});
    }
  }
}

// Operands that are themselves rounded products or quotients, so they carry
// all 64 significand bits, with exponents from tiny to huge.
TEST(SoftVsX87, OperationsOnFullSignificands) {
  kwadratowa::testing::for_each_operation_on_full_operands(4, 60000, true, expect_same_operation);
}

// Extended values near the double range limits and the subnormal range,
// so that to_double rounds into subnormals, to zero and to infinity.
TEST(SoftVsX87, ToDoubleAtTheRangeLimits) {
  OperandSource source(5);
  for (int i = 0; i < 100000; ++i) {
    const int target_exp = (i % 2 == 0) ? source.between(-1140, -1010) : source.between(1010, 1030);
    const int x_exp = source.between(-600, 600);
    const Operand operand{source.signed_with_exponent(x_exp), '*',
                          source.signed_with_exponent(target_exp - x_exp)};
    const double native = kwadratowa::to_double(build<long double>(operand));
    const double soft = kwadratowa::to_double(build<SoftExtended>(operand));
    EXPECT_TRUE(same(native, soft)) << "to_double of " << describe(operand) << ": x87 "
                                    << hex(native) << ", soft " << hex(soft);
  }
}

// All the formulas for one triple. sqrtDelta is the program's own
// std::sqrt of the discriminant; a NaN there (negative discriminant) is
// compared too, and a random double stands in for it as well.
void expect_same_formulas(const Triple& t, double other_root) {
  const Outcome native = solve<long double>(t);
  const Outcome soft = solve<SoftExtended>(t);
  EXPECT_TRUE(same(native.delta, soft.delta))
      << "discriminant " << hex(t) << ": x87 " << hex(native.delta) << ", soft " << hex(soft.delta);
  EXPECT_TRUE(same(native.x1, soft.x1))
      << "zero_minus_root " << hex(t) << ": x87 " << hex(native.x1) << ", soft " << hex(soft.x1);
  EXPECT_TRUE(same(native.x2, soft.x2))
      << "zero_plus_root " << hex(t) << ": x87 " << hex(native.x2) << ", soft " << hex(soft.x2);
  EXPECT_TRUE(same(native.x0, soft.x0))
      << "single_zero " << hex(t) << ": x87 " << hex(native.x0) << ", soft " << hex(soft.x0);
  EXPECT_TRUE(same(native.q, soft.q))
      << "vertex_height " << hex(t) << ": x87 " << hex(native.q) << ", soft " << hex(soft.q);
  EXPECT_TRUE(same(native.line_zero, soft.line_zero))
      << "line_zero " << hex(t) << ": x87 " << hex(native.line_zero) << ", soft "
      << hex(soft.line_zero);
  const double root = launder(other_root);
  const double native_minus = kwadratowa::zero_minus_root<long double>(t.a, t.b, root);
  const double soft_minus = kwadratowa::zero_minus_root<SoftExtended>(t.a, t.b, root);
  EXPECT_TRUE(same(native_minus, soft_minus))
      << "zero_minus_root " << hex(t) << " sqrtDelta=" << hex(root) << ": x87 " << hex(native_minus)
      << ", soft " << hex(soft_minus);
  const double native_plus = kwadratowa::zero_plus_root<long double>(t.a, t.b, root);
  const double soft_plus = kwadratowa::zero_plus_root<SoftExtended>(t.a, t.b, root);
  EXPECT_TRUE(same(native_plus, soft_plus))
      << "zero_plus_root " << hex(t) << " sqrtDelta=" << hex(root) << ": x87 " << hex(native_plus)
      << ", soft " << hex(soft_plus);
  // The vertex's y over any delta the program can store, not only the
  // triple's own. A delta is never a NaN (that of finite coefficients is
  // finite, infinite or zero), and a NaN's sign after -delta / (4a) is the
  // compiler's: clang moves the negation onto the divisor, x87 then keeps
  // delta's sign, and the software type, which negates first, does not.
  if (std::isnan(root)) return;
  const double native_height = kwadratowa::vertex_height<long double>(t.a, root);
  const double soft_height = kwadratowa::vertex_height<SoftExtended>(t.a, root);
  EXPECT_TRUE(same(native_height, soft_height))
      << "vertex_height " << hex(t) << " delta=" << hex(root) << ": x87 " << hex(native_height)
      << ", soft " << hex(soft_height);
}

TEST(EdgeTriples, X87GivesTheKnownResults) { check_edge_cases<long double>(); }

TEST(SoftVsX87, FormulasOnEdgeTriples) {
  for (const EdgeCase& edge : edge_cases()) {
    expect_same_formulas(edge.triple, 1.0);
  }
}

TEST(SoftVsX87, FormulasOnCraftedTriples) {
  const std::vector<double> values = crafted_doubles();
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t j = 0; j < values.size(); ++j) {
      const double c = values[(i * 7 + j * 3) % values.size()];
      expect_same_formulas(Triple{values[i], values[j], c}, values[(i + j) % values.size()]);
    }
  }
}

TEST(SoftVsX87, FormulasOnRandomTriples) {
  OperandSource source(6);
  for (int i = 0; i < 100000; ++i) {
    const Triple t = source.triple();
    expect_same_formulas(t, source.any());
  }
}

#endif  // KWADRATOWA_LONG_DOUBLE_IS_X87

}  // namespace
