// Exactness of the sparse grids on monomials, against the laws' moments.
//
// A Smolyak grid of level L integrates every monomial Y^m of total degree
// |m| <= 2L - 1 exactly (in the standard variables Y_k, X = Y here since
// loc = 0 and scale = 1). The reference is the product of the marginal
// moments, each from its closed form, a product of rationals evaluated in
// long double (relative error below 2^-60 for these degrees):
//   beta(a, b)   E[Y^p] = prod_{j<p} (a + j)/(a + b + j)
//   gamma(a)     E[Y^p] = prod_{j<p} (a + j)
//   chi2(df)     2^p prod_{j<p} (df/2 + j)
//   norm         (p - 1)!! for even p, 0 for odd p
//   uniform      1/(p + 1)
//   expon        p!
// Rounding enters through the nodes (a few ulps each, times p in Y^p) and
// the sum, whose weights have both signs: the bound is stated once, in
// units of the condition sum_i |w_i| |Y(x_i)^m|. The monomial y_1^(2L) is
// outside the degree and must miss by far more than that bound, or the
// test could not fail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "grids/Monomials.h"
#include "veltrane_grids.hpp"

namespace {

using veltrane::law::beta;
using veltrane::law::chi2;
using veltrane::law::expon;
using veltrane::law::gamma;
using veltrane::law::norm;
using veltrane::law::uniform;

using veltrane_test::Moment;

using veltrane_test::Monomials;

struct Error {
    double error;  // |Q - E|
    double bound;  // the rounding bound
};

Error Integrate(const veltrane::Grid& g, const std::vector<veltrane_law>& laws, const std::vector<int>& m) {
    const std::size_t d = laws.size();
    long double exact = 1.0L;
    int degree = 0;
    for (std::size_t k = 0; k < d; ++k) {
        exact *= Moment(laws[k], m[k]);
        degree += m[k];
    }
    long double q = 0.0L, condition = 0.0L;
    for (std::size_t i = 0; i < g.size(); ++i) {
        long double v = 1.0L;
        for (std::size_t k = 0; k < d; ++k) v *= std::pow(static_cast<long double>(g.row(i)[k]), m[k]);
        q += g.weights[i] * v;
        condition += std::fabs(g.weights[i] * v);
    }
    // The bound: 4 (degree + 2) ulps of double on the condition.
    const double bound = 4.0 * (degree + 2) * 0x1p-52 * static_cast<double>(condition);
    return {static_cast<double>(std::fabs(q - exact)), bound};
}

struct Case {
    std::vector<veltrane_law> laws;
    std::size_t level;
};

// Mixed marginals: the Beta law of exponents 0.5 and 30 (a = 1.5, b = 31),
// Gamma of shape 0.7, the normal, and the other laws in turn.
const std::vector<veltrane_law> kMixed = {beta(1.5, 31.0), gamma(0.7), norm(), uniform(), chi2(3.0),
                                          beta(3.0, 3.0),  expon(),    norm(), gamma(0.7)};

std::vector<veltrane_law> First(std::size_t d) { return std::vector<veltrane_law>(kMixed.begin(), kMixed.begin() + static_cast<std::ptrdiff_t>(d)); }

TEST(Exactness, MonomialsUpToDegree2LMinus1) {
    const Case cases[] = {{First(2), 2}, {First(2), 5}, {First(3), 3}, {First(3), 4},
                          {First(5), 3}, {First(5), 4}, {First(8), 2}, {First(8), 3}};
    for (const Case& c : cases) {
        const std::size_t d = c.laws.size();
        const veltrane::Grid g = veltrane::smolyak(c.laws, c.level);
        std::vector<std::vector<int>> monomials;
        std::vector<int> m(d, 0);
        Monomials(d, 2 * static_cast<int>(c.level) - 1, m, 0, monomials);
        double worst = 0.0;
        for (const auto& mono : monomials) {
            const Error e = Integrate(g, c.laws, mono);
            worst = std::fmax(worst, e.error / e.bound);
            if (!(e.error <= e.bound)) {
                std::string s;
                for (int p : mono) s += std::to_string(p) + " ";
                ADD_FAILURE() << "d " << d << " L " << c.level << " exponents " << s << "error " << e.error
                              << " bound " << e.bound;
                break;
            }
        }
        // Outside the degree: Y_1^(2L) is integrated by the rule of L nodes.
        std::vector<int> out(d, 0);
        out[0] = 2 * static_cast<int>(c.level);
        const Error e = Integrate(g, c.laws, out);
        EXPECT_GT(e.error, 1e6 * e.bound) << "d " << d << " L " << c.level;
        std::printf("exactness d %zu L %zu: %zu nodes, %zu monomials, worst error/bound %.3g, y1^%zu error/bound %.3g\n", d, c.level, g.size(), monomials.size(), worst, 2 * c.level, e.error / e.bound);
    }
}

TEST(Exactness, AnisotropicLevels) {
    // Levels (4, 2, 3): T^m is exact when sum_k floor(m_k/2)/(L_k - 1) <= 1,
    // so Y_1^7, Y_2^3, Y_3^5 and Y_1^3 Y_3^2 ... are; Y_2^4 is not.
    const std::vector<veltrane_law> laws = First(3);
    const veltrane::Grid g = veltrane::smolyak(laws, {4, 2, 3});
    std::vector<std::vector<int>> all;
    std::vector<int> m(3, 0);
    Monomials(3, 7, m, 0, all);
    const int level[3] = {4, 2, 3};
    int exact = 0;
    for (const auto& mono : all) {
        // floor(m_k/2)/(L_k - 1) summed, in units of lcm(3, 1, 2) = 6.
        int used = 0;
        for (std::size_t k = 0; k < 3; ++k) used += (mono[k] / 2) * (6 / (level[k] - 1));
        if (used > 6) continue;
        ++exact;
        const Error e = Integrate(g, laws, mono);
        EXPECT_LE(e.error, e.bound) << mono[0] << " " << mono[1] << " " << mono[2];
    }
    EXPECT_GT(exact, 30);
    const Error miss = Integrate(g, laws, {0, 4, 0});
    EXPECT_GT(miss.error, 1e6 * miss.bound);
    // A dimension at level 1 is held at its one-node rule: the grid is the
    // other dimension's rule times the mean.
    const veltrane::Grid held = veltrane::smolyak({gamma(0.7), norm(1.0, 2.0)}, {5, 1});
    ASSERT_EQ(held.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(held.row(i)[1], 1.0);
}

TEST(Exactness, ProductRulesPerDimension) {
    // A product of n_k nodes is exact for degrees up to 2 n_k - 1 in each
    // dimension at once (total degree far beyond a sparse grid's).
    const std::vector<veltrane_law> laws = First(3);
    const std::vector<std::size_t> n = {3, 2, 4};
    const veltrane::Grid g = veltrane::product(laws, n);
    EXPECT_EQ(g.size(), 24u);
    const Error e = Integrate(g, laws, {5, 3, 7});
    EXPECT_LE(e.error, e.bound);
    const Error miss = Integrate(g, laws, {6, 0, 0});
    EXPECT_GT(miss.error, 1e6 * miss.bound);
}

TEST(Exactness, LocAndScale) {
    // E[X] = loc + scale E[Y] and Var X = scale^2 Var Y on a level-2 grid.
    const std::vector<veltrane_law> laws = {beta(2.0, 5.0, -1.0, 4.0), gamma(0.7, 3.0, 0.5), norm(2.0, 3.0),
                                            uniform(-2.0, 4.0), chi2(3.0, 1.0, 2.0), expon(0.5, 2.0)};
    const double mean[] = {-1.0 + 4.0 * 2.0 / 7.0, 3.0 + 0.35, 2.0, 0.0, 1.0 + 6.0, 0.5 + 2.0};
    const double var[] = {16.0 * 10.0 / (49.0 * 8.0), 0.25 * 0.7, 9.0, 16.0 / 12.0, 4.0 * 6.0, 4.0};
    const veltrane::Grid g = veltrane::smolyak(laws, 2);
    for (std::size_t k = 0; k < laws.size(); ++k) {
        const double m1 = veltrane::expect(g, [k](const double* x) { return x[k]; });
        const double m2 = veltrane::expect(g, [k, &mean](const double* x) { return (x[k] - mean[k]) * (x[k] - mean[k]); });
        EXPECT_NEAR(m1, mean[k], 1e-13 * (1.0 + std::fabs(mean[k]))) << k;
        EXPECT_NEAR(m2, var[k], 1e-13 * var[k] * 10) << k;
    }
}

}  // namespace
