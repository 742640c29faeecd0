// The named laws' rules: exact on the moments they have in closed form,
// and the classical laws through the discretized path within the bounds of
// the named laws against their own rules. (The named laws against their
// 40-digit references: tests/namedlaws/.)
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LAWS/LawCoefficients.h"
#include "LAWS/RuleFromCoefficients.h"
#include "SPECIAL/Special.h"
#include "veltrane_laws.h"
#include "veltrane_rules.h"

namespace {

using veltrane::special::DD;

// The targets: nodes within 32 ulps, every weight that is a normal double
// within 8n ulps, of the reference rule.
constexpr double kNodeUlps = 32.0;
constexpr double kWeightUlpsPerNode = 8.0;

double Ulp(double v) {
    const double a = std::fabs(v);
    if (!(a >= 0x1p-1022)) return 0x1p-1074;
    int e = 0;
    std::frexp(a, &e);
    return std::ldexp(1.0, e - 53);
}

double UlpsOff(double got, DD ref) {
    const DD d = veltrane::special::Sub(DD{got, 0.0}, ref);
    return std::fabs(veltrane::special::ToDouble(d)) / Ulp(ref.hi);
}

// Exactness: sum w_i x_i^k = E[X^k] for k <= 2n - 1 on laws whose moments
// have closed forms in Gamma functions (evaluated here from the library's
// lgamma and exp, to about 1e-15 relative: the bound leaves the rule's own
// error, a few units of 2^-53 per term, and that room).
struct MomentCase {
    int law;
    std::vector<double> p;
    std::size_t n;
    double (*moment)(const std::vector<double>& p, int k);  // E[Y^k] of the standard law
};

double G(double x) { return veltrane::special::lgamma(x); }

double Weibull(const std::vector<double>& p, int k) { return veltrane::special::exp(G(1.0 + k / p[0])); }
double Laplace(const std::vector<double>&, int k) { return k % 2 ? 0.0 : veltrane::special::exp(G(k + 1.0)); }
double HalfNorm(const std::vector<double>&, int k) {
    return veltrane::special::exp(0.5 * k * 0x1.62e42fefa39efp-1 + G(0.5 * (k + 1)) - G(0.5));
}
double Rayleigh(const std::vector<double>&, int k) {
    return veltrane::special::exp(0.5 * k * 0x1.62e42fefa39efp-1 + G(1.0 + 0.5 * k));
}
double InvGamma(const std::vector<double>& p, int k) { return veltrane::special::exp(G(p[0] - k) - G(p[0])); }
double StudentT(const std::vector<double>& p, int k) {
    if (k % 2) return 0.0;
    const double df = p[0];
    return veltrane::special::exp(0.5 * k * veltrane::special::log(df) + G(0.5 * (k + 1)) + G(0.5 * (df - k)) - G(0.5) -
                                  G(0.5 * df));
}

TEST(LawRules, IntegrateTheirMomentsExactly) {
    const MomentCase cases[] = {
        {VELTRANE_LAW_WEIBULL_MIN, {1.5, 0, 1}, 10, Weibull},
        {VELTRANE_LAW_WEIBULL_MIN, {0.75, 0, 1}, 6, Weibull},
        {VELTRANE_LAW_LAPLACE, {0, 1}, 8, Laplace},
        {VELTRANE_LAW_HALFNORM, {0, 1}, 12, HalfNorm},
        {VELTRANE_LAW_RAYLEIGH, {0, 1}, 12, Rayleigh},
        {VELTRANE_LAW_INVGAMMA, {30.5, 0, 1}, 15, InvGamma},
        {VELTRANE_LAW_T, {30, 0, 1}, 15, StudentT},
    };
    for (const MomentCase& c : cases) {
        std::vector<char> work(veltrane_law_workspace_size(c.n));
        std::vector<double> x(c.n), w(c.n);
        ASSERT_EQ(veltrane_law_rule(c.law, c.n, c.p.data(), x.data(), w.data(), work.data(), work.size(), nullptr),
                  VELTRANE_OK);
        for (int k = 0; k <= static_cast<int>(2 * c.n - 1); ++k) {
            double sum = 0.0, abs_sum = 0.0;
            for (std::size_t i = 0; i < c.n; ++i) {
                const double t = w[i] * std::pow(x[i], k);
                sum += t;
                abs_sum += std::fabs(t);
            }
            const double want = c.moment(c.p, k);
            EXPECT_LE(std::fabs(sum - want), 1e-12 * abs_sum) << veltrane_law_table(c.law)->name << " k " << k;
        }
    }
}

}  // namespace

