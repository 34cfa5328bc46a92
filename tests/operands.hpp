#pragma once

// Operands shared by the tests and the soak program: the edge triples of the
// formulas with their known results, and a seeded source of pseudo-random
// doubles of every magnitude and of triples (a, b, c) aimed at the hard cases.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bits.hpp"

namespace kwadratowa::testing {

struct Triple {
  double a;
  double b;
  double c;
};

inline std::string hex(const Triple& t) {
  return "a=" + hex(t.a) + " b=" + hex(t.b) + " c=" + hex(t.c);
}

// ---- Edge triples with known results ----------------------------------------

enum class Check { kExact, kAbout, kSkip };

// An expected value: exact bits, or within a relative 1e-5 when "about".
struct Expected {
  Check check;
  double value;
};

constexpr Expected exactly(double value) { return Expected{Check::kExact, value}; }
constexpr Expected about(double value) { return Expected{Check::kAbout, value}; }
constexpr Expected kNotUsed{Check::kSkip, 0};

// A triple and what each formula must give for it, whatever the extended type.
struct EdgeCase {
  Triple triple;
  Expected delta;
  Expected x1;                    // zero_minus_root, used when delta > 0
  Expected x2;                    // zero_plus_root, used when delta > 0
  Expected x0;                    // single_zero, used when delta == 0 (and as the vertex's x)
  Expected q = kNotUsed;          // vertex_height of the stored delta: the vertex's y
  Expected line_zero = kNotUsed;  // line_zero, the zero of b*x + c
};

inline const std::vector<EdgeCase>& edge_cases() {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The x87 default NaN stored to double: sign set, quiet, zero payload.
  const double kDefaultNan = double_from_bits(0xFFF8000000000000ULL);
  static const std::vector<EdgeCase> cases = {
      // Plain cases.
      {{1, -3, 2}, exactly(1), exactly(1), exactly(2), kNotUsed, exactly(-0.25), exactly(2.0 / 3)},
      {{-1, 0, 4}, exactly(16), exactly(2), exactly(-2), kNotUsed, exactly(4)},
      // -delta is -0 here, and -0 / 4 is -0.
      {{1, 2, 1}, exactly(0), kNotUsed, kNotUsed, exactly(-1), exactly(-0.0), exactly(-0.5)},
      {{-2, 4, -2}, exactly(0), kNotUsed, kNotUsed, exactly(1), exactly(0)},
      // Discriminants that double intermediates would round to 0: the
      // vertex then lies just above the x axis, or just below it.
      {{1, 0.6, 0.09}, about(-1.33357e-17), kNotUsed, kNotUsed, kNotUsed, about(3.33393e-18)},
      {{1, 0.2, 0.01}, about(3.60836e-18), kNotUsed, kNotUsed, kNotUsed, about(-9.02089e-19)},
      // b*b = 2^54 + 2^28 + 1 needs 55 bits: exact in 64 bits, not in 53.
      {{0.25, 134217729.0, 18014398777917440.0},
       exactly(1),
       exactly(-(0x1p28 + 4)),
       exactly(-0x1p28),
       kNotUsed},
      // b*b and 4*a*c beyond DBL_MAX, their difference back in range.
      {{1e154, 1.5e154, 5e153}, about(2.5e307), about(-1), about(-0.5), kNotUsed},
      // Discriminants beyond the double range: stored as infinities.
      {{1e200, 1e200, 1e200}, exactly(-kInf), kNotUsed, kNotUsed, kNotUsed, exactly(kInf)},
      {{1e200, 2e200, 1e200}, exactly(0), kNotUsed, kNotUsed, exactly(-1), exactly(-0.0)},
      {{1e200, 3e200, 1e200},
       exactly(kInf),
       exactly(-kInf),
       exactly(kInf),
       kNotUsed,
       exactly(-kInf)},
      // A discriminant below the double range: stored as -0, and then
      // treated as zero by the caller.
      {{1e-200, 1e-200, 1e-200}, exactly(-0.0), kNotUsed, kNotUsed, exactly(-0.5), exactly(0)},
      // 4*a lies beyond the double range, -delta / (4*a) back inside it;
      // -c / b lies below it.
      {{1e308, 1e154, 1e-300},
       about(1e308),
       about(-1e-154),
       kNotUsed,
       kNotUsed,
       about(-0.25),
       exactly(-0.0)},
      // -delta / (4*a) beyond the double range.
      {{0x1p-1074, 1, 0},
       exactly(1),
       exactly(-kInf),
       exactly(0),
       kNotUsed,
       exactly(-kInf),
       exactly(-0.0)},
      // a = 0: -4 / +0 = -inf, 0 / 0 = the default NaN, -0 / +0 = the default NaN;
      // the line's zero is the only one.
      {{0, 2, 1},
       exactly(4),
       exactly(-kInf),
       exactly(kDefaultNan),
       kNotUsed,
       exactly(-kInf),
       exactly(-0.5)},
      {{0, -2, 1},
       exactly(4),
       exactly(kDefaultNan),
       exactly(kInf),
       kNotUsed,
       exactly(-kInf),
       exactly(0.5)},
      {{0, 0, 0},
       exactly(0),
       kNotUsed,
       kNotUsed,
       exactly(kDefaultNan),
       exactly(kDefaultNan),
       exactly(kDefaultNan)},
      {{0, 0, 3},
       exactly(0),
       kNotUsed,
       kNotUsed,
       exactly(kDefaultNan),
       exactly(kDefaultNan),
       exactly(-kInf)},
  };
  return cases;
}

// Crafted doubles, each under the reason it is there. No signaling NaNs:
// the program never makes them (see WideningIsExact).
inline std::vector<double> crafted_doubles() {
  const double kInf = std::numeric_limits<double>::infinity();
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> values = {
      // Zeros of both signs, infinities, NaNs of both signs with payloads.
      0.0, -0.0, kInf, -kInf, kNan, -kNan, double_from_bits(0x7FF8000000000123ULL),
      double_from_bits(0xFFF8000000000800ULL),
      // Subnormals, the smallest normal, the largest double.
      0x1p-1074, -0x1p-1074, 0x3p-1074, 0x1.ffffffffffffep-1023, DBL_MIN, -DBL_MIN, DBL_MAX,
      -DBL_MAX,
      // Powers of two.
      1.0, -1.0, 2.0, 0.5, 4.0, 0x1p-64, 0x1p-63, 0x1p63, 0x1p64, 0x1p-537, 0x1p511,
      // Halfway cases: with 1 or 3, these make sums exactly half an ulp of 64
      // bits away from two neighbours.
      0x1p-64, 0x3p-64, 0x1p-65, 0x1.0000000000001p-64, 0x1.fffffffffffffp-65,
      // Products needing all 64 bits: factors of 2^64 - 1 and near-ones.
      4294967297.0, 4294967295.0, 6700417.0, 641.0, 1.0 + 0x1p-52, 1.0 - 0x1p-53,
      0x1.fffffffffffffp+0, 0x1.0000000000001p+0, 0x1.5555555555555p-2, 3.0, 0.1, 10.0,
      // Ties at 64 bits after products: (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64.
      1.0 + 0x1p-32, 1.0 + 0x1p-33, 1.0 - 0x1p-32,
      // Coefficients of the edge triples.
      0.6, 0.09, 0.2, 0.01, 134217729.0, 18014398777917440.0, 1e154, 1.5e154, 5e153, 1e200, 2e200,
      3e200, 1e-200, 0.25};
  return values;
}

// An extended operand described by how it is built from doubles: the widened
// double x when op is 0, otherwise the 64-bit rounded result of x op y.
struct Operand {
  double x;
  char op;
  double y;
};

// The four operations of the formulas, by their symbols.
inline constexpr char kOperations[] = {'+', '-', '*', '/'};

// Doubles as operands that are used as they are.
inline std::vector<Operand> plain_operands(const std::vector<double>& values) {
  std::vector<Operand> operands;
  for (const double value : values) {
    operands.push_back(Operand{value, 0, 0});
  }
  return operands;
}

// Calls check(left, op, right) for each operation on every ordered pair of
// `operands`.
template <typename Check>
void for_each_operation(const std::vector<Operand>& operands, Check check) {
  for (const Operand& left : operands) {
    for (const Operand& right : operands) {
      for (const char op : kOperations) {
        check(left, op, right);
      }
    }
  }
}

inline std::string describe(const Operand& operand) {
  if (operand.op == 0) {
    return hex(operand.x);
  }
  return "(" + hex(operand.x) + " " + operand.op + " " + hex(operand.y) + ")";
}

// Crafted extended operands with significands no double has, each under the
// reason it is there, and powers of two at every distance from them.
inline std::vector<Operand> crafted_operands() {
  std::vector<Operand> operands = {
      // 2^63 + 1 = (3^3 * 19 * 43 * 5419) * 77158673929: lowest bit set alone.
      {119536851.0, '*', 77158673929.0},
      {-119536851.0, '*', 77158673929.0},
      // 1 - 2^-64: all 64 bits set.
      {1.0 + 0x1p-32, '*', 1.0 - 0x1p-32},
      // 2^64 - 1 = 4294967297 * 4294967295, scaled: all bits set again.
      {4294967297.0, '*', 4294967295.0},
      // 1/3 and 2/3 rounded to 64 bits.
      {1.0, '/', 3.0},
      {2.0, '/', 3.0},
      // 1 + 2^-63: the lowest bit above a power of two.
      {1.0, '+', 0x1p-63},
      // Beyond the double range, both ends.
      {DBL_MAX, '*', DBL_MAX},
      {DBL_MIN, '*', DBL_MIN},
      {0x1p-1074, '*', -0x1p-1074},
      {DBL_MAX, '/', 0x1p-1074},
  };
  for (int exp = -140; exp <= 140; ++exp) {
    operands.push_back(Operand{std::ldexp(1.0, exp), 0, 0});
    operands.push_back(Operand{-std::ldexp(1.0, exp), 0, 0});
    operands.push_back(Operand{std::ldexp(3.0, exp), 0, 0});
  }
  return operands;
}

class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : engine_(seed) {}

