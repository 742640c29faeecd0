// Conversion of a by-reference count or flag to a signed 32-bit integer.
#ifndef VELTRANE_EXPORTS_TOCOUNT_H
#define VELTRANE_EXPORTS_TOCOUNT_H

#include <cstdint>

namespace veltrane {

// Truncation toward zero: 2.7 -> 2, -1.5 -> -1, -0.7 -> 0. NaN and every
// value whose truncation does not fit give INT32_MIN. The range test comes
// first: converting an out-of-range double with a plain cast is undefined.
inline std::int32_t ToCount(double v) {
    // (-2^31 - 1, 2^31) is exactly the set whose truncation fits; both bounds
    // are exact doubles, and NaN fails the comparison.
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<std::int32_t>(v);
    return INT32_MIN;
}

}  // namespace veltrane

#endif
