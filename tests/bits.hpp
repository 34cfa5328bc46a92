#pragma once

// A double's bits: to compare results exactly (-0 apart from +0, NaNs by sign
// and payload) and to show them in failure messages.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace kwadratowa::testing {

inline std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline double double_from_bits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Equal bit patterns: -0 differs from +0, and NaNs compare by sign and payload.
inline bool same(double x, double y) { return bits_of(x) == bits_of(y); }

// Hexfloat and raw bits, e.g. "0x1.8p+1 [4008000000000000]".
inline std::string hex(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a [%016llx]", value,
                static_cast<unsigned long long>(bits_of(value)));
  return text;
}

}  // namespace kwadratowa::testing
