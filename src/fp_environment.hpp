#pragma once

namespace kwadratowa {

// Rounds to nearest, ties to even, with every floating-point exception masked
// (overflow, division by zero and invalid operations give infinities and
// NaNs instead of traps), and on x87 a 64-bit significand for long double.
void set_floating_point_environment();

}  // namespace kwadratowa
