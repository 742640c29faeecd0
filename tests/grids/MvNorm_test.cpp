// The multivariate normal: moments of N(mean, cov) on its grids, and the
// refusal of a covariance that is not symmetric or not positive definite.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "veltrane_grids.hpp"

namespace {

const std::vector<double> kMean = {1.0, -2.0, 0.5};
const std::vector<double> kCov = {4.0, 1.2, -0.6,  //
                                  1.2, 2.0, 0.3,   //
                                  -0.6, 0.3, 1.0};

TEST(MvNorm, MomentsUpToTheDegree) {
    // Level 2 is exact to degree 3 in Z, so in X: E[X] = mean, the
    // covariance, and the third central moments 0; the product of 2 nodes
    // per dimension likewise.
    for (const veltrane::Grid& g : {veltrane::mvnorm_smolyak(kMean, kCov, 2), veltrane::mvnorm_product(kMean, kCov, 2)}) {
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(veltrane::expect(g, [j](const double* x) { return x[j]; }), kMean[j], 1e-14);
            for (std::size_t k = 0; k < 3; ++k) {
                const double c = veltrane::expect(
                    g, [&, j, k](const double* x) { return (x[j] - kMean[j]) * (x[k] - kMean[k]); });
                EXPECT_NEAR(c, kCov[j * 3 + k], 1e-14) << j << k;
                const double t = veltrane::expect(g, [&, j, k](const double* x) {
                    return (x[j] - kMean[j]) * (x[k] - kMean[k]) * (x[0] - kMean[0]);
                });
                EXPECT_NEAR(t, 0.0, 1e-13) << j << k;
            }
        }
    }
    // Level 3, degree 5: E[(X_0 - m_0)^4] = 3 cov_00^2.
    const veltrane::Grid g = veltrane::mvnorm_smolyak(kMean, kCov, 3);
    EXPECT_NEAR(veltrane::expect(g, [](const double* x) { return std::pow(x[0] - 1.0, 4); }), 48.0, 1e-12);
}

TEST(MvNorm, RefusedCovariances) {
    struct Case {
        const char* what;
        std::vector<double> cov;
        int status;
    };
    const Case cases[] = {
        {"not symmetric", {4.0, 1.2, -0.6, 1.2000000000000002, 2.0, 0.3, -0.6, 0.3, 1.0}, VELTRANE_ENOTSYMMETRIC},
        {"not finite", {4.0, 1.2, -0.6, 1.2, NAN, 0.3, -0.6, 0.3, 1.0}, VELTRANE_ENOTSYMMETRIC},
        {"indefinite", {1.0, 2.0, 0.0, 2.0, 1.0, 0.0, 0.0, 0.0, 1.0}, VELTRANE_ENOTPOSDEF},
        {"singular", {1.0, 1.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0}, VELTRANE_ENOTPOSDEF},
        {"negative variance", {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, -1.0}, VELTRANE_ENOTPOSDEF},
    };
    const veltrane::Grid z = veltrane::smolyak(std::vector<veltrane_law>(3, veltrane::law::norm()), 2);
    for (const Case& c : cases) {
        std::vector<double> nodes = z.nodes, chol(9, -7.0);
        EXPECT_EQ(veltrane_xgrid_mvnorm(3, kMean.data(), c.cov.data(), chol.data(), z.size(), nodes.data()), c.status)
            << c.what;
        EXPECT_EQ(nodes, z.nodes) << c.what;  // nothing moved on a refusal
        EXPECT_EQ(chol, std::vector<double>(9, -7.0)) << c.what;  // nor any row of the factor written
        try {
            veltrane::mvnorm_smolyak(kMean, c.cov, 2);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const veltrane::invalid_argument& e) {
            EXPECT_EQ(e.status(), c.status) << c.what;
        }
    }
    EXPECT_STREQ(veltrane_strerror(VELTRANE_ENOTPOSDEF), "covariance is not positive definite");
}

}  // namespace
