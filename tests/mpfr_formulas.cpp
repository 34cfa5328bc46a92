#include "mpfr_formulas.hpp"

#include <mpfr.h>

namespace kwadratowa::testing {

namespace {

constexpr mpfr_prec_t kExtendedPrecision = 64;
constexpr mpfr_prec_t kDoublePrecision = 53;

// One MPFR variable of a given precision for the length of a formula.
class Register {
 public:
  explicit Register(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
  Register(const Register&) = delete;
  Register& operator=(const Register&) = delete;
  ~Register() { mpfr_clear(value_); }

  mpfr_ptr operator*() { return value_; }

 private:
  mpfr_t value_;
};

// A double widened exactly to 64 bits.
class Widened : public Register {
 public:
  explicit Widened(double value) : Register(kExtendedPrecision) {
    mpfr_set_d(**this, value, MPFR_RNDN);
  }
};

}  // namespace

bool widen_mpfr_exponent_range() {
  return mpfr_set_emin(mpfr_get_emin_min()) == 0 && mpfr_set_emax(mpfr_get_emax_max()) == 0;
}

double mpfr_discriminant(double a, double b, double c) {
  Widened wa(a);
  Widened wb(b);
  Widened wc(c);
  Register b_squared(kExtendedPrecision);
  Register four_a_c(kExtendedPrecision);
  mpfr_mul(*b_squared, *wb, *wb, MPFR_RNDN);
  mpfr_mul_ui(*four_a_c, *wa, 4, MPFR_RNDN);
  mpfr_mul(*four_a_c, *four_a_c, *wc, MPFR_RNDN);
  mpfr_sub(*b_squared, *b_squared, *four_a_c, MPFR_RNDN);
  return mpfr_get_d(*b_squared, MPFR_RNDN);
}

double mpfr_square_root(double delta) {
  Register root(kDoublePrecision);
  mpfr_set_d(*root, delta, MPFR_RNDN);
  mpfr_sqrt(*root, *root, MPFR_RNDN);
  return mpfr_get_d(*root, MPFR_RNDN);
}

double mpfr_zero_minus_root(double a, double b, double sqrt_delta) {
  Widened wa(a);
  Widened wb(b);
  Widened root(sqrt_delta);
  Register numerator(kExtendedPrecision);
  Register denominator(kExtendedPrecision);
  mpfr_neg(*numerator, *wb, MPFR_RNDN);
  mpfr_sub(*numerator, *numerator, *root, MPFR_RNDN);
  mpfr_add(*denominator, *wa, *wa, MPFR_RNDN);
  mpfr_div(*numerator, *numerator, *denominator, MPFR_RNDN);
  return mpfr_get_d(*numerator, MPFR_RNDN);
}

double mpfr_zero_plus_root(double a, double b, double sqrt_delta) {
  Widened wa(a);
  Widened wb(b);
  Widened root(sqrt_delta);
  Register numerator(kExtendedPrecision);
  Register denominator(kExtendedPrecision);
  mpfr_sub(*numerator, *root, *wb, MPFR_RNDN);
  mpfr_add(*denominator, *wa, *wa, MPFR_RNDN);
  mpfr_div(*numerator, *numerator, *denominator, MPFR_RNDN);
  return mpfr_get_d(*numerator, MPFR_RNDN);
}

double mpfr_single_zero(double a, double b) {
  Widened wa(a);
  Widened wb(b);
  Register numerator(kExtendedPrecision);
  Register denominator(kExtendedPrecision);
  mpfr_neg(*numerator, *wb, MPFR_RNDN);
  mpfr_mul_ui(*denominator, *wa, 2, MPFR_RNDN);
  mpfr_div(*numerator, *numerator, *denominator, MPFR_RNDN);
  return mpfr_get_d(*numerator, MPFR_RNDN);
}

Outcome mpfr_solve(const Triple& t) {
  Outcome outcome{mpfr_discriminant(t.a, t.b, t.c), 0, 0, 0, 0};
  outcome.sqrt_delta = mpfr_square_root(outcome.delta);
  outcome.x1 = mpfr_zero_minus_root(t.a, t.b, outcome.sqrt_delta);
  outcome.x2 = mpfr_zero_plus_root(t.a, t.b, outcome.sqrt_delta);
  outcome.x0 = mpfr_single_zero(t.a, t.b);
  return outcome;
}

}  // namespace kwadratowa::testing
