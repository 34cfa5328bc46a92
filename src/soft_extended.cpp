#include "soft_extended.hpp"

#include <cstdint>
#include <cstring>

namespace kwadratowa {
namespace {

using Kind = SoftExtended::Kind;

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;  // bit 63 of a normalized sig
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;    // set in the sig of a quiet NaN
constexpr std::uint64_t kLow32 = 0xFFFFFFFFU;

// The x87 default NaN ("real indefinite"): sign set, significand 0xC000000000000000.
constexpr std::uint64_t kDefaultNanSig = kIntegerBit | kQuietBit;

// Results whose exponent passes this bound saturate to infinity or zero. The
// operands of the formulas have |exp| <= 1074 and every nonzero value they
// compute lies within 2^-2212 .. 2^2100, so the bound is never met by them; it
// only keeps every exponent sum and difference inside int32 for any chain of
// operations.
constexpr std::int32_t kExpLimit = std::int32_t{1} << 20;

// Fields of an IEEE double.
constexpr int kDoubleFractionBits = 52;
constexpr std::uint64_t kDoubleFractionMask = (std::uint64_t{1} << kDoubleFractionBits) - 1;
constexpr std::uint64_t kDoubleSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kDoubleExpAllOnes = 0x7FF;
constexpr std::uint64_t kDoubleInfinityBits = kDoubleExpAllOnes << kDoubleFractionBits;
constexpr std::uint64_t kDoubleQuietBit = std::uint64_t{1} << (kDoubleFractionBits - 1);
constexpr std::int32_t kDoubleBias = 1023;
constexpr std::int32_t kDoubleMinNormalExp = -1022;
constexpr std::int32_t kDoubleMaxExp = 1023;
constexpr std::int32_t kDoubleMinSubnormalExp = -1074;
// A 64-bit sig keeps 53 bits in a normal double and drops the low 11.
constexpr int kDroppedBitsNormal = 64 - 53;

// An unsigned 128-bit number as two words, for exact intermediate results.
struct Wide {
  std::uint64_t hi;
  std::uint64_t lo;
};

SoftExtended make_zero(bool sign) {
  SoftExtended result;
  result.sign = sign;
  return result;
}

SoftExtended make_infinity(bool sign) {
  SoftExtended result;
  result.sign = sign;
  result.sig = kIntegerBit;
  result.kind = Kind::kInfinity;
  return result;
}

SoftExtended make_default_nan() {
  SoftExtended result;
  result.sign = true;
  result.sig = kDefaultNanSig;
  result.kind = Kind::kNaN;
  return result;
}

SoftExtended make_finite(bool sign, std::int32_t exp, std::uint64_t sig) {
  SoftExtended result;
  result.sign = sign;
  result.exp = exp;
  result.sig = sig;
  result.kind = Kind::kFinite;
  return result;
}

// Number of zero bits above the highest set bit; word must be nonzero.
// Written out because the builtins differ between compilers.
int leading_zeros(std::uint64_t word) {
  int count = 0;
  for (int step = 32; step > 0; step /= 2) {
    if ((word >> (64 - step)) == 0) {
      word <<= step;
      count += step;
    }
  }
  return count;
}

// Exact 64 x 64 -> 128-bit product from 32-bit halves: MSVC has no
// unsigned __int128, and one portable path gives every platform the same
// code.
Wide multiply_wide(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_lo = a & kLow32;
  const std::uint64_t a_hi = a >> 32;
  const std::uint64_t b_lo = b & kLow32;
  const std::uint64_t b_hi = b >> 32;
  const std::uint64_t lo_lo = a_lo * b_lo;
  const std::uint64_t hi_lo = a_hi * b_lo;
  const std::uint64_t lo_hi = a_lo * b_hi;
  const std::uint64_t hi_hi = a_hi * b_hi;
  // At most (2^32 - 1) + (2^32 - 1) + (2^32 - 1)^2 < 2^64: no carry is lost.
  const std::uint64_t middle = (lo_lo >> 32) + (hi_lo & kLow32) + lo_hi;
  return Wide{hi_hi + (hi_lo >> 32) + (middle >> 32), (middle << 32) | (lo_lo & kLow32)};
}

// Shifts right by count bits, ORing every bit shifted out into bit 0 so that
// a nonzero remainder stays visible to rounding ("sticky" bit).
Wide shift_right_sticky(Wide value, std::uint32_t count) {
  if (count == 0) {
    return value;
  }
  if (count < 64) {
    const bool lost = (value.lo << (64 - count)) != 0;
    const std::uint64_t lo = (value.lo >> count) | (value.hi << (64 - count));
    return Wide{value.hi >> count, lo | static_cast<std::uint64_t>(lost)};
  }
  if (count < 128) {
    const std::uint64_t lost_hi = count == 64 ? 0 : value.hi << (128 - count);
    const bool lost = (value.lo | lost_hi) != 0;
    return Wide{0, (value.hi >> (count - 64)) | static_cast<std::uint64_t>(lost)};
  }
  return Wide{0, static_cast<std::uint64_t>((value.hi | value.lo) != 0)};
}

// Sum modulo 2^128; carry_out tells whether the true sum reached 2^128.
Wide add_wide(Wide a, Wide b, bool& carry_out) {
  const std::uint64_t lo = a.lo + b.lo;
  const std::uint64_t carry_lo = lo < a.lo ? 1 : 0;
  const std::uint64_t hi_partial = a.hi + b.hi;
  const std::uint64_t hi = hi_partial + carry_lo;
  carry_out = hi_partial < a.hi || hi < hi_partial;
  return Wide{hi, lo};
}

// a - b; the caller guarantees a >= b.
Wide subtract_wide(Wide a, Wide b) {
  const std::uint64_t borrow = a.lo < b.lo ? 1 : 0;
  return Wide{a.hi - b.hi - borrow, a.lo - b.lo};
}

// Rounds the nonzero value (sig + extra / 2^64) * 2^(exp - 63) to a 64-bit
// significand, to nearest with ties to even, and packs it. sig need not be
// normalized. After normalization the top bit of extra is the round bit (half
// an ulp) and the rest of extra is the sticky part; every operation passes its
// exact result, or the result with all lower bits ORed into extra's bit 0.
SoftExtended round_pack(bool sign, std::int32_t exp, std::uint64_t sig, std::uint64_t extra) {
  if (sig == 0) {
    sig = extra;
    extra = 0;
    exp -= 64;
  }
  const int shift = leading_zeros(sig);
  if (shift != 0) {
    sig = (sig << shift) | (extra >> (64 - shift));
    extra <<= shift;
    exp -= shift;
  }
  // Above half an ulp rounds up; exactly half rounds to the even significand.
  const bool round_up = extra > kIntegerBit || (extra == kIntegerBit && (sig & 1) != 0);
  if (round_up) {
    ++sig;
    if (sig == 0) {  // carried out of 64 bits: the value is now a power of two
      sig = kIntegerBit;
      ++exp;
    }
  }
  if (exp > kExpLimit) {
    return make_infinity(sign);
  }
  if (exp < -kExpLimit) {
    return make_zero(sign);
  }
  return make_finite(sign, exp, sig);
}

bool is_nan(const SoftExtended& value) { return value.kind == Kind::kNaN; }

bool is_signaling(const SoftExtended& value) {
  return is_nan(value) && (value.sig & kQuietBit) == 0;
}

SoftExtended quieted(SoftExtended nan) {
  nan.sig |= kQuietBit;
  return nan;
}

// The x87 rule for an operation with at least one NaN operand, as observed on
// the hardware: a lone NaN is returned quieted; of two NaNs a quiet one beats
// a signaling one, otherwise the larger significand wins, and on equal
// significands the result is positive unless both are negative. The formulas
// only ever see the default NaN (from 0/0, or as sqrt of a negative
// discriminant), so this matters only for completeness.
SoftExtended propagate_nan(const SoftExtended& a, const SoftExtended& b) {
  if (!is_nan(b)) {
    return quieted(a);
  }
  if (!is_nan(a)) {
    return quieted(b);
  }
  if (is_signaling(a) != is_signaling(b)) {
    return is_signaling(a) ? b : a;
  }
  if (a.sig != b.sig) {
    return quieted(a.sig > b.sig ? a : b);
  }
  SoftExtended result = quieted(a);
  result.sign = a.sign && b.sign;
  return result;
}

// |a| >= |b| for finite nonzero operands.
bool magnitude_at_least(const SoftExtended& a, const SoftExtended& b) {
  return a.exp != b.exp ? a.exp > b.exp : a.sig >= b.sig;
}

// |a| + |b| with the given sign; a and b finite nonzero.
SoftExtended add_magnitudes(bool sign, const SoftExtended& a, const SoftExtended& b) {
  const SoftExtended& larger_exp = a.exp >= b.exp ? a : b;
  const SoftExtended& smaller_exp = a.exp >= b.exp ? b : a;
  const auto distance = static_cast<std::uint32_t>(larger_exp.exp - smaller_exp.exp);
  const Wide aligned = shift_right_sticky(Wide{smaller_exp.sig, 0}, distance);
  bool carry = false;
  Wide sum = add_wide(Wide{larger_exp.sig, 0}, aligned, carry);
  std::int32_t exp = larger_exp.exp;
  if (carry) {  // the sum reached 2^128: drop one bit into the sticky part
    sum = shift_right_sticky(sum, 1);
    sum.hi |= kIntegerBit;
    ++exp;
  }
  return round_pack(sign, exp, sum.hi, sum.lo);
}

// |larger| - |smaller|, carrying the sign of larger; both finite nonzero and
// |larger| >= |smaller|. With an alignment distance of 2 or more the sticky
// bit sits at least 62 bits below the round bit, and normalization moves the
// result left by at most one bit, so the sticky bit cannot reach it.
SoftExtended subtract_magnitudes(const SoftExtended& larger, const SoftExtended& smaller) {
  const auto distance = static_cast<std::uint32_t>(larger.exp - smaller.exp);
  const Wide aligned = shift_right_sticky(Wide{smaller.sig, 0}, distance);
  const Wide difference = subtract_wide(Wide{larger.sig, 0}, aligned);
  if (difference.hi == 0 && difference.lo == 0) {
    return make_zero(false);  // x - x = +0 when rounding to nearest
  }
  return round_pack(larger.sign, larger.exp, difference.hi, difference.lo);
}

// Which of two operands, neither of them NaN, are infinite or zero: what the
// special cases of every operation look at before the finite arithmetic.
struct SpecialOperands {
  bool a_inf;
  bool b_inf;
  bool a_zero;
  bool b_zero;
};

SpecialOperands special_operands(const SoftExtended& a, const SoftExtended& b) {
  return {a.kind == Kind::kInfinity, b.kind == Kind::kInfinity, a.kind == Kind::kZero,
          b.kind == Kind::kZero};
}

// Addition once neither operand is NaN.
SoftExtended add_numbers(const SoftExtended& a, const SoftExtended& b) {
  const SpecialOperands special = special_operands(a, b);
  if (special.a_inf && special.b_inf) {
    // inf + inf = inf, -inf + -inf = -inf, inf + -inf = NaN
    return a.sign == b.sign ? a : make_default_nan();
  }
  if (special.a_inf || special.b_inf) {
    return special.a_inf ? a : b;  // inf + x = inf for every number x
  }
  if (special.a_zero && special.b_zero) {
    // +0 + +0 = +0, -0 + -0 = -0, +0 + -0 = +0 when rounding to nearest
    return make_zero(a.sign && b.sign);
  }
  if (special.a_zero || special.b_zero) {
    return special.a_zero ? b : a;  // 0 + x = x
  }
  if (a.sign == b.sign) {
    return add_magnitudes(a.sign, a, b);
  }
  return magnitude_at_least(a, b) ? subtract_magnitudes(a, b) : subtract_magnitudes(b, a);
}

// The quotient of two normalized significands, as the value Q * 2^-65 with
// Q = floor(dividend * 2^65 / divisor), found one bit at a time by restoring
// long division. Since both lie in [2^63, 2^64), Q lies in (2^64, 2^66): at
// least 64 significant bits and a round bit. A nonzero remainder is ORed into
// bit 0 after Q is moved to the top of the 128 bits, below the round bit.
constexpr int kQuotientBits = 66;

Wide divide_significands(std::uint64_t dividend, std::uint64_t divisor) {
  std::uint64_t remainder = dividend;  // always below 2 * divisor
  bool remainder_bit64 = false;        // bit 64 of the remainder after a doubling
  Wide quotient{0, 0};
  for (int i = 0; i < kQuotientBits; ++i) {
    const bool fits = remainder_bit64 || remainder >= divisor;
    // With bit 64 set the true difference is below divisor, so the wrapped
    // 64-bit subtraction gives it exactly.
    remainder -= fits ? divisor : 0;
    quotient.hi = (quotient.hi << 1) | (quotient.lo >> 63);
    quotient.lo = (quotient.lo << 1) | static_cast<std::uint64_t>(fits);
    remainder_bit64 = (remainder >> 63) != 0;
    remainder <<= 1;
  }
  constexpr int kToTop = 128 - kQuotientBits;  // 62: Q's bit 65 becomes bit 127
  quotient.hi = (quotient.hi << kToTop) | (quotient.lo >> (64 - kToTop));
  quotient.lo <<= kToTop;
  quotient.lo |= static_cast<std::uint64_t>(remainder_bit64 || remainder != 0);
  return quotient;
}

// Splits a double into its fields.
struct DoubleFields {
  bool sign;
  std::uint64_t biased_exp;
  std::uint64_t fraction;
};

DoubleFields fields_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return DoubleFields{(bits & kDoubleSignBit) != 0,
                      (bits >> kDoubleFractionBits) & kDoubleExpAllOnes,
                      bits & kDoubleFractionMask};
}

double double_from_bits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Rounds a finite nonzero value to a double. The low `dropped` bits of sig
// (11 for a normal double, more for a subnormal) are rounded away to nearest,
// ties to even. The result is assembled by adding the rounded significand,
// integer bit included, onto the exponent field less one, so a carry out of
// the significand steps the exponent up: a subnormal rounding up to 2^-1022
// becomes the smallest normal, and 2^1024 becomes exactly the bits of infinity.
std::uint64_t round_finite_to_double_bits(const SoftExtended& value) {
  const std::uint64_t sign_bit = value.sign ? kDoubleSignBit : 0;
  if (value.exp > kDoubleMaxExp) {
    return sign_bit | kDoubleInfinityBits;
  }
  const std::int32_t below_normal = kDoubleMinNormalExp - value.exp;  // > 0 if subnormal
  const std::int32_t dropped = kDroppedBitsNormal + (below_normal > 0 ? below_normal : 0);
  if (dropped > 64) {
    return sign_bit;  // below half of 2^-1074: rounds to a signed zero
  }
  const std::uint64_t kept = dropped == 64 ? 0 : value.sig >> dropped;
  const std::uint64_t rest =
      dropped == 64 ? value.sig : value.sig & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  const bool round_up = rest > half || (rest == half && (kept & 1) != 0);
  const std::uint64_t significand = kept + (round_up ? 1 : 0);
  // A subnormal is stored on the exponent field of 2^-1022 less one, which is 0.
  const std::int32_t stored_exp = below_normal > 0 ? kDoubleMinNormalExp : value.exp;
  const auto exp_field_less_one = static_cast<std::uint64_t>(stored_exp + kDoubleBias - 1);
  return sign_bit | ((exp_field_less_one << kDoubleFractionBits) + significand);
}

}  // namespace

