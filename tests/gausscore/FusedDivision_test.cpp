// The fused division (FusedDivision.h) against the divider, bit for bit:
// 10^8 random operand pairs over the range the recurrence divides in, and
// the hard cases, in each register width the kernels use it in and the
// processor has: 512 bits (AVX-512F) and 256 bits (AVX2 with FMA). Every
// pair goes through the sequence where its preconditions admit it;
// FusedDivAdmits is also checked on the ends of its range, so that the
// pairs just beyond go to the divider.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "GAUSSCORE/dispatch/Cpu.h"
#include "support/ulps.h"

#if VELTRANE_AVX2_LANES

#include <immintrin.h>

#include "gausscore/FusedDivide256.h"

#if VELTRANE_AVX512_LANES
#define VELTRANE_LANES_TARGET __attribute__((target("avx512f")))
#include "GAUSSCORE/arithmetic/FusedDivision.h"
#include "GAUSSCORE/arithmetic/FusedDivisionX86.h"
#endif

namespace {

using veltrane_test::Bits;

#if VELTRANE_AVX512_LANES
struct Zmm {
    using T = __m512d;
    VELTRANE_LANES_TARGET static T FusedDivMultiplySub(T x, T y, T z) {
        return veltrane::lanes::FusedDivMultiplySub512(x, y, z);
    }
    VELTRANE_LANES_TARGET static T FusedDivNegMultiplyAdd(T x, T y, T z) {
        return veltrane::lanes::FusedDivNegMultiplyAdd512(x, y, z);
    }
};

// The same in 512-bit registers.
VELTRANE_FUSEDDIV_AVX512 void FusedDivide512(const double* a, const double* b, double* q, std::size_t count) {
    for (std::size_t i = 0; i < count; i += 8) {
        const __m512d va = _mm512_loadu_pd(a + i);
        const __m512d vb = _mm512_loadu_pd(b + i);
        const __m512d y = _mm512_div_pd(_mm512_set1_pd(1.0), vb);
        const __m512d q0 = _mm512_mul_pd(va, y);
        _mm512_storeu_pd(q + i, veltrane::lanes::FusedDivQuotient<Zmm>(va, vb, y, q0));
    }
}
#endif

// The register width under test: 256 or 512.
void FusedDivide(int width, const double* a, const double* b, double* q, std::size_t count) {
#if VELTRANE_AVX512_LANES
    if (width == 512) {
        FusedDivide512(a, b, q, count);
        return;
    }
#endif
    static_cast<void>(width);
    veltrane_test::FusedDivide256(a, b, q, count);
}

// Counts the admitted pairs whose quotient differs from the divider's;
// reports the first few.
std::int64_t Mismatches(int width, const std::vector<double>& a, const std::vector<double>& b,
                        std::int64_t* admitted) {
    std::vector<double> q(a.size());
    FusedDivide(width, a.data(), b.data(), q.data(), a.size());
    std::int64_t bad = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!veltrane_test::FusedDivAdmits(a[i], b[i])) continue;
        ++*admitted;
        if (Bits(q[i]) != Bits(a[i] / b[i])) {
            if (++bad <= 5) {
                ADD_FAILURE() << std::hexfloat << a[i] << " / " << b[i] << ": fused " << q[i] << ", divider "
                              << a[i] / b[i];
            }
        }
    }
    return bad;
}

class FusedDivision : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (GetParam() == 512 && !veltrane::KernelAvailable({veltrane::LaneSet::kAvx512, veltrane::Division::kFused})) {
            GTEST_SKIP() << "no AVX-512F here (or in this build)";
        }
        if (GetParam() == 256 && !veltrane::KernelAvailable({veltrane::LaneSet::kAvx2, veltrane::Division::kFused})) {
            GTEST_SKIP() << "no AVX2 with FMA here";
        }
    }
};

