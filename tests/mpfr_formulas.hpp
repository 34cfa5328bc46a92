#pragma once

// The program's formulas written a second time, from their definition, as
// MPFR calls: the doubles read are set exactly, every product, sum,
// difference and quotient is rounded to a 64-bit significand, nearest-even,
// with an exponent range as wide as MPFR allows (so, as in the 80-bit format,
// nothing overflows or underflows before the store), and each formula's value
// is rounded to double once, by mpfr_get_d. Nothing here calls the program's
// own formula code: this is what it is held against.
//
// MPFR gives NaNs no sign; a NaN result comes back as some NaN.

#include <mpfr.h>

#include "operands.hpp"

namespace kwadratowa::testing {

// An MPFR number that every operation rounds to nearest-even, with a 64-bit
// significand unless told otherwise: the oracle's 80-bit format, with the
// four operations for building operands as the extended types do.
class Mpfr {
 public:
  static constexpr mpfr_prec_t kExtendedPrecision = 64;

  Mpfr() { mpfr_init2(value_, kExtendedPrecision); }
  // `value` rounded to `precision` bits; exactly, for a double and 53 or more.
  explicit Mpfr(double value, mpfr_prec_t precision = kExtendedPrecision) {
    mpfr_init2(value_, precision);
    mpfr_set_d(value_, value, MPFR_RNDN);
  }
  Mpfr(const Mpfr& other) {
    mpfr_init2(value_, mpfr_get_prec(other.value_));
    mpfr_set(value_, other.value_, MPFR_RNDN);
  }
  Mpfr& operator=(const Mpfr& other) {
    mpfr_set(value_, other.value_, MPFR_RNDN);
    return *this;
  }
  ~Mpfr() { mpfr_clear(value_); }

  mpfr_ptr get() { return value_; }
  [[nodiscard]] mpfr_srcptr get() const { return value_; }

  friend Mpfr operator+(const Mpfr& x, const Mpfr& y) {
    Mpfr result;
    mpfr_add(result.value_, x.value_, y.value_, MPFR_RNDN);
    return result;
  }
  friend Mpfr operator-(const Mpfr& x, const Mpfr& y) {
    Mpfr result;
    mpfr_sub(result.value_, x.value_, y.value_, MPFR_RNDN);
    return result;
  }
  friend Mpfr operator*(const Mpfr& x, const Mpfr& y) {
    Mpfr result;
    mpfr_mul(result.value_, x.value_, y.value_, MPFR_RNDN);
    return result;
  }
  friend Mpfr operator/(const Mpfr& x, const Mpfr& y) {
    Mpfr result;
    mpfr_div(result.value_, x.value_, y.value_, MPFR_RNDN);
    return result;
  }

 private:
  mpfr_t value_;
};

// Widens MPFR's exponent range as far as it goes, as the formulas below
// need; false when MPFR refuses.
bool widen_mpfr_exponent_range();

// b*b - (a*4)*c
double mpfr_discriminant(double a, double b, double c);

// The correctly rounded square root of a double, as a double.
double mpfr_square_root(double delta);

// (-b - sqrtDelta) / (a + a)
double mpfr_zero_minus_root(double a, double b, double sqrt_delta);

// (sqrtDelta - b) / (a + a)
double mpfr_zero_plus_root(double a, double b, double sqrt_delta);

// (-b) / (2*a)
double mpfr_single_zero(double a, double b);

// (-delta) / (4*a)
double mpfr_vertex_height(double a, double delta);

// (-c) / b
double mpfr_line_zero(double b, double c);

// Every formula for `t`, whatever the sign of the discriminant, like solve().
Outcome mpfr_solve(const Triple& t);

}  // namespace kwadratowa::testing
