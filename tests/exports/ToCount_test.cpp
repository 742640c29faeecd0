// Conversion of a by-reference count or flag: truncation toward zero, and
// INT32_MIN for NaN and for every value whose truncation does not fit.
#include "exports/ToCount.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ToCount, TruncatesTowardZeroAndMapsTheRestToInt32Min) {
    const double two31 = 2147483648.0;
    const struct { double in; std::int32_t out; } cases[] = {
        {2.7, 2}, {2.9999999999999996, 2}, {0.999, 0}, {-0.5, 0}, {-1.5, -1}, {-0.7, 0}, {-0.0, 0},
        {3.0, 3}, {1e10, INT32_MIN}, {NAN, INT32_MIN}, {-NAN, INT32_MIN}, {INFINITY, INT32_MIN},
        {-INFINITY, INT32_MIN},
        // Both sides of each end of the range.
        {two31 - 1.0, INT32_MAX}, {std::nextafter(two31, 0.0), INT32_MAX}, {two31, INT32_MIN},
        {-two31, INT32_MIN}, {-two31 - 0.5, INT32_MIN}, {std::nextafter(-two31 - 1.0, 0.0), INT32_MIN},
        {-two31 + 1.0, -2147483647}, {-two31 + 0.5, -2147483647}, {-two31 - 1.0, INT32_MIN}, {-1e300, INT32_MIN},
        {4.9e-324, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(veltrane::ToCount(c.in), c.out) << std::hexfloat << c.in;
}

}  // namespace
