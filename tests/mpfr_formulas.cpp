#include "mpfr_formulas.hpp"

#include <mpfr.h>

namespace kwadratowa::testing {

namespace {

// The precision of a double, for the square root, which the program takes
// of a stored double in double precision.
constexpr mpfr_prec_t kDoublePrecision = 53;

}  // namespace

bool widen_mpfr_exponent_range() {
  return mpfr_set_emin(mpfr_get_emin_min()) == 0 && mpfr_set_emax(mpfr_get_emax_max()) == 0;
}

double mpfr_discriminant(double a, double b, double c) {
  const Mpfr wa(a);
  const Mpfr wb(b);
  const Mpfr wc(c);
  Mpfr b_squared;
  Mpfr four_a_c;
  mpfr_mul(b_squared.get(), wb.get(), wb.get(), MPFR_RNDN);
  mpfr_mul_ui(four_a_c.get(), wa.get(), 4, MPFR_RNDN);
  mpfr_mul(four_a_c.get(), four_a_c.get(), wc.get(), MPFR_RNDN);
  mpfr_sub(b_squared.get(), b_squared.get(), four_a_c.get(), MPFR_RNDN);
  return mpfr_get_d(b_squared.get(), MPFR_RNDN);
}

double mpfr_square_root(double delta) {
  Mpfr root(delta, kDoublePrecision);
  mpfr_sqrt(root.get(), root.get(), MPFR_RNDN);
  return mpfr_get_d(root.get(), MPFR_RNDN);
}

double mpfr_zero_minus_root(double a, double b, double sqrt_delta) {
  const Mpfr wa(a);
  const Mpfr wb(b);
  const Mpfr root(sqrt_delta);
  Mpfr numerator;
  Mpfr denominator;
  mpfr_neg(numerator.get(), wb.get(), MPFR_RNDN);
  mpfr_sub(numerator.get(), numerator.get(), root.get(), MPFR_RNDN);
  mpfr_add(denominator.get(), wa.get(), wa.get(), MPFR_RNDN);
  mpfr_div(numerator.get(), numerator.get(), denominator.get(), MPFR_RNDN);
  return mpfr_get_d(numerator.get(), MPFR_RNDN);
}

double mpfr_zero_plus_root(double a, double b, double sqrt_delta) {
  const Mpfr wa(a);
  const Mpfr wb(b);
  const Mpfr root(sqrt_delta);
  Mpfr numerator;
  Mpfr denominator;
  mpfr_sub(numerator.get(), root.get(), wb.get(), MPFR_RNDN);
  mpfr_add(denominator.get(), wa.get(), wa.get(), MPFR_RNDN);
  mpfr_div(numerator.get(), numerator.get(), denominator.get(), MPFR_RNDN);
  return mpfr_get_d(numerator.get(), MPFR_RNDN);
}

double mpfr_single_zero(double a, double b) {
  const Mpfr wa(a);
  const Mpfr wb(b);
  Mpfr numerator;
  Mpfr denominator;
  mpfr_neg(numerator.get(), wb.get(), MPFR_RNDN);
  mpfr_mul_ui(denominator.get(), wa.get(), 2, MPFR_RNDN);
  mpfr_div(numerator.get(), numerator.get(), denominator.get(), MPFR_RNDN);
  return mpfr_get_d(numerator.get(), MPFR_RNDN);
}

double mpfr_vertex_height(double a, double delta) {
  const Mpfr wa(a);
  const Mpfr wdelta(delta);
  Mpfr numerator;
  Mpfr denominator;
  mpfr_neg(numerator.get(), wdelta.get(), MPFR_RNDN);
  mpfr_mul_ui(denominator.get(), wa.get(), 4, MPFR_RNDN);
  mpfr_div(numerator.get(), numerator.get(), denominator.get(), MPFR_RNDN);
  return mpfr_get_d(numerator.get(), MPFR_RNDN);
}

double mpfr_line_zero(double b, double c) {
  const Mpfr wb(b);
  const Mpfr wc(c);
  Mpfr quotient;
  mpfr_neg(quotient.get(), wc.get(), MPFR_RNDN);
  mpfr_div(quotient.get(), quotient.get(), wb.get(), MPFR_RNDN);
  return mpfr_get_d(quotient.get(), MPFR_RNDN);
}

Outcome mpfr_solve(const Triple& t) {
  Outcome outcome{mpfr_discriminant(t.a, t.b, t.c), 0, 0, 0, 0, 0, 0};
  outcome.sqrt_delta = mpfr_square_root(outcome.delta);
  outcome.x1 = mpfr_zero_minus_root(t.a, t.b, outcome.sqrt_delta);
  outcome.x2 = mpfr_zero_plus_root(t.a, t.b, outcome.sqrt_delta);
  outcome.x0 = mpfr_single_zero(t.a, t.b);
  outcome.q = mpfr_vertex_height(t.a, outcome.delta);
  outcome.line_zero = mpfr_line_zero(t.b, t.c);
  return outcome;
}

}  // namespace kwadratowa::testing