  std::uint64_t word() { return engine_(); }

  // Uniform in [low, high].
  int between(int low, int high) {
    return low + static_cast<int>(word() % static_cast<std::uint64_t>(high - low + 1));
  }

  // A double of any kind: mostly normal values with a uniformly chosen
  // exponent over the whole range and a random number of random fraction
  // bits (short fractions make exact results and ties likely), sometimes
  // subnormals, zeros, infinities, NaNs and well-known boundary values.
  double any() {
    const int category = between(0, 63);
    const bool negative = (word() & 1) != 0;
    double magnitude = 0;
    if (category == 0) {
      magnitude = 0;
    } else if (category == 1) {
      magnitude = std::numeric_limits<double>::infinity();
    } else if (category == 2) {
      magnitude = double_from_bits(0x7FF8000000000000ULL | (word() >> 13));  // quiet NaN
    } else if (category <= 5) {
      magnitude = with_exponent(between(-1074, -1023));  // subnormal
    } else if (category <= 8) {
      magnitude = boundary_value();
    } else {
      magnitude = with_exponent(between(-1022, 1023));
    }
    return negative ? -magnitude : magnitude;
  }

  // A positive double with the given binary exponent (clamped to the double
  // range; below -1022 a subnormal) and random, randomly shortened fraction.
  double with_exponent(int exp) {
    if (exp > 1023) {
      exp = 1023;
    }
    if (exp < -1074) {
      exp = -1074;
    }
    if (exp >= -1022) {
      const std::uint64_t biased = static_cast<std::uint64_t>(exp + 1023);
      return double_from_bits((biased << 52) | fraction_bits(52));
    }
    const int top = exp + 1074;  // position of the leading bit of a subnormal
    return double_from_bits((std::uint64_t{1} << top) | fraction_bits(top));
  }

