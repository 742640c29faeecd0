// Comparison of computed rules with the high-precision references of
// tests/data, in units in the last place.
#ifndef VELTRANE_TESTS_SUPPORT_ACCURACY_H
#define VELTRANE_TESTS_SUPPORT_ACCURACY_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/reference_rules.h"
#include "support/ulps.h"

namespace veltrane_test {

// What the arithmetic that defines the rules bit for bit delivers, as
// measured against the references. In the bulk of the parameter space nodes
// are within 16 ulps and weights in the normal range (fixed-node weights
// included) within max(128, 8n) ulps: a weight is f/(x q^2), and q comes out
// of n recurrence steps, each adding its roundings. Three corners are looser,
// for reasons in the fixed grouping rather than in the method:
//  - alpha + beta + 2 small (both Jacobi exponents near -1): the recurrence
//    coefficients are formed as (k + alpha) + beta, which cancels, so the
//    rounding of k + alpha is magnified by 1/(alpha + beta + 2);
//  - an exponent within 0.15 of -1, or a count in the thousands: the extreme
//    nodes lose a few more bits to the recurrence (up to 64 ulps);
//  - an exponent in the thousands: the normalisation product and the
//    recurrence each carry factors of that size.
struct Tolerance {
    double node, weight;
};

inline Tolerance UlpsFor(int n, double alpha, double beta) {
    Tolerance t{16.0, std::max(128.0, 8.0 * n)};
    if (alpha + beta + 2.0 < 0.01) t = {512.0, 1024.0};
    if (std::min(alpha, beta) < -0.85 || n > 1000) t.node = std::max(t.node, 64.0);
    if (std::max(alpha, beta) > 1000.0) t.weight *= 8.0;
    return t;
}

inline std::vector<ReferenceRule> Load(const char* file) {
    return LoadReferenceRules(std::string(VELTRANE_TEST_DATA_DIR) + "/" + file);
}

// The worst errors seen, for the summary line a test prints at its end.
struct Worst {
    double node = 0.0, weight = 0.0;
    void Print(const char* what) const {
        std::printf("[ accuracy ] %-28s worst node %5.1f ulps, worst weight %6.1f ulps\n", what, node, weight);
    }
};

inline void ExpectNode(double got, double want, const Tolerance& t, Worst* worst, const char* what, int index) {
    const double d = UlpDistance(got, want);
    worst->node = std::max(worst->node, d);
    EXPECT_LE(d, t.node) << what << " " << index << ": " << got << " vs " << want;
}

inline void ExpectWeight(double got, double want, const Tolerance& t, Worst* worst, const char* what, int index) {
    if (!(want >= DBL_MIN)) return;  // below the normal range: not promised to ulps
    const double d = UlpDistance(got, want);
    worst->weight = std::max(worst->weight, d);
    EXPECT_LE(d, t.weight) << what << " " << index << ": " << got << " vs " << want;
}

}  // namespace veltrane_test

#endif
