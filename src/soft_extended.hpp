#pragma once

#include <cstdint>

// A software model of the x87 double-extended format, for targets without it.
//
// Every operation rounds its exact result once to a 64-bit significand, to
// nearest with ties to even, exactly as the x87 unit does with its precision
// control at 64 bits; to_double() then rounds once more, to double. Signed
// zeros, infinities and NaNs follow the x87 rules, including its default NaN
// (sign bit set, significand 0xC000000000000000).
//
// One deliberate difference: the exponent is a 32-bit integer, not the x87
// 15-bit field, so no operation overflows or underflows before the final store
// (x87 denormals are never formed). The formulas start from doubles and apply
// at most three operations to them, so every nonzero finite intermediate lies
// within 2^-2212 .. 2^2100, far inside the x87 range (2^-16382 .. 2^16384) as
// well; the two types therefore differ only for values the formulas cannot
// produce.

namespace kwadratowa {

struct SoftExtended {
  // What the value is; sig and exp are meaningful as noted on each field.
  enum class Kind : std::uint8_t { kZero, kFinite, kInfinity, kNaN };

  bool sign = false;        // Sign bit: set for negative numbers, -0, -inf and negative NaNs.
  std::int32_t exp = 0;     // Unbiased exponent of a finite value: it is sig * 2^(exp - 63).
  std::uint64_t sig = 0;    // Significand, integer bit 63 explicit (set unless zero); NaN payload.
  Kind kind = Kind::kZero;  // Zero, finite nonzero, infinity or NaN; the default value is +0.

  SoftExtended() = default;
  // Widens a double exactly; a subnormal double becomes a normalized value.
  explicit SoftExtended(double value);
};

SoftExtended operator+(SoftExtended a, SoftExtended b);
SoftExtended operator-(SoftExtended a, SoftExtended b);
SoftExtended operator*(SoftExtended a, SoftExtended b);
SoftExtended operator/(SoftExtended a, SoftExtended b);
// Flips the sign of every value, NaNs included, like the x87 FCHS.
SoftExtended operator-(SoftExtended value);

// Rounds to double once, to nearest with ties to even, into the subnormal
// range and to signed zeros; too large a magnitude becomes a signed infinity.
double to_double(SoftExtended value);

}  // namespace kwadratowa
