#pragma once

// The formulas for the discriminant and the zeros of y = a*x^2 + b*x + c.
//
// Each formula is evaluated in the extended type X: the doubles it reads are
// widened exactly, every operation is rounded to X's 64-bit significand, and
// the result is rounded to double once, by to_double(), when it is stored.
// X is `long double` where that is the x87 format and SoftExtended elsewhere;
// both must give the same bits.

#include "extended.hpp"

namespace kwadratowa {

// b*b - (a*4)*c
template <typename X>
double discriminant(double a, double b, double c) {
  return to_double(X(b) * X(b) - X(a) * X(4.0) * X(c));
}

// (-b - sqrtDelta) / (a + a): the smaller zero when a > 0, the larger when a < 0.
template <typename X>
double zero_minus_root(double a, double b, double sqrtDelta) {
  return to_double((-X(b) - X(sqrtDelta)) / (X(a) + X(a)));
}

// (sqrtDelta - b) / (a + a)
template <typename X>
double zero_plus_root(double a, double b, double sqrtDelta) {
  return to_double((X(sqrtDelta) - X(b)) / (X(a) + X(a)));
}

// (-b) / (2*a): the one zero when the discriminant is zero, and whatever
// the discriminant, the x of the parabola's vertex.
template <typename X>
double single_zero(double a, double b) {
  return to_double(-X(b) / (X(2.0) * X(a)));
}

// The program prints neither of these two: the web page's analysis of a
// run shows them beside its report (src/page_numbers_wasi.cpp).

// (-delta) / (4*a), over the stored delta: the y of the parabola's vertex.
template <typename X>
double vertex_height(double a, double delta) {
  return to_double(-X(delta) / (X(4.0) * X(a)));
}

// (-c) / b: the zero of the straight line y = b*x + c, the function when a = 0.
template <typename X>
double line_zero(double b, double c) {
  return to_double(-X(c) / X(b));
}

}  // namespace kwadratowa
