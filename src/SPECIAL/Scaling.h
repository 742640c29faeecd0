// Powers of two and exponents read from the bits, without libm's ldexp and
// ilogb: the same integer arithmetic on every platform.
#ifndef VELTRANE_SPECIAL_SCALING_H
#define VELTRANE_SPECIAL_SCALING_H

#include <cstdint>
#include <cstring>

namespace veltrane {
namespace special {

// 2^k exactly, k in [-1022, 1023] (normal powers only).
inline double Pow2(int k) {
    const std::uint64_t bits = static_cast<std::uint64_t>(k + 1023) << 52;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// floor(log2 |x|) for a normal nonzero finite x.
inline int ExponentOf(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return static_cast<int>((bits >> 52) & 0x7ff) - 1023;
}

// The integer nearest t (ties to even) as a double, |t| < 2^51: adding
// 1.5 * 2^52 leaves no fraction bits, and the subtraction is exact.
// Grouping fixed: the compiler must not fold (t + C) - C into t.
inline double NearestInteger(double t) {
    const double shifter = 0x1.8p52;
    const double shifted = t + shifter;
    return shifted - shifter;
}

// x 2^k for a normal x whose product stays normal, k in [-2044, 2046]:
// in two exact steps where 2^k alone is not a double.
inline double MulPow2(double x, int k) {
    if (k > 1023) return (x * Pow2(1023)) * Pow2(k - 1023);
    if (k < -1022) return (x * Pow2(-1022)) * Pow2(k + 1022);
    return x * Pow2(k);
}

}  // namespace special
}  // namespace veltrane

#endif
