// Nested sparse grids (VELTRANE_XGRID_SMOLYAK_NESTED).
//
// Exactness: a monomial Y^m is integrated exactly when the levels
// lambda_k(m_k) (the lowest level of dimension k whose rule has degree at
// least m_k) form an index of the grid, sum_k (lambda_k - 1) <= L - 1 for
// the isotropic grid; for laws whose level l has degree >= 2l - 1 that
// holds for every total degree up to 2L - 1. The reference is the product
// of the marginal moments from their closed forms in long double, the
// bound 4 (degree + 2) ulps of sum |w| |Y^m| as for the Gauss grids.
// Nestedness: every row of level L - 1 is a row of level L, bit for bit.
// Counts: the rows of a grid whose nodes are all distinct in X are the
// nodes whose first-appearance levels form an index, sum over j in I of
// prod_k (n_k(j_k) - n_k(j_k - 1)), counted here by a plain walk of I.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "grids/Monomials.h"
#include "veltrane_grids.hpp"

namespace {

using veltrane::law::beta;
using veltrane::law::gamma;
using veltrane::law::norm;
using veltrane::law::uniform;

veltrane::Grid Nested(const std::vector<veltrane_law>& laws, std::size_t level) {
    return veltrane::smolyak_nested(laws, level);
}

using veltrane_test::Moment;

// Counts and degrees of each law's sequence by level (level 0: none).
bool GammaType(const veltrane_law& law) {
    return law.kind == VELTRANE_LAW_GAMMA || law.kind == VELTRANE_LAW_EXPON || law.kind == VELTRANE_LAW_CHI2;
}

std::vector<int> Counts(const veltrane_law& law) {
    if (law.kind == VELTRANE_LAW_NORM) return {0, 1, 3, 9, 19, 35};
    if (GammaType(law)) return {0, 1, 4, 6, 8, 10, 12, 14, 16};
    std::vector<int> c = {0};
    for (int l = 1; l <= 8; ++l) c.push_back((1 << l) - 1);
    return c;
}
std::vector<int> Degrees(const veltrane_law& law) {
    if (law.kind == VELTRANE_LAW_NORM) return {-1, 1, 5, 15, 29, 51};
    if (GammaType(law)) return {-1, 1, 3, 5, 7, 9, 11, 13, 15};
    const bool patterson = law.kind == VELTRANE_LAW_UNIFORM || (law.a == 1.0 && law.b == 1.0);
    std::vector<int> d = {-1};
    for (int l = 1; l <= 8; ++l)
        d.push_back(patterson ? (l == 1 ? 1 : 3 * (1 << (l - 1)) - 1) : (1 << l) - (law.a == law.b ? 1 : 2));
    return d;
}

int Lambda(const veltrane_law& law, int p) {
    const std::vector<int> d = Degrees(law);
    int l = 1;
    while (d[static_cast<std::size_t>(l)] < p) ++l;
    return l;
}

using veltrane_test::Monomials;

struct Case {
    std::vector<veltrane_law> laws;
    std::size_t level;
};

TEST(NestedGrid, ExactWhereTheLevelsOfTheDegreesFormAnIndex) {
    const Case cases[] = {
        {{norm(), uniform()}, 5},
        {{norm(), beta(2.0, 2.0), uniform()}, 4},
        {{beta(2.0, 5.0), norm(), beta(1.0, 1.0)}, 4},
        {{norm(), norm(), norm(), norm(), norm()}, 4},
        {{uniform(), beta(0.5, 1.5), norm(), beta(3.0, 3.0), norm()}, 3},
        {{gamma(0.7), norm(), veltrane::law::expon(), veltrane::law::chi2(3.0)}, 4},
    };
    for (const Case& c : cases) {
        const std::size_t d = c.laws.size();
        const veltrane::Grid g = Nested(c.laws, c.level);
        std::vector<std::vector<int>> monomials;
        std::vector<int> m(d, 0);
        Monomials(d, 2 * static_cast<int>(c.level) + 3, m, 0, monomials);
        std::size_t checked = 0, full_degree = 0;
        double worst = 0.0;
        for (const auto& mono : monomials) {
            int used = 0, degree = 0;
            for (std::size_t k = 0; k < d; ++k) {
                used += Lambda(c.laws[k], mono[k]) - 1;
                degree += mono[k];
            }
            if (used > static_cast<int>(c.level) - 1) continue;
            long double exact = 1.0L, q = 0.0L, condition = 0.0L;
            for (std::size_t k = 0; k < d; ++k) exact *= Moment(c.laws[k], mono[k]);
            for (std::size_t i = 0; i < g.size(); ++i) {
                long double v = 1.0L;
                for (std::size_t k = 0; k < d; ++k) v *= std::pow(static_cast<long double>(g.row(i)[k]), mono[k]);
                q += g.weights[i] * v;
                condition += std::fabs(g.weights[i] * v);
            }
            const long double bound = 4.0L * (degree + 2) * 0x1p-52L * condition;
            const long double error = std::fabs(q - exact);
            worst = std::fmax(worst, static_cast<double>(error / bound));
            ++checked;
            full_degree += degree <= 2 * static_cast<int>(c.level) - 1;
            if (!(error <= bound)) {
                std::string s;
                for (int p : mono) s += std::to_string(p) + " ";
                ADD_FAILURE() << "d " << d << " L " << c.level << " exponents " << s << "error "
                              << static_cast<double>(error) << " bound " << static_cast<double>(bound);
                break;
            }
        }
        EXPECT_GT(checked, 0u);
        std::printf("nested exactness d %zu L %zu: %zu rows, %zu monomials (%zu of degree <= 2L - 1), worst "
                    "error/bound %.3g\n",
                    d, c.level, g.size(), checked, full_degree, worst);
    }
    // Laws whose degrees are all >= 2l - 1: every total degree up to 2L - 1.
    for (int L = 1; L <= 4; ++L)
        for (const veltrane_law& law : {norm(), uniform(), beta(2.0, 2.0), gamma(0.7)})
            for (int p = 0; p <= 2 * L - 1; ++p) EXPECT_LE(Lambda(law, p), L);
}

TEST(NestedGrid, LevelContainsTheLevelBelow) {
    const std::vector<veltrane_law> sets[] = {
        {norm(1.0, 2.0), uniform(-1.0, 3.0), beta(2.0, 5.0, 0.5, 2.0)},
        {norm(), norm(), norm(), norm()},
        {beta(0.5, 0.5), beta(3.0, 1.5)},
    };
    for (const auto& laws : sets) {
        veltrane::Grid prev = Nested(laws, 1);
        for (std::size_t L = 2; L <= 5; ++L) {
            const veltrane::Grid cur = Nested(laws, L);
            const std::size_t d = laws.size();
            std::set<std::vector<std::uint64_t>> rows;
            for (std::size_t i = 0; i < cur.size(); ++i) {
                std::vector<std::uint64_t> r(d);
                std::memcpy(r.data(), cur.row(i), d * sizeof(double));
                rows.insert(r);
            }
            std::size_t missing = 0;
            for (std::size_t i = 0; i < prev.size(); ++i) {
                std::vector<std::uint64_t> r(d);
                std::memcpy(r.data(), prev.row(i), d * sizeof(double));
                missing += rows.count(r) == 0;
            }
            EXPECT_EQ(missing, 0u) << "d " << d << " L " << L;
            EXPECT_GT(cur.size(), prev.size());
            prev = cur;
        }
    }
}

// The distinct nodes of the index set, walked index by index.
std::size_t Walk(const std::vector<veltrane_law>& laws, std::size_t k, int budget) {
    if (k == laws.size()) return 1;
    const std::vector<int> n = Counts(laws[k]);
    std::size_t total = 0;
    for (int j = 1; j - 1 <= budget && static_cast<std::size_t>(j) < n.size(); ++j)
        total += static_cast<std::size_t>(n[static_cast<std::size_t>(j)] - n[static_cast<std::size_t>(j) - 1]) *
                 Walk(laws, k + 1, budget - (j - 1));
    return total;
}

TEST(NestedGrid, CountsAreTheNestedNodes) {
    const Case cases[] = {
        {{norm(), norm()}, 5},
        {std::vector<veltrane_law>(10, norm()), 4},
        {std::vector<veltrane_law>(10, norm()), 5},
        {{uniform(), beta(2.0, 2.0), norm()}, 5},
        {{uniform(), beta(2.0, 2.0)}, 8},
        {{gamma(2.0), veltrane::law::expon(), norm()}, 5},
        {std::vector<veltrane_law>(5, uniform()), 5},
    };
    for (const Case& c : cases) {
        const veltrane::Grid g = Nested(c.laws, c.level);
        EXPECT_EQ(g.size(), Walk(c.laws, 0, static_cast<int>(c.level) - 1))
            << "d " << c.laws.size() << " L " << c.level;
        std::size_t bound = 0, work = 0;
        const std::vector<std::size_t> levels(c.laws.size(), c.level);
        ASSERT_EQ(veltrane_xgrid_size(c.laws.size(), c.laws.data(), levels.data(), VELTRANE_XGRID_SMOLYAK_NESTED,
                                      &bound, &work),
                  VELTRANE_OK);
        EXPECT_GE(bound, g.size());
        EXPECT_EQ(bound, g.size());  // no weight sums to 0 in these

    }
    // One law: its nested rule of the top level, ascending.
    const veltrane::Grid one = Nested({norm()}, 5);
    ASSERT_EQ(one.size(), 35u);
    for (std::size_t i = 1; i < one.size(); ++i) EXPECT_LT(one.row(i - 1)[0], one.row(i)[0]);
}

// A loc that swamps the normal's scale maps all its nodes to one X: rows
// equal in X are merged, and what is left is the other law's top rule (the
// coefficients of a column sum to 1 at the top level, 0 below).
TEST(NestedGrid, RowsEqualInXAreMerged) {
    const veltrane::Grid g = veltrane::smolyak_nested({norm(1e20, 1.0), uniform()}, 4);
    const veltrane::Grid top = veltrane::smolyak_nested({uniform()}, 4);
    ASSERT_EQ(g.size(), top.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < g.size(); ++i) {
        EXPECT_EQ(g.row(i)[0], 1e20);
        EXPECT_EQ(g.row(i)[1], top.row(i)[0]) << i;  // ascending, as the rule's
        EXPECT_NEAR(g.weights[i], top.weights[i], 1e-15) << i;
        sum += g.weights[i];
    }
    EXPECT_NEAR(sum, 1.0, 1e-14);
}

TEST(NestedGrid, Refusals) {
    std::size_t bound = 0, work = 0;
    const auto size = [&](const std::vector<veltrane_law>& laws, const std::vector<std::size_t>& levels, int kind) {
        return veltrane_xgrid_size(laws.size(), laws.data(), levels.data(), kind, &bound, &work);
    };
    EXPECT_EQ(size({norm(), uniform()}, {5, 8}, VELTRANE_XGRID_SMOLYAK_NESTED), VELTRANE_OK);
    EXPECT_EQ(size({norm(), uniform()}, {6, 8}, VELTRANE_XGRID_SMOLYAK_NESTED), VELTRANE_EBADLEVEL);
    EXPECT_EQ(size({norm(), uniform()}, {5, 9}, VELTRANE_XGRID_SMOLYAK_NESTED), VELTRANE_EBADLEVEL);
    EXPECT_EQ(size({norm(), gamma(2.0)}, {2, 8}, VELTRANE_XGRID_SMOLYAK_NESTED), VELTRANE_OK);
    EXPECT_EQ(size({norm(), gamma(2.0)}, {2, 9}, VELTRANE_XGRID_SMOLYAK_NESTED), VELTRANE_EBADLEVEL);
    EXPECT_EQ(size({norm()}, {2}, 4), VELTRANE_EBADKIND);
    // Past the limit, refused from the count by budget, in microseconds.
    EXPECT_EQ(size(std::vector<veltrane_law>(64, uniform()), std::vector<std::size_t>(64, 7),
                   VELTRANE_XGRID_SMOLYAK_NESTED),
              VELTRANE_ETOOLARGE);
    EXPECT_EQ(size(std::vector<veltrane_law>(64, uniform()), std::vector<std::size_t>(64, 6),
                   VELTRANE_XGRID_SMOLYAK_NESTED),
              VELTRANE_OK);
    ASSERT_EQ(size(std::vector<veltrane_law>(64, uniform()), std::vector<std::size_t>(64, 4),
                   VELTRANE_XGRID_SMOLYAK_NESTED),
              VELTRANE_OK);
    EXPECT_EQ(bound, Walk(std::vector<veltrane_law>(64, uniform()), 0, 3));  // the distinct nodes
}

}  // namespace
