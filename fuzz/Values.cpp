#include "Values.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace veltrane_fuzz {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kBelowOne = 0x1.fffffffffffffp-1;  // the largest double below 1

double NaNWithPayload() {
    const std::uint64_t bits = 0x7ff80000deadbeefULL;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Exponents at which the guards, the admissibility test of the solver, the
// Hermite half-exponent (a-1)/2 or the range of doubles make a difference.
const double kExponentTable[] = {
    kNaN, -kNaN, NaNWithPayload(), kInf, -kInf, 0.0, -0.0, DBL_MIN, 0x1p-1074, -0x1p-1074, DBL_MAX, -DBL_MAX,
    -1.0,                 // the guard's own value
    -1.0 + 0x1p-53,       // least double above -1: Hermite's (a-1)/2 rounds to -1 here
    -1.0 + 0x1p-52,       // least exponent the Hermite guard lets through
    -1.0 - 0x1p-52,       // greatest double below -1
    -1.0 + 0x1p-30, -0.999, -0.5, -0x1p-1022, 0.5, 1.0, 2.0, 3.0, 0.25, 7.5, 40.0, 1000.0, 1e5,
    1e6,                  // the bound of the sound-rule checks
    1e6 + 0.5, 0x1p20, 1e7, 1e12, 1e15, 1e20, 1e100, 1e200, 1e300, -2.0, -1e300, 1e-300, 0x1p-1022,
};
constexpr unsigned kExponentTableSize = sizeof kExponentTable / sizeof kExponentTable[0];

const double kFlagTable[] = {
    0.0, -0.0, 0.5, -0.5, kBelowOne, -kBelowOne, 1.0, -1.0, 2.0, 7.0, kNaN, kInf, -kInf,
    2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0, -2147483648.5, 1e300, 0x1p-1074,
};
constexpr unsigned kFlagTableSize = sizeof kFlagTable / sizeof kFlagTable[0];

const double kCountSpecials[] = {
    kNaN, -kNaN, NaNWithPayload(), kInf, -kInf, -0.0, -0.5, -kBelowOne, -1.0, -2.0, -2147483648.0, -2147483649.0,
    -2147483648.5, 2147483648.0, 2147483648.5, 4294967296.0, 1e300, -1e300, DBL_MAX,
};
constexpr unsigned kCountSpecialsSize = sizeof kCountSpecials / sizeof kCountSpecials[0];

const double kFractions[] = {0.25, 0.5, kBelowOne, 1e-300, 0x1p-1074, 0x1p-30};
constexpr unsigned kFractionsSize = sizeof kFractions / sizeof kFractions[0];

// v moved by k units in the last place (k < 0: downward), through -0 and
// subnormals like any other step.
double Nudge(double v, int k) {
    const double toward = k < 0 ? -kInf : kInf;
    for (int i = 0; i < (k < 0 ? -k : k); ++i) v = std::nextafter(v, toward);
    return v;
}

// An integer count in [0, max_count] from two bytes.
double WideCount(ByteSource& in, std::int32_t max_count) {
    const unsigned hi = in.Byte();
    const unsigned lo = in.Byte();
    const unsigned wide = (hi << 8) | lo;
    return static_cast<double>(wide % (static_cast<unsigned>(max_count) + 1U));
}

}  // namespace

std::int32_t TruncatedCount(double v) {
    // Both bounds are exact doubles; NaN fails the comparison.
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<std::int32_t>(v);
    return INT32_MIN;
}

double DecodeCount(ByteSource& in, std::int32_t max_count) {
    const unsigned selector = in.Byte();
    if (selector < 96) return static_cast<double>(in.Byte() % 41U);
    if (selector < 160) return WideCount(in, max_count);
    if (selector < 192) {
        const double whole = static_cast<double>(in.Byte() % 41U);
        const double frac = kFractions[in.Byte() % kFractionsSize];
        const double v = (selector & 1U) != 0 ? -(whole + frac) : whole + frac;
        // 40 + kBelowOne rounds up to 41, still within every bound.
        return v;
    }
    if (selector < 224) return kCountSpecials[in.Byte() % kCountSpecialsSize];

    const double raw = in.RawDouble();
    if (TruncatedCount(raw) <= max_count) return raw;
    // raw in (max_count + 1, 2^31): keep its fractional part, which is exact
    // to subtract in this range, and fold the whole part into range.
    const double whole = std::trunc(raw);
    const double folded = std::fmod(whole, static_cast<double>(max_count) + 1.0);
    const double v = folded + (raw - whole);
    return TruncatedCount(v) <= max_count ? v : folded;
}

double DecodeExponent(ByteSource& in) {
    const unsigned selector = in.Byte();
    if (selector < 64) return kExponentTable[in.Byte() % kExponentTableSize];
    if (selector < 112) {
        const double base = kExponentTable[in.Byte() % kExponentTableSize];
        const int k = static_cast<int>(in.Byte()) - 128;  // -128 .. 127
        return Nudge(base, k);
    }
    if (selector < 176) {
        // -1 + 10^e with e from -16 to about 6.1, so that 1 + exponent spans
        // the guard's neighbourhood up to a little beyond the bound 1e6.
        const unsigned hi = in.Byte();
        const unsigned lo = in.Byte();
        const double u = static_cast<double>((hi << 8) | lo) / 65536.0;
        return -1.0 + std::pow(10.0, -16.0 + 22.1 * u);
    }
    if (selector < 192) {
        // Small multiples of 1/16 in (-1, 15]: the exponents of textbook rules.
        return -1.0 + static_cast<double>(in.Byte() + 1U) / 16.0;
    }
    return in.RawDouble();
}

double DecodeFlag(ByteSource& in) {
    const unsigned selector = in.Byte();
    if (selector < 160) return kFlagTable[in.Byte() % kFlagTableSize];
    return in.RawDouble();
}

}  // namespace veltrane_fuzz