SoftExtended::SoftExtended(double value) {
  const DoubleFields fields = fields_of(value);
  sign = fields.sign;
  if (fields.biased_exp == kDoubleExpAllOnes) {
    // The x87 load keeps a NaN's payload in the top fraction bits and quiets it.
    sig = kIntegerBit | (fields.fraction << kDroppedBitsNormal);
    kind = fields.fraction == 0 ? Kind::kInfinity : Kind::kNaN;
    if (kind == Kind::kNaN) {
      sig |= kQuietBit;
    }
    return;
  }
  if (fields.biased_exp == 0) {
    if (fields.fraction == 0) {
      return;  // a zero of either sign
    }
    // Subnormal: fraction * 2^-1074, normalized so bit 63 is set.
    const int shift = leading_zeros(fields.fraction);
    sig = fields.fraction << shift;
    exp = kDoubleMinSubnormalExp + (63 - shift);
    kind = Kind::kFinite;
    return;
  }
  sig = kIntegerBit | (fields.fraction << kDroppedBitsNormal);
  exp = static_cast<std::int32_t>(fields.biased_exp) - kDoubleBias;
  kind = Kind::kFinite;
}

SoftExtended operator-(SoftExtended value) {
  value.sign = !value.sign;  // -(+0) = -0, -(NaN) flips the NaN's sign too
  return value;
}

