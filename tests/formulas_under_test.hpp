#pragma once

// The program's formulas run on one triple, in the extended type under test:
// what the formula tests compare, SoftExtended with the x87 unit and both
// with the MPFR oracle. Never an expected value: the oracle and the edge
// table are written apart from these.

#include <cmath>

#include "extended.hpp"
#include "operands.hpp"
#include "quadratic.hpp"

namespace kwadratowa::testing {

// Every formula for one triple, in the extended type X.
template <typename X>
Outcome solve(const Triple& t) {
  const double a = launder(t.a);
  const double b = launder(t.b);
  const double c = launder(t.c);
  Outcome outcome{kwadratowa::discriminant<X>(a, b, c), 0, 0, 0, 0, 0, 0};
  outcome.sqrt_delta = std::sqrt(outcome.delta);
  outcome.x1 = kwadratowa::zero_minus_root<X>(a, b, outcome.sqrt_delta);
  outcome.x2 = kwadratowa::zero_plus_root<X>(a, b, outcome.sqrt_delta);
  outcome.x0 = kwadratowa::single_zero<X>(a, b);
  outcome.q = kwadratowa::vertex_height<X>(a, outcome.delta);
  outcome.line_zero = kwadratowa::line_zero<X>(b, c);
  return outcome;
}

}  // namespace kwadratowa::testing
