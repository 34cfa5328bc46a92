#pragma once

#include <cfloat>
#include <limits>

// The extended type the formulas are evaluated in.
//
// The native `long double` is used only where it is exactly the x87
// double-extended format (64-bit significand, 15-bit exponent); everywhere
// else, or when KWADRATOWA_SOFT_EXTENDED is defined, the software type is.

#if !defined(KWADRATOWA_SOFT_EXTENDED)
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define KWADRATOWA_NATIVE_EXTENDED 1
#endif
#endif

namespace kwadratowa {

// Rounds a long double to double: the store at the end of each formula when
// the native type is used, and the reference when the software one is tested.
inline double to_double(long double value) { return static_cast<double>(value); }

}  // namespace kwadratowa

#if defined(KWADRATOWA_NATIVE_EXTENDED)

namespace kwadratowa {

using Extended = long double;

}  // namespace kwadratowa

#else

#include "soft_extended.hpp"

namespace kwadratowa {

using Extended = SoftExtended;

}  // namespace kwadratowa

#endif
