// The recurrence evaluator at points where p_n, q_n and the count are known
// in closed form, and its rescaling where the plain recurrence overflows.
#include "GAUSSCORE/definition/QQp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using veltrane::QQp;
using veltrane::SolverContext;

struct Case {
    const char* what;
    SolverContext ctx;
    double x;
    double p, q;
    std::int32_t count;
};

// Closed forms: L_2(1) = -1/2, L_2'(1) = -1; L_3(10) = -137/3, L_3'(10) = -23;
// Jacobi n = 1: p = ((a+1) - (b+1) x)/(1+x), q = -(a+b+2)/(1+x);
// P_2(0) = -1/2 (Legendre) at t = 1/2.
const Case kCases[] = {
    {"no step for n = 0", {0, 1, 0.5, 0.0}, 3.0, 1.0, 0.0, 0},
    {"no step for n < 0", {-4, 0, 0.5, 0.5}, 3.0, 1.0, 0.0, 0},
    {"Laguerre n=2 at 1", {2, 1, 0.0, 0.0}, 1.0, -0.5, -1.0, 1},
    {"Laguerre n=3 at 0", {3, 1, 0.0, 0.0}, 0.0, 1.0, -3.0, 0},
    {"Laguerre n=3 at 10", {3, 1, 0.0, 0.0}, 10.0, -137.0 / 3.0, -23.0, 3},
    {"Jacobi n=1 a=1 b=2 at 3", {1, 0, 1.0, 2.0}, 3.0, (2.0 - 3.0 * 3.0) / 4.0, -5.0 / 4.0, 1},
    {"Jacobi n=1 a=b=-1/2 at 3", {1, 0, -0.5, -0.5}, 3.0, -0.25, -0.25, 1},
    {"Jacobi n=2 a=b=0 at 1", {2, 0, 0.0, 0.0}, 1.0, -0.5, 0.0, 1},
};

TEST(QQp, ClosedFormValues) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        double p = NAN, q = NAN;
        std::int32_t scale = -7;
        EXPECT_EQ(QQp(c.ctx, c.x, &p, &q, &scale), c.count);
        EXPECT_NEAR(p, c.p, 4e-16 * std::fabs(c.p) + 1e-300);
        EXPECT_NEAR(q, c.q, 4e-16 * std::fabs(c.q) + 1e-300);
        EXPECT_EQ(scale, 0);
    }
}

// Jacobi n = 2, a = b = 0 has its roots at x = 2 -+ sqrt(3).
TEST(QQp, CountIsTheNumberOfRootsBelow) {
    const SolverContext ctx{2, 0, 0.0, 0.0};
    const struct { double x; std::int32_t count; } points[] = {{0.0, 0}, {0.25, 0}, {0.3, 1}, {1.0, 1}, {3.7, 1}, {4.0, 2}, {1e6, 2}};
    for (const auto& pt : points) {
        double p, q;
        std::int32_t scale;
        EXPECT_EQ(QQp(ctx, pt.x, &p, &q, &scale), pt.count) << "x = " << pt.x;
    }
}

// The same recurrence in long double with a scaling of its own: whenever
// |p| passes 2^256, p and q are multiplied by 2^-256 (exact) and *e counts
// the powers of two taken out, so p * 2^*e is the value. The rescaled result
// must be the same number. Not every long double has a wider exponent range
// than double (PowerPC's double-double has the same), so the reference
// cannot leave the range to the type.
long double LaguerreLong(int n, long double a, long double x, long double* q, int* e) {
    long double p = 1.0L, qq = 0.0L;
    *e = 0;
    for (int k = 1; k <= n; ++k) {
        qq = qq - p;
        p = ((a + k) * p + x * qq) / k;
        if (std::fabs(p) > 0x1p256L) {
            p = std::ldexp(p, -256);
            qq = std::ldexp(qq, -256);
            *e += 256;
        }
    }
    *q = qq;
    return p;
}

TEST(QQp, RescalesWhereThePlainRecurrenceOverflows) {
    // L_3000 at 2^14 is about 10^4000: far beyond the double range, and the
    // evaluation the doubling search makes for a 3000-node rule.
    const SolverContext ctx{3000, 1, 0.5, 0.0};
    const double x = 16384.0;
    double p, q;
    std::int32_t scale;
    EXPECT_EQ(QQp(ctx, x, &p, &q, &scale), 3000);
    EXPECT_GT(scale, 0);
    EXPECT_TRUE(std::isfinite(p) && std::isfinite(q));
    long double ql;
    int el;
    const long double pl = LaguerreLong(3000, 0.5L, x, &ql, &el);
    EXPECT_GT(el, 1024);  // the reference itself left the double range
    EXPECT_NEAR(static_cast<double>(std::log2(std::fabs(pl))) + el, std::log2(std::fabs(p)) + scale, 1e-9);
    EXPECT_NEAR(static_cast<double>(pl / ql), p / q, 1e-9 * std::fabs(p / q));
}

TEST(QQp, NoRescalingWhileThePlainRecurrenceStaysFinite) {
    // L_200 at 512 is about 10^150: large, but in range.
    const SolverContext ctx{200, 1, 0.0, 0.0};
    double p, q;
    std::int32_t scale;
    QQp(ctx, 512.0, &p, &q, &scale);
    EXPECT_EQ(scale, 0);
    EXPECT_GT(std::fabs(p), 1e100);
}

}  // namespace
