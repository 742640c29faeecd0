// The accuracy the rules are held to: the one statement of the bounds, used
// by the tests (support/accuracy.h), by tools/sweep/accuracy_sweep and quoted
// by README.md and docs/accuracy.md (tools/checks/accuracy-bounds.sh keeps
// the quotes equal to these numbers).
#ifndef VELTRANE_TESTS_SUPPORT_ACCURACY_BOUNDS_H
#define VELTRANE_TESTS_SUPPORT_ACCURACY_BOUNDS_H

#include <algorithm>

namespace veltrane_test {

// What the arithmetic that defines the rules bit for bit delivers, as
// measured against binary128 references over the whole promised range
// (tools/sweep/accuracy_sweep: every family, exponents from -0.85 to 1000,
// n up to 1000; its summary in tools/sweep/accuracy_sweep.txt). A weight is
// f/(x q^2), and q comes out of n recurrence steps, each adding its
// roundings, so weight errors grow with n; the smallest nodes of a rule with
// a large second exponent (nodes crowded at 0) lose relative accuracy in the
// recurrence, also in proportion to n. In that range:
//  - nodes within kNodeUlps + kNodeUlpsPerNode n ulps;
//  - weights in the normal range (fixed-node weights included) within
//    max(kWeightFloorUlps, kWeightUlpsPerNode n) ulps while every exponent is
//    at most kLargeExponent, within max(kLargeWeightFloorUlps,
//    kWeightUlpsPerNode n) ulps above it: the normalisation product and the
//    recurrence carry factors of the exponent's size.
// Outside it three corners are looser, for reasons in the fixed grouping
// rather than in the method:
//  - alpha + beta + 2 small (both Jacobi exponents near -1): the recurrence
//    coefficients are formed as (k + alpha) + beta, which cancels, so the
//    rounding of k + alpha is magnified by 1/(alpha + beta + 2);
//  - an exponent within 0.15 of -1, or a count in the thousands: the extreme
//    nodes lose a few more bits to the recurrence (at least 64 ulps allowed);
//  - an exponent in the thousands: eight times the bulk's weight bound.
constexpr double kNodeUlps = 16.0;
constexpr double kNodeUlpsPerNode = 0.75;
constexpr double kWeightFloorUlps = 512.0;
constexpr double kWeightUlpsPerNode = 16.0;
constexpr double kLargeExponent = 100.0;
constexpr double kLargeWeightFloorUlps = 4096.0;
constexpr double kThousandsWeightFactor = 8.0;

struct Tolerance {
    double node, weight;
};

inline Tolerance UlpsFor(int n, double alpha, double beta) {
    const double bulk_weight = std::max(kWeightFloorUlps, kWeightUlpsPerNode * n);
    Tolerance t{kNodeUlps + kNodeUlpsPerNode * n, bulk_weight};
    const double largest = std::max(alpha, beta);
    if (largest > kLargeExponent) t.weight = std::max(kLargeWeightFloorUlps, kWeightUlpsPerNode * n);
    if (largest > 1000.0) t.weight = kThousandsWeightFactor * bulk_weight;
    if (alpha + beta + 2.0 < 0.01) t = {std::max(t.node, 512.0), std::max(t.weight, 1024.0)};
    if (std::min(alpha, beta) < -0.85 || n > 1000) t.node = std::max(t.node, 64.0);
    return t;
}

}  // namespace veltrane_test

#endif