namespace {

// The classical laws through the discretized path come out within the
// same bounds as the named laws of their classical rules (veltrane_rules.h):
// beta(a, b) against jacobi(n, a - 1, b - 1), gamma(a) against
// laguerre(n, a - 1), norm against hermite(n, 0) scaled by sqrt(2).
TEST(LawRules, ClassicalLawsThroughTheDiscretizationMatchTheirRules) {
    struct Case {
        int law;
        std::vector<double> p;
        std::size_t n;
    };
    const Case cases[] = {
        {VELTRANE_LAW_BETA, {0.5, 2.0, 0, 1}, 100},
        {VELTRANE_LAW_BETA, {3.0, 1.25, 0, 1}, 40},
        {VELTRANE_LAW_GAMMA, {0.5, 0, 1}, 100},
        {VELTRANE_LAW_GAMMA, {4.0, 0, 1}, 60},
        {VELTRANE_LAW_NORM, {0, 1}, 100},
    };
    for (const Case& c : cases) {
        const std::size_t n = c.n;
        std::vector<char> work(veltrane_law_workspace_size(n));
        veltrane::special::DD *a = nullptr, *b = nullptr;
        veltrane_law_report r;
        ASSERT_EQ(veltrane::laws::LawCoefficientsDD(c.law, n, c.p.data(), true, true, work.data(), work.size(), &a,
                                                    &b, &r),
                  VELTRANE_OK);
        std::vector<double> x(n), w(n), rx(n), rw(n);
        const std::size_t used = veltrane::laws::CoefficientBytes(n);
        ASSERT_EQ(veltrane::laws::RuleFromCoefficients(n, a, b, x.data(), w.data(), work.data() + used,
                                                       work.size() - used),
                  VELTRANE_OK);
        double scale = 1.0;
        if (c.law == VELTRANE_LAW_BETA) {
            ASSERT_EQ(veltrane_jacobi(n, c.p[0] - 1.0, c.p[1] - 1.0, rx.data(), rw.data()), VELTRANE_OK);
        } else if (c.law == VELTRANE_LAW_GAMMA) {
            ASSERT_EQ(veltrane_laguerre(n, c.p[0] - 1.0, rx.data(), rw.data()), VELTRANE_OK);
        } else {
            ASSERT_EQ(veltrane_hermite(n, 0.0, rx.data(), rw.data()), VELTRANE_OK);
            scale = 0x1.6a09e667f3bcdp+0;  // sqrt 2, to within half an ulp
        }
        double node = 0.0, weight = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            // Both sides rounded: the classical rule's own error and sqrt 2's
            // half ulp are inside the bound.
            node = std::fmax(node, UlpsOff(x[i], DD{rx[i] * scale, 0.0}));
            if (std::fabs(rw[i]) >= 0x1p-1022) weight = std::fmax(weight, UlpsOff(w[i], DD{rw[i], 0.0}));
        }
        EXPECT_LE(node, kNodeUlps) << veltrane_law_table(c.law)->name << " n " << n;
        EXPECT_LE(weight, kWeightUlpsPerNode * static_cast<double>(n)) << veltrane_law_table(c.law)->name;
    }
}

}  // namespace
