// Distances between doubles in units in the last place.
#ifndef VELTRANE_TESTS_SUPPORT_ULPS_H
#define VELTRANE_TESTS_SUPPORT_ULPS_H

#include <cmath>
#include <cstdint>
#include <cstring>

namespace veltrane_test {

inline std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline double FromBits(std::uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// The number of doubles between a and b (0 when equal, +0 and -0 alike),
// counted on the ordered line of doubles; NaN is infinitely far.
inline double UlpDistance(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return INFINITY;
    auto ordered = [](double v) {
        const std::int64_t i = static_cast<std::int64_t>(Bits(v));
        return i < 0 ? -(i & INT64_MAX) : i;
    };
    const std::int64_t ia = ordered(a);
    const std::int64_t ib = ordered(b);
    // Differences of up to 2^64 - 1: form them exactly in unsigned arithmetic
    // before the one rounding to double.
    const std::uint64_t d = ia > ib ? static_cast<std::uint64_t>(ia) - static_cast<std::uint64_t>(ib)
                                    : static_cast<std::uint64_t>(ib) - static_cast<std::uint64_t>(ia);
    return static_cast<double>(d);
}

}  // namespace veltrane_test

#endif
