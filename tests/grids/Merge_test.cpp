// Merging of equal nodes: the laws that are symmetric share the centre node
// of their odd rules, and the grid holds each node once, in ascending
// lexicographic order, its weight the sum of its term weights in the
// documented order, no weight exactly 0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/ulps.h"
#include "veltrane_grids.hpp"

namespace {

using veltrane_test::Bits;

bool RowLess(const veltrane::Grid& g, std::size_t a, std::size_t b) {
    for (std::size_t k = 0; k < g.dimension; ++k)
        if (g.row(a)[k] != g.row(b)[k]) return g.row(a)[k] < g.row(b)[k];
    return false;
}

TEST(Merge, SymmetricLawsShareTheCentre) {
    // Each law symmetric about its centre c: the node with every coordinate
    // at its centre appears once.
    const std::vector<veltrane_law> laws = {veltrane::law::norm(1.0, 2.0), veltrane::law::uniform(-1.0, 2.0),
                                            veltrane::law::beta(2.5, 2.5), veltrane::law::norm()};
    const double centre[] = {1.0, 0.0, 0.5, 0.0};
    for (std::size_t level : {2u, 3u, 4u, 5u}) {
        const veltrane::Grid g = veltrane::smolyak(laws, level);
        std::size_t centres = 0;
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (i > 0) {
                EXPECT_TRUE(RowLess(g, i - 1, i)) << "rows " << i - 1 << ", " << i << " at L " << level;
            }
            EXPECT_NE(g.weights[i], 0.0);
            centres += std::memcmp(g.row(i), centre, sizeof centre) == 0;
        }
        EXPECT_EQ(centres, 1u) << "L " << level;
    }
}

TEST(Merge, CentreWeightIsTheSumInTermOrder) {
    // d = 2, L = 3, normal laws: the terms with c != 0 are, in order,
    //   (1,2) c = -1, (1,3) +1, (2,1) -1, (2,2) +1, (3,1) +1;
    // the centre (0, 0) is in (1,3) (w1 * w3m), (3,1) (w3m * w1), and (1,1)
    // would be but its coefficient is 0 (|i| = 2 < L + d - 1 - (d - 1)).
    // Term weights (w_1 w_2) c, added one by one in that order.
    std::vector<double> x1(1), w1(1), x3(3), w3(3);
    ASSERT_EQ(veltrane_hermite(1, 0.0, x1.data(), w1.data()), VELTRANE_OK);
    ASSERT_EQ(veltrane_hermite(3, 0.0, x3.data(), w3.data()), VELTRANE_OK);
    ASSERT_EQ(x3[1], 0.0);
    const double want = (w1[0] * w3[1]) * 1.0 + (w3[1] * w1[0]) * 1.0;
    const veltrane::Grid g = veltrane::smolyak(std::vector<veltrane_law>(2, veltrane::law::norm()), 3);
    ASSERT_EQ(g.size(), 13u);
    const std::size_t centre = 6;  // the middle row of 13 ascending rows
    EXPECT_EQ(g.row(centre)[0], 0.0);
    EXPECT_EQ(g.row(centre)[1], 0.0);
    EXPECT_EQ(Bits(g.weights[centre]), Bits(want));
}

TEST(Merge, PackedAndRowKeysAgree) {
    // Level 2 of d normal laws: 3 distinct values per dimension (0, +-1),
    // so the ids pack into one key for d = 40 (3^40 < 2^64) and are compared
    // row by row for d = 41. Either way: the centre once, with the weight
    // -(d - 1) of the term (1, ..., 1), and the 2d nodes (.., +-1, ..) of
    // weight 1/2, in ascending order, 2d + 1 rows.
    for (std::size_t d : {40u, 41u}) {
        const veltrane::Grid g = veltrane::smolyak(std::vector<veltrane_law>(d, veltrane::law::norm()), 2);
        ASSERT_EQ(g.size(), 2 * d + 1) << d;
        const std::size_t centre = d;
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (i > 0) {
                EXPECT_TRUE(RowLess(g, i - 1, i)) << d << " row " << i;
            }
            EXPECT_EQ(g.weights[i], i == centre ? 1.0 - static_cast<double>(d) : 0.5) << d << " row " << i;
        }
        for (std::size_t k = 0; k < d; ++k) EXPECT_EQ(g.row(centre)[k], 0.0);
    }
}

