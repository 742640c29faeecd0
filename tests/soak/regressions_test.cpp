// Regression tests for faults the fuzzer found, one test per fault, named
// after it. Reference values come from 60-digit arithmetic (mpmath): the
// closed form of the fixed weight and, for the free weights, Golub-Welsch
// on the Jacobi matrix of t^(alpha+1) (1-t)^beta, which agree to every
// digit shown.
#include <gtest/gtest.h>

#include <cstddef>
#include <ios>
#include <vector>

#include "veltrane.h"

namespace {

// _dllRadauJacobi formed alpha + beta + 2 as ((alpha + 1) + 1) + beta and
// as (beta + (n + 1 + alpha)), (k + alpha) + beta: with both exponents near
// -1 the rounding of the first sum is then a large part of the small
// result. The mass kappa = (alpha+1)/(alpha+beta+2) of the free weights and
// the fixed weight w0 came out wrong by up to a factor 2 (n = 1 below:
// w[0] = w0 = 1, summing to 2).
struct RadauCase {
    double n;
    double alpha;
    double beta;
    double w0;          // n! (beta+1)_n / ((alpha+2)_n (alpha+beta+2)_n)
    double largest_w;   // the largest free weight, the last one here
};

const RadauCase kRadauCases[] = {
    // alpha = beta = -1 + 2^-53: w0 = 1/(2 (1 + 2^-53)).
    {1.0, -0x1.fffffffffffffp-1, -0x1.fffffffffffffp-1, 0.49999999999999994449, 0.50000000000000005551},
    {10.0, -0.999999, -0.999999, 0.49999712104157664851, 0.49999787353766042297},
    // The fuzzer's first finding (sum 1 - 4.9e-10).
    {26.0, -0x1.fffff85b78555p-1, -0x1.ffffffffffdeap-1, 2.6028789548745085722e-7, 0.99999973971128399526},
};

TEST(RadauJacobiCancellingExponentSum, WeightsKeepFullAccuracyNearMinusOne) {
    for (const RadauCase& c : kRadauCases) {
        SCOPED_TRACE(testing::Message() << "n=" << c.n << " alpha=" << std::hexfloat << c.alpha << " beta=" << c.beta);
        const std::size_t n = static_cast<std::size_t>(c.n);
        std::vector<double> x(n), w(n);
        double w0 = 0.0;
        _dllRadauJacobi(&c.n, &c.alpha, &c.beta, x.data(), w.data(), &w0);

        EXPECT_NEAR(w0 / c.w0, 1.0, 1e-13);
        EXPECT_NEAR(w[n - 1] / c.largest_w, 1.0, 1e-13);
        double sum = w0;
        for (double v : w) sum += v;
        EXPECT_NEAR(sum, 1.0, 1e-11);
    }
}

}  // namespace