  double signed_with_exponent(int exp) {
    const double magnitude = with_exponent(exp);
    return (word() & 1) != 0 ? -magnitude : magnitude;
  }

  // An operand that is itself a rounded product (or, with `quotients` on,
  // sometimes a quotient) of two doubles, so it carries all 64 significand
  // bits, with the binary exponent `exp`, far beyond the double range too.
  Operand full_operand(int exp, bool quotients) {
    const int x_exp = between(-1000, 1000);
    const char op = quotients && (word() & 1) == 0 ? '/' : '*';
    const double x = signed_with_exponent(x_exp);
    const double y = signed_with_exponent(op == '*' ? exp - x_exp : x_exp - exp);
    return Operand{x, op, y};
  }

  // A triple (a, b, c) of one of several shapes, chosen at random.
  Triple triple() {
    switch (between(0, 7)) {
      case 0:
      case 1:
        return Triple{any(), any(), any()};
      case 2:
        return near_range_limits();
      case 3:
      case 4:
        return near_double_root();
      case 5:
        return small_integers();
      case 6:
        return perfect_square();
      default:
        return with_a_zero();
    }
  }

 private:
  // `count` low random bits, of which only a random number of the highest
  // are kept.
  std::uint64_t fraction_bits(int count) {
    if (count <= 0) {
      return 0;
    }
    const std::uint64_t mask = (std::uint64_t{1} << count) - 1;
    const int dropped = between(0, count);
    return (word() & mask) >> dropped << dropped;
  }

  double boundary_value() {
    static constexpr double kValues[] = {DBL_MIN,
                                         DBL_MAX,
                                         std::numeric_limits<double>::denorm_min(),
                                         1.0,
                                         2.0,
                                         0.5,
                                         4.0,
                                         0x1p-1022 - 0x1p-1074,
                                         0x1p-537,
                                         0x1p511,
                                         0x1p512,
                                         0x1.fffffffffffffp+511,
                                         0x1p-1074 * 3,
                                         1.0 + 0x1p-52};
    return kValues[word() % (sizeof kValues / sizeof kValues[0])];
  }