TEST(Merge, ZeroWeightsDropped) {
    // The product of two 200-node Laguerre rules: the products of the
    // smallest weights (below 1e-300 each) underflow to 0, and those nodes
    // go; every other node stays, in tensor order.
    std::vector<double> x(200), w(200);
    ASSERT_EQ(veltrane_laguerre(200, 0.0, x.data(), w.data()), VELTRANE_OK);
    std::size_t kept = 0;
    for (double a : w)
        for (double b : w) kept += (a * b != 0.0);
    ASSERT_LT(kept, 40000u);
    const veltrane::Grid g = veltrane::product({veltrane::law::expon(), veltrane::law::expon()}, {200, 200});
    EXPECT_EQ(g.size(), kept);
    for (std::size_t i = 0; i < g.size(); ++i) {
        EXPECT_NE(g.weights[i], 0.0);
        if (i > 0) {
            EXPECT_TRUE(RowLess(g, i - 1, i));
        }
    }
}

TEST(Merge, DecidedOnTheValuesReturned) {
    // Nodes distinct in T that round to one X: T near -1 or 1 in 0.5 + 0.5 T
    // (Beta(1e-15, 1e-15) has nodes within 1e-16 of the ends), nodes below
    // 1e-300 shifted by loc = 2, a loc that swamps scale * Y. Rows are still
    // strictly ascending: no two equal, so every equal pair was merged.
    using veltrane::law::beta;
    using veltrane::law::expon;
    using veltrane::law::norm;
    using veltrane::law::uniform;
    struct Case {
        std::vector<veltrane_law> laws;
        std::vector<std::size_t> levels;
        int kind;
    };
    const std::vector<Case> cases = {
        {{beta(1e-15, 1e-15), beta(100, 7.25)}, {9, 9}, VELTRANE_XGRID_SMOLYAK},
        {{beta(1, 1e300, 2), expon()}, {2, 1}, VELTRANE_XGRID_PRODUCT},
        {{expon(), beta(1, 1e300, 2), norm()}, {2, 2, 3}, VELTRANE_XGRID_PRODUCT},
        {{uniform(1e16, 1), norm()}, {4, 4}, VELTRANE_XGRID_SMOLYAK},
        {{uniform(1e16, 1), norm(), uniform(1e16, 1)}, {3, 2, 4}, VELTRANE_XGRID_PRODUCT},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const veltrane::Grid g = cases[c].kind == VELTRANE_XGRID_SMOLYAK ? veltrane::smolyak(cases[c].laws, cases[c].levels)
                                                                       : veltrane::product(cases[c].laws, cases[c].levels);
        double sum = 0.0;
        for (std::size_t i = 0; i < g.size(); ++i) {
            sum += g.weights[i];
            EXPECT_NE(g.weights[i], 0.0) << "case " << c << " row " << i;
            if (i > 0) {
                EXPECT_TRUE(RowLess(g, i - 1, i)) << "case " << c << " rows " << i - 1 << ", " << i;
            }
        }
        EXPECT_NEAR(sum, 1.0, 1e-14) << "case " << c;
    }
    // The product's merged node: its weight is the sum of the two term
    // weights in tensor order.
    std::vector<double> x(2), w(2);
    ASSERT_EQ(veltrane_jacobi(2, 0.0, 1e300 - 1.0, x.data(), w.data()), VELTRANE_OK);
    const veltrane::Grid g = veltrane::product({beta(1, 1e300, 2), expon()}, {2, 1});
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g.row(0)[0], 2.0);
    EXPECT_EQ(Bits(g.weights[0]), Bits(w[0] * 1.0 + w[1] * 1.0));
}

}  // namespace
