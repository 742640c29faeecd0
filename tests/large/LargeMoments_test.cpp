// Rules of 10^5 nodes by the O(n) method (src/LARGE), where no solver
// reference is at hand: the weights sum to 1, the low moments are the law's
// exact ones, the nodes ascend inside the support, the symmetric rules are
// symmetric bit for bit, and every log-weight is finite and agrees with its
// weight wherever that weight is a normal double.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "LARGE/LargeRules.h"
#include "veltrane_rules.h"

namespace {

constexpr std::size_t kN = 100000;
// |sum of w t^k - exact| / exact; the sum itself is compensated.
constexpr double kMomentRelative = 1e-14;

struct Case {
    const char* name;
    int family;
    double p0, p1;
    std::size_t n;
};

const Case kCases[] = {
    {"jacobi(0.5,0.5)", VELTRANE_FAMILY_JACOBI, 0.5, 0.5, kN},
    {"jacobi(-0.999,30)", VELTRANE_FAMILY_JACOBI, -0.999, 30.0, kN},
    {"jacobi(1000,0.25)", VELTRANE_FAMILY_JACOBI, 1000.0, 0.25, kN},
    {"radau(2,-0.5)", VELTRANE_FAMILY_RADAU, 2.0, -0.5, kN},
    {"lobatto(-0.5,5)", VELTRANE_FAMILY_LOBATTO, -0.5, 5.0, kN},
    {"laguerre(0)", VELTRANE_FAMILY_LAGUERRE, 0.0, 0.0, kN},
    {"laguerre(-0.9)", VELTRANE_FAMILY_LAGUERRE, -0.9, 0.0, kN},
    {"hermite(0) even", VELTRANE_FAMILY_HERMITE, 0.0, 0.0, kN},
    {"hermite(3) odd", VELTRANE_FAMILY_HERMITE, 3.0, 0.0, kN + 1},
    {"symmetric(0) even", VELTRANE_FAMILY_SYMMETRIC, 0.0, 0.0, kN},
    {"symmetric(-0.5) odd", VELTRANE_FAMILY_SYMMETRIC, -0.5, 0.0, kN + 1},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// E[t^k] of the family's law, k = 0 .. 4 (odd moments of the symmetric laws
// are 0 and checked as such).
double Moment(const Case& c, int k) {
    double m = 1.0;
    switch (c.family) {
        case VELTRANE_FAMILY_JACOBI:
        case VELTRANE_FAMILY_RADAU:
        case VELTRANE_FAMILY_LOBATTO:
            for (int j = 0; j < k; ++j) m *= (c.p0 + 1.0 + j) / (c.p0 + c.p1 + 2.0 + j);
            return m;
        case VELTRANE_FAMILY_LAGUERRE:
            for (int j = 0; j < k; ++j) m *= c.p0 + 1.0 + j;
            return m;
        case VELTRANE_FAMILY_HERMITE:  // E|t|^k = Gamma((alpha+1+k)/2) / Gamma((alpha+1)/2)
            if (k % 2 == 1) return 0.0;
            for (int j = 0; j < k / 2; ++j) m *= (c.p0 + 1.0) / 2.0 + j;
            return m;
        default:  // symmetric: E[x^2j] = (1/2)_j / (a + 3/2)_j
            if (k % 2 == 1) return 0.0;
            for (int j = 0; j < k / 2; ++j) m *= (0.5 + j) / (c.p0 + 1.5 + j);
            return m;
    }
}

class LargeMoments : public testing::TestWithParam<Case> {};

TEST_P(LargeMoments, SumMomentsOrderSymmetryAndLogs) {
    const Case& c = GetParam();
    const veltrane_family_info* info = veltrane_family(c.family);
    const std::size_t total = c.n + info->fixed_nodes;
    std::vector<double> x(total), w(total), logw(total);
    const double parameters[2] = {c.p0, c.p1};
    ASSERT_EQ(veltrane::large::LargeRule(c.family, c.n, parameters, x.data(), w.data(), logw.data()), VELTRANE_OK);

    for (std::size_t i = 0; i < total; ++i) {
        ASSERT_TRUE(std::isfinite(logw[i])) << i;
        ASSERT_GE(w[i], 0.0) << i;
        if (w[i] >= DBL_MIN) {
            EXPECT_LE(std::fabs(std::exp(logw[i]) / w[i] - 1.0), 2e-13 * std::fmax(1.0, std::fabs(logw[i]))) << i;
        } else {
            EXPECT_LT(logw[i], -708.0) << i;
        }
        if (i > 0) {
            ASSERT_LT(x[i - 1], x[i]) << i;
        }
    }
    EXPECT_GE(x.front(), info->lower);
    EXPECT_LE(x.back(), info->upper);

    if (c.family == VELTRANE_FAMILY_HERMITE || c.family == VELTRANE_FAMILY_SYMMETRIC) {
        for (std::size_t i = 0; i < total; ++i) {
            ASSERT_EQ(x[i], -x[total - 1 - i]) << i;
            ASSERT_EQ(w[i], w[total - 1 - i]) << i;
            ASSERT_EQ(logw[i], logw[total - 1 - i]) << i;
        }
        if (total % 2 == 1) {
            EXPECT_EQ(x[total / 2], 0.0);
        }
    }

    for (int k = 0; k <= 4; ++k) {
        // Neumaier's compensated sum in index order.
        double sum = 0.0, comp = 0.0;
        for (std::size_t i = 0; i < total; ++i) {
            const double v = w[i] * std::pow(x[i], k);
            const double s = sum + v;
            comp += std::fabs(sum) >= std::fabs(v) ? (sum - s) + v : (v - s) + sum;
            sum = s;
        }
        sum += comp;
        const double exact = Moment(c, k);
        if (exact == 0.0) {
            EXPECT_LE(std::fabs(sum), 1e-15) << "moment " << k;
        } else {
            EXPECT_LE(std::fabs(sum / exact - 1.0), kMomentRelative) << "moment " << k << " " << sum << " vs " << exact;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OneHundredThousandNodes, LargeMoments, testing::ValuesIn(kCases));

// Asking for the log-weights changes no bit of the nodes and weights, and
// the entries past the rule's length are never written.
TEST(LargeRule, LogWeightsChangeNoBitAndNothingPastTheRule) {
    const std::uint64_t canary = 0x7ff4dead0000beefu;  // a signalling NaN's pattern
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::size_t n = c.n / 10;
        const std::size_t total = n + veltrane_family(c.family)->fixed_nodes;
        const double parameters[2] = {c.p0, c.p1};
        std::vector<double> x1(total), w1(total), x2(total + 1), w2(total + 1), logw(total + 1);
        std::memcpy(&x2[total], &canary, sizeof canary);
        std::memcpy(&w2[total], &canary, sizeof canary);
        std::memcpy(&logw[total], &canary, sizeof canary);
        ASSERT_EQ(veltrane::large::LargeRule(c.family, n, parameters, x1.data(), w1.data(), nullptr), VELTRANE_OK);
        ASSERT_EQ(veltrane::large::LargeRule(c.family, n, parameters, x2.data(), w2.data(), logw.data()), VELTRANE_OK);
        EXPECT_EQ(std::memcmp(x1.data(), x2.data(), total * sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(w1.data(), w2.data(), total * sizeof(double)), 0);
        for (const std::vector<double>* v : {&x2, &w2, &logw}) {
            std::uint64_t bits;
            std::memcpy(&bits, &(*v)[total], sizeof bits);
            EXPECT_EQ(bits, canary);
        }
    }
}

}  // namespace