  // b*b and 4*a*c anywhere from far below the smallest double to far above
  // the largest, with b*b close to 4*a*c in size so that they interact.
  Triple near_range_limits() {
    const int product_exp = between(-2200, 2100);
    const int a_exp = between(-1074, 1023);
    const int c_exp = product_exp - 2 - a_exp;
    const int b_exp = product_exp / 2 + between(-2, 2);
    return Triple{signed_with_exponent(a_exp), signed_with_exponent(b_exp),
                  signed_with_exponent(c_exp)};
  }

  // b a few ulps from 2*sqrt(a*c): the discriminant cancels massively.
  Triple near_double_root() {
    const int a_exp = between(-1000, 1000);
    const int c_exp = between(-1000, 1000);
    const bool negative = (word() & 1) != 0;
    const double a = with_exponent(a_exp);
    const double c = with_exponent(c_exp);
    double b = 2.0 * std::sqrt(a) * std::sqrt(c);
    for (int steps = between(-3, 3); steps != 0; steps += steps > 0 ? -1 : 1) {
      b = std::nextafter(b, steps > 0 ? 2 * b : 0.0);
    }
    if ((word() & 1) != 0) {
      b = -b;
    }
    return negative ? Triple{-a, b, -c} : Triple{a, b, c};
  }

  // Small integers times a common power of two: exact results and ties.
  Triple small_integers() {
    const double scale = std::ldexp(1.0, between(-1070, 1000));
    return Triple{between(-20, 20) * scale, between(-40, 40) * scale, between(-20, 20) * scale};
  }

  // a*(x - r)^2: the discriminant is exactly zero in exact arithmetic.
  Triple perfect_square() {
    // One draw per statement: the order in which function arguments are
    // evaluated is unspecified, and a seed must give the same triples everywhere.
    const double a = signed_with_exponent(between(-300, 300));
    const int r_integer = between(-4096, 4096);
    const int r_exp = between(-200, 200);
    const double r = std::ldexp(static_cast<double>(r_integer), r_exp);
    return Triple{a, -2 * a * r, a * r * r};
  }

  Triple with_a_zero() {
    Triple t{any(), any(), any()};
    const int which = between(0, 2);
    (which == 0 ? t.a : which == 1 ? t.b : t.c) = (word() & 1) != 0 ? -0.0 : 0.0;
    return t;
  }

  std::mt19937_64 engine_;
};

// Calls check(left, op, right) for each operation on `count` pairs of random
// operands that carry all 64 significand bits (full_operand(), `quotients`
// as there), with exponents from tiny to huge, far beyond the double range;
// every second pair has nearby exponents, so that sums and differences
// overlap and round.
template <typename Check>
void for_each_operation_on_full_operands(std::uint64_t seed, int count, bool quotients,
                                         Check check) {
  OperandSource source(seed);
  for (int i = 0; i < count; ++i) {
    const int left_exp = source.between(-2000, 2000);
    const int right_exp =
        (i % 2 == 0) ? source.between(-2000, 2000) : left_exp - source.between(0, 130);
    const Operand left = source.full_operand(left_exp, quotients);
    const Operand right = source.full_operand(right_exp, quotients);
    for (const char op : kOperations) {
      check(left, op, right);
    }
  }
}

// Reads a value through a volatile, so the compiler must compute with it at run time.
inline double launder(double value) {
  volatile double stored = value;
  return stored;
}

// x op y in the type X, for op one of kOperations.
template <typename X>
X apply(char op, const X& x, const X& y) {
  switch (op) {
    case '+':
      return x + y;
    case '-':
      return x - y;
    case '*':
      return x * y;
    default:
      return x / y;
  }
}

// The operand's value in the type X: a widened double, or one rounded operation.
template <typename X>
X build(const Operand& operand) {
  const X x(launder(operand.x));
  return operand.op == 0 ? x : apply(operand.op, x, X(launder(operand.y)));
}

// The results of every formula for one triple, whatever the sign of the
// discriminant: the program itself uses x1 and x2 only when it is
// positive, and x0 only when it is zero.
struct Outcome {
  double delta;       // discriminant()
  double sqrt_delta;  // std::sqrt(delta) in double, as the program computes it
  double x1;          // zero_minus_root()
  double x2;          // zero_plus_root()
  double x0;          // single_zero()
  double q;           // vertex_height() of the stored delta
  double line_zero;   // line_zero()
};

}  // namespace kwadratowa::testing
