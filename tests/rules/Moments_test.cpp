// Exactness on monomials: on a seeded sweep of small rules of every family,
// sum w_i x_i^k equals the normalised moment of the weight for every k up to
// the rule's degree (2n-1 Gauss, 2n Radau, 2n+1 Lobatto), and the Hermite
// rule is exactly symmetric. Sums and moments are formed in long double, so
// that what is measured is the rule's error, not the summation's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "support/random_requests.h"
#include "support/ulps.h"
#include "support/whole_rule.h"

namespace {

using veltrane_test::Family;

// Normalised moment of x^k.
long double Moment(Family f, int k, long double a, long double b) {
    long double m = 1.0L;
    switch (f) {
        case Family::kJacobi:
        case Family::kRadauJacobi:
        case Family::kLobattoJacobi:
            for (int j = 0; j < k; ++j) m *= (a + 1 + j) / (a + b + 2 + j);
            return m;
        case Family::kLaguerre:
        case Family::kRadauLaguerre:
            for (int j = 0; j < k; ++j) m *= a + 1 + j;
            return m;
        case Family::kHermite: {
            // The Hermite rule is built from Laguerre rules of exponent
            // g = (alpha - 1)/2, rounded to a double: it is exact for the
            // exponent 2g + 1, which differs from alpha where alpha - 1
            // rounds (alpha within a few ulps of -1 moves by up to 2^-52).
            if (k % 2 != 0) return 0.0L;
            const long double g = static_cast<double>((static_cast<double>(a) - 1.0) / 2.0);
            for (int j = 0; j < k / 2; ++j) m *= (g + 1) + j;
            return m;
        }
    }
    return 0.0L;
}

// Relative error allowed on the moment of x^k: a few units of 1e-15, growing
// with k as the node errors do (x^k carries k times a node's relative error).
double Allowed(int k) { return (4.0 + 0.5 * k) * 1e-15; }

TEST(Moments, EveryFamilyIsExactUpToItsDegree) {
    const Family families[] = {Family::kJacobi,   Family::kRadauJacobi,   Family::kLobattoJacobi,
                               Family::kLaguerre, Family::kRadauLaguerre, Family::kHermite};
    veltrane_test::Draw draw(0x6d6f6d656e7473ULL);
    double worst = 0.0;
    for (Family f : families) {
        for (int r = 0; r < 150; ++r) {
            const std::int32_t n = f == Family::kHermite ? draw.Int(1, 30) : draw.Int(1, 15);
            const double alpha = std::min(draw.Exponent(), 12.0);
            const double beta = std::min(draw.Exponent(), 12.0);
            if (f == Family::kHermite && !((alpha - 1.0) / 2.0 > -1.0)) continue;
            SCOPED_TRACE(testing::Message() << Name(f) << " n=" << n << " alpha=" << alpha << " beta=" << beta);
            const auto rule = veltrane_test::Build(f, n, alpha, beta);
            for (int k = 0; k <= Degree(f, n); ++k) {
                long double sum = 0.0L, magnitude = 0.0L;
                for (std::size_t i = 0; i < rule.nodes.size(); ++i) {
                    const long double term = rule.weights[i] * std::pow(static_cast<long double>(rule.nodes[i]), k);
                    sum += term;
                    magnitude += std::fabs(term);
                }
                const long double exact = Moment(f, k, alpha, beta);
                const long double scale = magnitude > 0.0L ? magnitude : 1.0L;  // the 1-node Hermite rule's odd sums are 0
                const double error = static_cast<double>(std::fabs(sum - exact) / scale);
                worst = std::max(worst, error / Allowed(k));
                ASSERT_LE(error, Allowed(k)) << "k=" << k << " sum=" << static_cast<double>(sum)
                                             << " moment=" << static_cast<double>(exact);
            }
        }
    }
    RecordProperty("worst_fraction_of_allowed", std::to_string(worst));
}

TEST(Moments, HermiteIsExactlySymmetric) {
    for (std::int32_t n = 1; n <= 41; ++n) {
        for (double alpha : {0.0, 0.5, -0.5, 3.0}) {
            const auto rule = veltrane_test::Build(Family::kHermite, n, alpha, 0.0);
            for (std::size_t i = 0; i < rule.nodes.size(); ++i) {
                const std::size_t j = rule.nodes.size() - 1 - i;
                if (i == j) continue;  // the middle node, +0, checked below
                ASSERT_EQ(veltrane_test::Bits(rule.nodes[i]), veltrane_test::Bits(-rule.nodes[j])) << n << " " << i;
                ASSERT_EQ(veltrane_test::Bits(rule.weights[i]), veltrane_test::Bits(rule.weights[j])) << n << " " << i;
            }
            if (n % 2 != 0) {
                ASSERT_EQ(veltrane_test::Bits(rule.nodes[static_cast<std::size_t>(n / 2)]), 0u);
            }
        }
    }
}

}  // namespace
