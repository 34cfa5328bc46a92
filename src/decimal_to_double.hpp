#pragma once

namespace kwadratowa {

// Converts the text from `text` to `end` (where a NUL stands), a decimal
// number in the classic form ("-0.123e-45": optional minus, digits with one
// point, optional exponent) with at least one non-zero digit, to the nearest
// double, whatever the process's locale. Returns false when the value is out
// of the double range: too large, or so small that it rounds to zero.
// Subnormal results are accepted.
bool decimal_to_double(const char* text, const char* end, double& value);

}  // namespace kwadratowa
