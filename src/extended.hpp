#pragma once

#include <cfloat>
#include <limits>

// The extended type the formulas are evaluated in.
//
// The native `long double` is used only where it is exactly the x87
// double-extended format (64-bit significand, 15-bit exponent); everywhere
// else, or when KWADRATOWA_SOFT_EXTENDED is defined, the software type is.

// Whether long double is the x87 format, decided here once for every file
// that includes this one: 1 or 0, for #if.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define KWADRATOWA_LONG_DOUBLE_IS_X87 1
#else
#define KWADRATOWA_LONG_DOUBLE_IS_X87 0
#endif

#if KWADRATOWA_LONG_DOUBLE_IS_X87 && !defined(KWADRATOWA_SOFT_EXTENDED)
#define KWADRATOWA_NATIVE_EXTENDED 1
#endif

// Every double the program stores (the coefficients, delta, sqrtDelta, the
// zeros) must be a true double before anything reads it. Where the x87 unit
// does double arithmetic (32-bit x86 without SSE2, FLT_EVAL_METHOD 2), a
// result such as the square root keeps its 64-bit significand in a register,
// and GCC's C++ front end does not round it at a cast or an assignment. A
// store no optimizer can skip (volatile, -ffloat-store) would round each
// value, but not the square root right: the x87 rounds it to 64 bits first,
// and rounding that again to double is not always the IEEE square root (that
// of 1 + 3 * 2^-52 comes out one unit too high). SSE2 gives true doubles and
// a correctly rounded square root, so 32-bit x86 builds use it (CMake adds
// -msse2 -mfpmath=sse there, see src/CMakeLists.txt) and any build that would
// carry excess precision stops here. FLT_EVAL_METHOD 1 widens only floats;
// <cfloat> always defines it since C++11.
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0 && FLT_EVAL_METHOD != 1
#error "kwadratowa: doubles would carry excess precision: build with -msse2 -mfpmath=sse"
#endif

namespace kwadratowa {

// Rounds a long double to double: the store at the end of each formula when
// the native type is used, and the x87 result the software type must match.
// This is where an extended value becomes a double; with FLT_EVAL_METHOD 0
// (checked above) the cast is a true rounding on every build.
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
