// The multivariate normal of a singular covariance: the rank found by the
// pivoted factor on each side of its tolerance, the moments of the grid of
// r standard normals widened to d values, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "veltrane_grids.hpp"

namespace {

// The rank tolerance of veltrane_grids.h: d * DBL_EPSILON * max_j cov_jj.
double Tolerance(const std::vector<double>& cov, std::size_t d) {
    double top = 0.0;
    for (std::size_t j = 0; j < d; ++j) top = std::max(top, cov[j * d + j]);
    return static_cast<double>(d) * DBL_EPSILON * top;
}

struct Singular {
    const char* what;
    std::vector<double> mean;
    std::vector<double> cov;
    std::size_t rank;
    bool definite;  // accepted without allow_singular as well
};

const double kTol2 = 2.0 * DBL_EPSILON;  // the tolerance of diag(1, t)

const Singular kSingular[] = {
    {"rank 1 in 2-D", {1.0, -2.0}, {1.0, 2.0, 2.0, 4.0}, 1, false},
    {"rank 2 in 3-D", {0.5, 3.0, -1.0}, {1.0, 1.0, 2.0, 1.0, 2.0, 1.0, 2.0, 1.0, 5.0}, 2, false},
    {"zero row and column", {1.0, 7.0, -3.0}, {2.0, 0.0, 0.5, 0.0, 0.0, 0.0, 0.5, 0.0, 1.0}, 2, false},
    {"all zero", {4.0, -1.0}, {0.0, 0.0, 0.0, 0.0}, 0, false},
    {"full rank", {1.0, -2.0, 0.5}, {4.0, 1.2, -0.6, 1.2, 2.0, 0.3, -0.6, 0.3, 1.0}, 3, true},
    {"pivot at the tolerance", {0.0, 1.0}, {1.0, 0.0, 0.0, kTol2}, 1, true},
    {"pivot just above it", {0.0, 1.0}, {1.0, 0.0, 0.0, std::nextafter(kTol2, 1.0)}, 2, true},
    {"pivot of 1e-15, well above", {0.0, 1.0}, {1.0, 0.5e-7, 0.5e-7, 1e-15 + 0.25e-14}, 2, true},
    {"negative pivot within it", {0.0, 1.0}, {1.0, 0.0, 0.0, -kTol2}, 1, false},
};

TEST(MvNormSingular, RankAndFactor) {
    for (const Singular& c : kSingular) {
        const std::size_t d = c.mean.size();
        std::vector<double> factor(d * d, -7.0);
        std::size_t r = 99;
        ASSERT_EQ(veltrane_xgrid_mvnorm_singular(d, c.mean.data(), c.cov.data(), factor.data(), &r, 0, nullptr),
                  VELTRANE_OK)
            << c.what;
        EXPECT_EQ(r, c.rank) << c.what;
        // L L^T reproduces cov up to the dropped part (each entry within the
        // tolerance) and rounding; columns r and beyond are zero.
        const double tol = Tolerance(c.cov, d);
        for (std::size_t i = 0; i < d; ++i) {
            for (std::size_t k = r; k < d; ++k) EXPECT_EQ(factor[i * d + k], 0.0) << c.what;
            for (std::size_t j = 0; j < d; ++j) {
                long double s = 0.0L;
                for (std::size_t k = 0; k < d; ++k) s += static_cast<long double>(factor[i * d + k]) * factor[j * d + k];
                EXPECT_LE(std::fabs(static_cast<double>(s) - c.cov[i * d + j]), tol * (1.0 + 8.0 / static_cast<double>(d)))
                    << c.what << " " << i << j;
            }
        }
    }
}

TEST(MvNormSingular, MomentsOfTheWidenedGrid) {
    // Level 2 (and 2 nodes per dimension) is exact to degree 3 in z, so
    // E[X] = mean and Cov[X] = L L^T = cov within the tolerance, and the
    // third central moments vanish.
    for (const Singular& c : kSingular) {
        const std::size_t d = c.mean.size();
        const double tol = Tolerance(c.cov, d), near = tol + 1e-14;
        for (const veltrane::Grid& g :
             {veltrane::mvnorm_smolyak(c.mean, c.cov, 2, true), veltrane::mvnorm_product(c.mean, c.cov, 2, true)}) {
            ASSERT_EQ(g.dimension, d) << c.what;
            ASSERT_EQ(g.nodes.size(), g.size() * d) << c.what;
            for (std::size_t j = 0; j < d; ++j) {
                EXPECT_NEAR(veltrane::expect(g, [j](const double* x) { return x[j]; }), c.mean[j],
                            1e-14 * (1.0 + std::fabs(c.mean[j])))
                    << c.what << " " << j;
                for (std::size_t k = 0; k < d; ++k) {
                    const double v = veltrane::expect(
                        g, [&, j, k](const double* x) { return (x[j] - c.mean[j]) * (x[k] - c.mean[k]); });
                    EXPECT_NEAR(v, c.cov[j * d + k], near) << c.what << " " << j << k;
                    const double t = veltrane::expect(g, [&, j, k](const double* x) {
                        return (x[j] - c.mean[j]) * (x[k] - c.mean[k]) * (x[0] - c.mean[0]);
                    });
                    EXPECT_NEAR(t, 0.0, 1e-13) << c.what << " " << j << k;
                }
            }
        }
    }
}

TEST(MvNormSingular, RowsOnTheSupport) {
    // Rank 1, cov = v v^T with v = (1, 2): every row is mean + t v.
    const veltrane::Grid g = veltrane::mvnorm_smolyak({1.0, -2.0}, {1.0, 2.0, 2.0, 4.0}, 4, true);
    ASSERT_EQ(g.size(), 4u);  // the 1-D rule of 4 nodes
    for (std::size_t i = 0; i < g.size(); ++i) EXPECT_NEAR(g.row(i)[1] + 2.0, 2.0 * (g.row(i)[0] - 1.0), 4e-15) << i;
}

TEST(MvNormSingular, WithoutTheOptionTheRefusalStays) {
    for (const Singular& c : kSingular) {
        if (c.definite) {
            EXPECT_NO_THROW(veltrane::mvnorm_smolyak(c.mean, c.cov, 2)) << c.what;
            continue;
        }
        try {
            veltrane::mvnorm_smolyak(c.mean, c.cov, 2);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const veltrane::invalid_argument& e) {
            EXPECT_EQ(e.status(), VELTRANE_ENOTPOSDEF) << c.what;
        }
    }
}

TEST(MvNormSingular, Refusals) {
    struct Case {
        const char* what;
        std::vector<double> cov;
        int status;
    };
    const Case cases[] = {
        {"negative pivot just beyond the tolerance", {1.0, 0.0, 0.0, -std::nextafter(kTol2, 1.0)},
         VELTRANE_ENOTPOSDEF},
        {"indefinite", {1.0, 2.0, 2.0, 1.0}, VELTRANE_ENOTPOSDEF},
        {"zero diagonal, nonzero off it", {0.0, 1.0, 1.0, 0.0}, VELTRANE_ENOTPOSDEF},
        {"negative variance", {-1.0, 0.0, 0.0, -2.0}, VELTRANE_ENOTPOSDEF},
        {"not symmetric", {1.0, 2.0, 2.0000000000000004, 4.0}, VELTRANE_ENOTSYMMETRIC},
        {"not finite", {1.0, 0.0, 0.0, INFINITY}, VELTRANE_ENOTSYMMETRIC},
    };
    const double mean[2] = {1.0, 2.0};
    for (const Case& c : cases) {
        std::vector<double> factor(4, -7.0), nodes = {0.5, -1.0, 2.0, 9.0, 9.0, 9.0};
        std::size_t r = 99;
        EXPECT_EQ(veltrane_xgrid_mvnorm_singular(2, mean, c.cov.data(), factor.data(), &r, 3, nodes.data()), c.status)
            << c.what;
        EXPECT_EQ(factor, std::vector<double>(4, -7.0)) << c.what;
        EXPECT_EQ(r, 99u) << c.what;
        EXPECT_EQ(nodes, (std::vector<double>{0.5, -1.0, 2.0, 9.0, 9.0, 9.0})) << c.what;
    }
    const double cov[4] = {1.0, 2.0, 2.0, 4.0}, bad_mean[2] = {NAN, 0.0};
    double factor[4];
    std::size_t r = 0;
    EXPECT_EQ(veltrane_xgrid_mvnorm_singular(2, bad_mean, cov, factor, &r, 0, nullptr), VELTRANE_EBADLAW);
    EXPECT_EQ(veltrane_xgrid_mvnorm_singular(0, mean, cov, factor, &r, 0, nullptr), VELTRANE_EBADDIMENSION);
    EXPECT_EQ(veltrane_xgrid_mvnorm_singular(2, mean, cov, factor, nullptr, 0, nullptr), VELTRANE_ENULL);
    EXPECT_EQ(veltrane_xgrid_mvnorm_singular(2, mean, cov, factor, &r, 1, nullptr), VELTRANE_ENULL);
}

TEST(MvNormSingular, RowsWidenInPlace) {
    // Rank 1 in 3-D, cov = v v^T, v = (1, -2, 3): z widens to mean + v z,
    // the rows read before they are overwritten. The pivot is the largest
    // diagonal, 9, so L = v (sign of the pivot column positive: +3).
    const double mean[3] = {1.0, 0.0, -1.0}, cov[9] = {1.0, -2.0, 3.0, -2.0, 4.0, -6.0, 3.0, -6.0, 9.0};
    std::vector<double> nodes = {0.5, -1.0, 2.0, 9.0, 9.0, 9.0, 9.0, 9.0, 9.0};
    double factor[9];
    std::size_t r = 0;
    ASSERT_EQ(veltrane_xgrid_mvnorm_singular(3, mean, cov, factor, &r, 3, nodes.data()), VELTRANE_OK);
    ASSERT_EQ(r, 1u);
    const std::vector<double> expected = {1.5, -1.0, 0.5, 0.0, 2.0, -4.0, 3.0, -4.0, 5.0};
    EXPECT_EQ(nodes, expected);
}

}  // namespace
