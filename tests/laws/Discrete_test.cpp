// Discrete laws and mixtures: coefficients and rules against the references
// of tests/data/ref_recurrence.txt (Stieltjes at 250 digits on the merged,
// normalised law), and exactness on the law's own moments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SPECIAL/DoubleDouble.h"
#include "laws/RecurrenceReference.h"
#include "veltrane_recurrence.h"

namespace {

using namespace veltrane_test;
using veltrane::special::DD;

// Runs veltrane_discrete with storage sized from the request and returns its status. The outputs
// are first filled with -7, which no weight can equal, so an entry left unwritten cannot pass for
// a result. The work size in bytes is divided down to doubles, and the added element covers a
// remainder.
int Discrete(size_t n, const std::vector<double>& points, const std::vector<double>& probs, Rule* r,
             size_t* index = nullptr) {
    r->x.assign(n, -7.0);
    r->w.assign(n, -7.0);
    std::vector<double> work(veltrane_discrete_work_size(n, points.size()) / sizeof(double) + 1);
    return veltrane_discrete(n, points.size(), points.data(), probs.data(), r->x.data(), r->w.data(), work.data(),
                             work.size() * sizeof(double), index);
}

// Each entry of the reference map is one count with its coefficient pairs, and a separate
// recurrence is computed for every count, so the leading coefficients are tested again under
// different n.
TEST(DiscreteLaw, CoefficientsMatchTheStieltjesReference) {
    const ReferenceFile& f = RecurrenceReferences();
    ASSERT_FALSE(f.discrete_coefficients.empty());
    double worst = 0.0;
    for (const auto& entry : f.discrete_coefficients) {
        // The map's key is the count written as text.
        const size_t n = std::stoul(entry.first);
        std::vector<double> a(n), b(n), alo(n), blo(n);
        std::vector<double> work(veltrane_discrete_work_size(n, f.points.size()) / sizeof(double) + 1);
        ASSERT_EQ(veltrane_discrete_recurrence(n, f.points.size(), f.points.data(), f.probs.data(), a.data(), b.data(),
                                               alo.data(), blo.data(), work.data(), work.size() * sizeof(double),
                                               nullptr),
                  VELTRANE_OK);
        for (size_t k = 0; k < n; ++k) {
            // The reference read to double: the leading word must be it,
            // or its neighbour where the exact value lies near a midpoint.
            const double ra = entry.second[k].first;
            const double rb = entry.second[k].second;
            // alpha may be zero or close to it, so its error is taken against |alpha| + 1, while
            // beta is positive and is held to a purely relative error.
            const double ea = std::fabs(a[k] - ra) / (std::fabs(ra) + 1.0);
            const double eb = std::fabs(b[k] - rb) / rb;
            EXPECT_LE(ea, 0x1p-52) << "alpha_" << k << " n " << n;
            EXPECT_LE(eb, 0x1p-52) << "beta_" << k << " n " << n;
            worst = std::max({worst, ea, eb});
        }
        // beta_0 is the total mass of the normalised law, so it must be exactly 1 with an empty
        // low word, however the given probabilities sum.
        EXPECT_EQ(b[0], 1.0);
        EXPECT_EQ(blo[0], 0.0);
    }
    // Printed even on success, so that a loss of accuracy still inside the bound can be seen.
    std::printf("discrete coefficients: largest relative error %.2e\n", worst);
}

TEST(DiscreteLaw, RulesMatchTheReference) {
    const ReferenceFile& f = RecurrenceReferences();
    int checked = 0;
    for (const auto& entry : f.rules) {
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test. The same map also holds the mixture rules, which are skipped here.
        if (entry.first.rfind("discrete ", 0) != 0) continue;
        const size_t n = entry.second.x.size();
        Rule got;
        ASSERT_EQ(Discrete(n, f.points, f.probs, &got), VELTRANE_OK);
        ExpectWithinLawBounds(entry.first, got, entry.second);
        ++checked;
    }
    // Without this count the test would pass on a file in which no name has the prefix, since the
    // loop would then compare nothing.
    EXPECT_GE(checked, 3);
}

// The component rules lie end to end in one node array and one weight array, and mixture_counts
// tells where each component stops. The rule's size n comes from the reference entry, not from the
// components.
TEST(DiscreteLaw, MixtureMatchesTheReference) {
    const ReferenceFile& f = RecurrenceReferences();
    int checked = 0;
    for (const auto& entry : f.rules) {
        if (entry.first.rfind("mixture ", 0) != 0) continue;
        const size_t n = entry.second.x.size();
        size_t total = 0;
        // The workspace depends on the number of points over all components: counts of 3 and 5,
        // for example, give a total of 8.
        for (size_t c : f.mixture_counts) total += c;
        Rule got{std::vector<double>(n), std::vector<double>(n)};
        std::vector<double> work(veltrane_mixture_work_size(n, total) / sizeof(double) + 1);
        ASSERT_EQ(veltrane_mixture(n, f.mixture_probs.size(), f.mixture_probs.data(), f.mixture_counts.data(),
                                   f.mixture_nodes.data(), f.mixture_weights.data(), got.x.data(), got.w.data(),
                                   work.data(), work.size() * sizeof(double), nullptr),
                  VELTRANE_OK);
        ExpectWithinLawBounds(entry.first, got, entry.second);
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

// E[X^k] of the rule against the law's own, for k <= 2n - 1, relative to
// E[|X|^k]: sums of dyadic points' powers in double-double.
TEST(DiscreteLaw, IntegratesTheLawsMomentsUpToDegree2nMinus1) {
    const ReferenceFile& f = RecurrenceReferences();
    using namespace veltrane::special;
    // The file's probabilities need not sum to 1, so the law's moments are divided by this total
    // below. The rule's weights already belong to the normalised law and are not divided.
    DD total{0.0, 0.0};
    for (double p : f.probs) total = Add(total, p);
    for (size_t n : {1u, 2u, 7u, 20u}) {
        Rule got;
        ASSERT_EQ(Discrete(n, f.points, f.probs, &got), VELTRANE_OK);
        double worst = 0.0;
        // An n-point Gauss rule is exact up to degree 2n - 1, so n = 7 is tried on the powers 0 to
        // 13. Power 0 checks that the weights sum to 1.
        for (int k = 0; k <= static_cast<int>(2 * n - 1); ++k) {
            DD law{0.0, 0.0}, scale{0.0, 0.0}, rule{0.0, 0.0};
            for (size_t i = 0; i < f.points.size(); ++i) {
                // Both products start at the probability and take k factors, giving p x^k and p
                // |x|^k. Terms of opposite sign can cancel in an odd moment, but not in the second
                // sum, which makes it a usable divisor for the error.
                DD power{f.probs[i], 0.0}, magnitude{f.probs[i], 0.0};
                for (int j = 0; j < k; ++j) {
                    power = Mul(power, f.points[i]);
                    magnitude = Mul(magnitude, std::fabs(f.points[i]));
                }
                law = Add(law, power);
                scale = Add(scale, magnitude);
            }
            for (size_t i = 0; i < n; ++i) {
                DD power{got.w[i], 0.0};
                for (int j = 0; j < k; ++j) power = Mul(power, got.x[i]);
                rule = Add(rule, power);
            }
            const double error = std::fabs(ToDouble(Sub(rule, Div(law, total)))) / ToDouble(Div(scale, total));
            worst = std::max(worst, error);
        }
        // Each node and weight within a few ulps carries its rounding
        // through a power of degree up to 2n - 1.
        EXPECT_LE(worst, 64.0 * static_cast<double>(n) * 0x1p-53) << "n " << n;
    }
}

// The whole support: n equal to the number of distinct points of positive
// probability gives the law itself.
TEST(DiscreteLaw, TheFullRuleIsTheLawItself) {
    const std::vector<double> points = {3.0, -1.0, 0.5, 3.0, 2.0, 7.0};
    const std::vector<double> probs = {1.0, 2.0, 3.0, 1.0, 0.0, 1.0};  // 3 twice, 2 with probability 0
    Rule got;
    ASSERT_EQ(Discrete(4, points, probs, &got), VELTRANE_OK);
    // Merged and sorted, the law has total probability 8: -1 has 2/8, 0.5 has 3/8, 3 has (1 + 1)/8
    // and 7 has 1/8. The point 2 carries no probability and must not appear.
    const double expect_x[] = {-1.0, 0.5, 3.0, 7.0};
    const double expect_w[] = {0.25, 0.375, 0.25, 0.125};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(got.x[i], expect_x[i], 32 * 0x1p-52 * std::fabs(expect_x[i])) << i;
        EXPECT_NEAR(got.w[i], expect_w[i], 32 * 0x1p-52 * expect_w[i]) << i;
    }
    // One node more than the four support points must be refused, and the index then reports how
    // many distinct points there are, not a position in the input of six.
    size_t index = 0;
    EXPECT_EQ(Discrete(5, points, probs, &got, &index), VELTRANE_ESUPPORT);
    EXPECT_EQ(index, 4u);
}

}  // namespace