std::uint64_t Next(std::uint64_t* s) {  // xorshift64*
    *s ^= *s >> 12;
    *s ^= *s << 25;
    *s ^= *s >> 27;
    return *s * 0x2545F4914F6CDD1DULL;
}

// Uniform in [0, n), without a division.
__extension__ typedef unsigned __int128 Wide;
std::uint64_t Below(std::uint64_t* s, std::uint64_t n) {
    return static_cast<std::uint64_t>((static_cast<Wide>(Next(s)) * n) >> 64);
}

// A double with a random sign (where signed) and significand, and the
// binary exponent e.
// -1022 <= e <= 1023.
double Random(std::uint64_t* s, int e, bool signed_value) {
    const std::uint64_t r = Next(s);
    const std::uint64_t sign = signed_value ? (r & 1U) << 63 : 0;
    const std::uint64_t bits = sign | static_cast<std::uint64_t>(e + 1023) << 52 | r >> 12;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Random pairs over the recurrence's range: dividends from the least the
// kernels admit (2^-780) to the largest double, divisors from 1 to 2^100
// (1 + x, alpha + beta + k, k), a quarter of them integers (k); and a tenth
// with divisors up to 2^1000 and dividends down to 2^-900, the ends of the
// preconditions. In chunks, vectorised.
TEST_P(FusedDivision, EqualsTheDividerOnRandomPairs) {
#ifdef __OPTIMIZE__
    constexpr std::int64_t kPairs = 100000000;
#else
    constexpr std::int64_t kPairs = 10000000;  // unoptimised builds: the same test, shorter
#endif
    constexpr std::size_t kChunk = 1 << 16;
    std::vector<double> a(kChunk), b(kChunk);
    std::uint64_t s = 0x5eed0f00d5ULL;
    std::int64_t admitted = 0, bad = 0;
    for (std::int64_t done = 0; done < kPairs; done += static_cast<std::int64_t>(kChunk)) {
        for (std::size_t i = 0; i < kChunk; ++i) {
            const std::uint64_t pick = Below(&s, 40);
            if (pick < 4) {
                a[i] = Random(&s, static_cast<int>(Below(&s, 1924)) - 900, true);
                b[i] = Random(&s, static_cast<int>(Below(&s, 1001)), false);
            } else {
                a[i] = Random(&s, static_cast<int>(Below(&s, 1804)) - 780, true);
                b[i] = pick < 14 ? static_cast<double>(1 + Below(&s, 2147483647ULL))
                                 : Random(&s, static_cast<int>(Below(&s, 101)), false);
            }
        }
        bad += Mismatches(GetParam(), a, b, &admitted);
    }
    EXPECT_EQ(bad, 0);
    EXPECT_GE(admitted, kPairs * 95 / 100);
}

// Significands of all ones, powers of two, quotients next to a rounding
// midpoint, the ends of the admitted range and just beyond, subnormals,
// zeros, infinities, NaN.
TEST_P(FusedDivision, EqualsTheDividerOnHardCases) {
    const double ones = 0x1.fffffffffffffp0;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> dividends = {0.0, -0.0, 1.0, -1.0, ones, -ones, DBL_MAX, -DBL_MAX, 0x1p-900,
                                     std::nextafter(0x1p-900, 0.0), 0x1p-780, DBL_MIN, 0x1p-1074, -0x1p-1074,
                                     0x1.8p-1060, inf, -inf, nan, 3.0, 0x1.0000000000001p0, 0x1.fffffffffffffp1023};
    std::vector<double> divisors = {1.0, std::nextafter(1.0, 2.0), ones, 2.0, 3.0, 0x1p100, 0x1p1000,
                                    std::nextafter(0x1p1000, 0.0), std::nextafter(0x1p1000, inf), ones * 0x1p999,
                                    std::nextafter(1.0, 0.0), 0.5, 0.0, -1.0, DBL_MIN, 0x1p-1074, inf, nan,
                                    7.0, 2147483647.0, 1e300};
    for (int e = -900; e <= 1023; e += 37) {
        dividends.push_back(std::ldexp(1.0, e));
        dividends.push_back(std::ldexp(ones, e));
        dividends.push_back(-std::ldexp(ones, e));
    }
    for (int e = 0; e <= 1000; e += 41) {
        divisors.push_back(std::ldexp(1.0, e));
        divisors.push_back(std::ldexp(ones, e));
    }
    std::vector<double> a, b;
    for (double x : dividends) {
        for (double y : divisors) {
            a.push_back(x);
            b.push_back(y);
        }
    }
    // Near midpoints: a = RN(b m) with m halfway between two doubles q and
    // q + ulp(q), so that a/b lies within a few ulps of a of the midpoint,
    // and its neighbours a -+ ulp(a).
    std::uint64_t s = 0x0dd5ULL;
    for (int i = 0; i < 200000; ++i) {
        const double q = Random(&s, static_cast<int>(Below(&s, 1600)) - 700, true);
        const double bq = i % 3 == 0 ? static_cast<double>(1 + Below(&s, 100000))
                                     : Random(&s, static_cast<int>(Below(&s, 101)), false);
        const long double m = static_cast<long double>(q) + static_cast<long double>(std::nextafter(q, 2 * q) - q) / 2;
        const double x = static_cast<double>(static_cast<long double>(bq) * m);
        if (!std::isfinite(x)) continue;
        for (double v : {x, std::nextafter(x, 0.0), std::nextafter(x, 2 * x)}) {
            a.push_back(v);
            b.push_back(bq);
        }
    }
    while (a.size() % 8 != 0) {
        a.push_back(1.0);
        b.push_back(1.0);
    }
    std::int64_t admitted = 0;
    EXPECT_EQ(Mismatches(GetParam(), a, b, &admitted), 0);
    EXPECT_GT(admitted, 500000);

    // Zeros keep their sign through the sequence.
    std::vector<double> z = {0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0};
    std::vector<double> d = {1.0, 1.0, 3.0, 3.0, 0x1p1000, 0x1p1000, ones, 7.0};
    std::vector<double> q(8);
    FusedDivide(GetParam(), z.data(), d.data(), q.data(), 8);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(Bits(q[i]), Bits(z[i] / d[i]));
}

INSTANTIATE_TEST_SUITE_P(Widths, FusedDivision, testing::Values(256, 512),
                         [](const testing::TestParamInfo<int>& width) { return "Bits" + std::to_string(width.param); });

// The ends of the admitted range, and just beyond them.
TEST(FusedDivisionRange, AdmitsExactlyItsPreconditions) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double a, b;
        bool admitted;
    } const cases[] = {
        {1.0, 1.0, true},
        {1.0, std::nextafter(1.0, 0.0), false},
        {1.0, 0x1p1000, true},
        {0x1p100, std::nextafter(0x1p1000, inf), false},
        {0x1p-900, 1.0, true},
        {std::nextafter(0x1p-900, 0.0), 1.0, false},
        {0x1p-900, 0x1p100, true},
        {0x1p-900, std::nextafter(0x1p100, inf), false},  // |a|/b below 2^-1000
        {DBL_MAX, 0x1p1000, true},
        {-DBL_MAX, 1.0, true},
        {0.0, 3.0, true},
        {-0.0, 0x1p1000, true},
        {0.0, 0.5, false},
        {0x1p-1074, 1.0, false},
        {DBL_MIN, 1.0, false},
        {inf, 1.0, false},
        {std::numeric_limits<double>::quiet_NaN(), 1.0, false},
        {1.0, inf, false},
        {1.0, std::numeric_limits<double>::quiet_NaN(), false},
        {1.0, -1.0, false},
        {1.0, 0.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(veltrane_test::FusedDivAdmits(c.a, c.b), c.admitted) << std::hexfloat << c.a << " / " << c.b;
    }
}

}  // namespace

#endif
