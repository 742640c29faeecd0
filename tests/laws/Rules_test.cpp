// The named laws against their 40-digit references (lawhosts' tables:
// tests/data/ref_law_coefficients.txt and ref_laws.txt, exact moments and
// the Chebyshev algorithm in mpmath), and the exactness of their rules on
// the moments they have in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SPECIAL/Special.h"
#include "laws/LawReference.h"
#include "veltrane_laws.h"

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

int LawOf(const std::string& name) {
    int law = 0;
    EXPECT_EQ(veltrane_law_find(name.c_str(), &law), VELTRANE_OK) << name;
    return law;
}

std::string Describe(const veltrane_test::LawEntry& e) {
    std::string s = e.name + "(";
    for (double p : e.parameters) s += std::to_string(p) + " ";
    return s + ") n " + std::to_string(e.n);
}

class LawReferences : public ::testing::TestWithParam<const char*> {};

// Coefficients to double-double: every alpha_k and beta_k of the table
// within 2^-8 units of 2^-53 (relative; alpha against its scale
// |alpha_k| + sqrt(beta_k) + sqrt(beta_{k+1})), far inside what the rules
// need and beyond what a fault in the panels, maps or densities leaves.
TEST_P(LawReferences, CoefficientsMatch) {
    const auto entries = veltrane_test::ReadLawFile(std::string(VELTRANE_TEST_DATA_DIR) + "/ref_law_coefficients.txt");
    int seen = 0;
    for (const auto& e : entries) {
        if (e.name != GetParam()) continue;
        ++seen;
        const int law = LawOf(e.name);
        const std::size_t n = e.n;
        std::vector<char> work(veltrane_law_workspace_size(n));
        std::vector<double> a(n), b(n), al(n), bl(n);
        ASSERT_EQ(veltrane_law_coefficients(law, n, e.parameters.data(), a.data(), b.data(), al.data(), bl.data(),
                                            work.data(), work.size(), nullptr),
                  VELTRANE_OK)
            << Describe(e);
        double worst = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            double scale = std::fabs(e.first[k].hi) + (k > 0 ? std::sqrt(e.second[k].hi) : 0.0);
            if (k + 1 < n) scale += std::sqrt(e.second[k + 1].hi);
            const DD da = veltrane::special::Sub(DD{a[k], al[k]}, e.first[k]);
            const DD db = veltrane::special::Sub(DD{b[k], bl[k]}, e.second[k]);
            worst = std::fmax(worst, std::fabs(da.hi) / scale * 0x1p53);
            worst = std::fmax(worst, std::fabs(db.hi) / e.second[k].hi * 0x1p53);
        }
        EXPECT_LT(worst, 0x1p-8) << Describe(e);
    }
    EXPECT_GT(seen, 0);
}

// Rules: the targets above for every rule of the table.
TEST_P(LawReferences, RulesWithinTargets) {
    const auto entries = veltrane_test::ReadLawFile(std::string(VELTRANE_TEST_DATA_DIR) + "/ref_laws.txt");
    int seen = 0;
    for (const auto& e : entries) {
        if (e.name != GetParam()) continue;
        ++seen;
        const int law = LawOf(e.name);
        const std::size_t n = e.n;
        std::vector<char> work(veltrane_law_workspace_size(n));
        std::vector<double> x(n), w(n);
        ASSERT_EQ(veltrane_law_rule(law, n, e.parameters.data(), x.data(), w.data(), work.data(), work.size(), nullptr),
                  VELTRANE_OK)
            << Describe(e);
        double node = 0.0, weight = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            node = std::fmax(node, UlpsOff(x[i], e.first[i]));
            if (std::fabs(e.second[i].hi) >= 0x1p-1022) weight = std::fmax(weight, UlpsOff(w[i], e.second[i]));
        }
        EXPECT_LE(node, kNodeUlps) << Describe(e);
        EXPECT_LE(weight, kWeightUlpsPerNode * static_cast<double>(n)) << Describe(e);
        RecordProperty(Describe(e), std::to_string(node) + " " + std::to_string(weight));
    }
    EXPECT_GT(seen, 0);
}

INSTANTIATE_TEST_SUITE_P(Laws, LawReferences,
                         ::testing::Values("truncnorm", "lognorm", "t", "logistic", "weibull_min", "laplace",
                                           "gumbel_r", "invgamma", "truncexpon", "truncgamma", "truncbeta",
                                           "halfnorm", "rayleigh"));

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