SoftExtended operator+(SoftExtended a, SoftExtended b) {
  if (is_nan(a) || is_nan(b)) {
    return propagate_nan(a, b);
  }
  return add_numbers(a, b);
}

SoftExtended operator-(SoftExtended a, SoftExtended b) {
  // A NaN subtrahend is propagated with its own sign, as x87 FSUB does, so the
  // NaN check comes before b is negated.
  if (is_nan(a) || is_nan(b)) {
    return propagate_nan(a, b);
  }
  return add_numbers(a, -b);  // x - y = x + (-y); so x - x = +0
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
  if (is_nan(a) || is_nan(b)) {
    return propagate_nan(a, b);
  }
  const bool sign = a.sign != b.sign;
  const SpecialOperands special = special_operands(a, b);
  if ((special.a_inf && special.b_zero) || (special.a_zero && special.b_inf)) {
    return make_default_nan();  // inf * 0 = NaN
  }
  if (special.a_inf || special.b_inf) {
    return make_infinity(sign);  // inf * x = inf, signs multiplied
  }
  if (special.a_zero || special.b_zero) {
    return make_zero(sign);  // 0 * x = 0, signs multiplied: -0 * 3 = -0
  }
  // sig_a * sig_b lies in [2^126, 2^128); as a 128-bit sig:extra pair read with
  // the point after bit 127 its exponent is exp_a + exp_b + 1.
  const Wide product = multiply_wide(a.sig, b.sig);
  return round_pack(sign, a.exp + b.exp + 1, product.hi, product.lo);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  if (is_nan(a) || is_nan(b)) {
    return propagate_nan(a, b);
  }
  const bool sign = a.sign != b.sign;
  const SpecialOperands special = special_operands(a, b);
  if ((special.a_inf && special.b_inf) || (special.a_zero && special.b_zero)) {
    return make_default_nan();  // inf / inf = NaN, 0 / 0 = NaN
  }
  if (special.a_inf || special.b_zero) {
    return make_infinity(sign);  // inf / x = inf, x / 0 = inf (x nonzero), signs multiplied
  }
  if (special.a_zero || special.b_inf) {
    return make_zero(sign);  // 0 / x = 0, x / inf = 0, signs multiplied
  }
  // The quotient bits read with the point after bit 127 carry exponent exp_a - exp_b.
  const Wide quotient = divide_significands(a.sig, b.sig);
  return round_pack(sign, a.exp - b.exp, quotient.hi, quotient.lo);
}

double to_double(SoftExtended value) {
  const std::uint64_t sign_bit = value.sign ? kDoubleSignBit : 0;
  switch (value.kind) {
    case Kind::kZero:
      return double_from_bits(sign_bit);
    case Kind::kInfinity:
      return double_from_bits(sign_bit | kDoubleInfinityBits);
    case Kind::kNaN:
      // The x87 store keeps the sign and the top 52 fraction bits of the payload.
      return double_from_bits(sign_bit | kDoubleInfinityBits | kDoubleQuietBit |
                              ((value.sig >> kDroppedBitsNormal) & kDoubleFractionMask));
    case Kind::kFinite:
      break;
  }
  return double_from_bits(round_finite_to_double_bits(value));
}

}  // namespace kwadratowa
