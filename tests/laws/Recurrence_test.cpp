// Rules from recurrence coefficients, discrete laws and mixtures against the
// 60-digit references of tests/data/ref_recurrence.txt
// (tools/laws/gen_recurrence_reference.py: Newton on the monic recurrence
// from LAPACK's eigenvalues, discrete coefficients by the Stieltjes
// procedure), and the classical families through the general path against
// their own references (tools/gen_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LAWS/recurrence/RecurrenceRule.h"
#include "SPECIAL/DoubleDouble.h"
#include "support/accuracy_bounds.h"
#include "support/reference_rules.h"
#include "support/ulps.h"
#include "laws/RecurrenceReference.h"
#include "veltrane_recurrence.h"

namespace {

using veltrane::special::DD;
using veltrane_test::UlpDistance;

using namespace veltrane_test;

// Runs the C interface with storage of its own and returns the status. alpha and beta, and the low
// words where not null, must hold at least n entries; index is passed on as it is, null by
// default. The outputs are preset to -7.0, so an entry that was not written does not look like a
// plausible zero.
int FromRecurrence(size_t n, const double* alpha, const double* beta, const double* alpha_lo, const double* beta_lo,
                   Rule* r, size_t* index = nullptr) {
    r->x.assign(n, -7.0);
    r->w.assign(n, -7.0);
    // The work size is in bytes. Dividing by sizeof(double) rounds down, and the extra element
    // covers a remainder.
    std::vector<double> work(veltrane_recurrence_work_size(n) / sizeof(double) + 1);
    return veltrane_from_recurrence(n, alpha, beta, alpha_lo, beta_lo, r->x.data(), r->w.data(), work.data(),
                                    work.size() * sizeof(double), index);
}

TEST(RecurrenceRule, MatchesTheReferenceOfEveryCoefficientSet) {
    const ReferenceFile& f = RecurrenceReferences();
    ASSERT_GE(f.rules.size(), 20u);
    int checked = 0;
    for (const auto& entry : f.rules) {
        std::istringstream key(entry.first);
        std::string kind, name;
        size_t n = 0;
        key >> kind >> name >> n;
        // Discrete and mixture rules share the map, but their names are not keys of f.sets, where
        // at would throw.
        if (kind != "set") continue;
        // One set serves several n: a rule of n nodes is given the whole arrays and uses the first
        // n coefficients.
        const CoefficientSet& s = f.sets.at(name);
        Rule got;
        EXPECT_EQ(FromRecurrence(n, s.alpha.data(), s.beta.data(), nullptr, nullptr, &got), VELTRANE_OK) << entry.first;
        ExpectWithinLawBounds(entry.first, got, entry.second);
        ++checked;
    }
    // Without this count the test would pass on a file whose rules were all skipped.
    EXPECT_GE(checked, 20);
}

// A law whose alpha_k are all 0 is symmetric: its rule is mirrored bit for
// bit, an odd rule's middle node exactly 0 (the references check the rest).
TEST(RecurrenceRule, SymmetricLawsAreMirroredExactly) {
    for (const char* name : {"hermite", "logistic"}) {
        const CoefficientSet& s = RecurrenceReferences().sets.at(name);
        // n = 1 has no pair to mirror and checks the middle node alone; n = 2 has one pair and no
        // middle. The odd and even sizes above them take both paths with more nodes.
        for (size_t n : {1u, 2u, 7u, 10u, 199u}) {
            Rule got;
            ASSERT_EQ(FromRecurrence(n, s.alpha.data(), s.beta.data(), nullptr, nullptr, &got), VELTRANE_OK);
            // For n = 7 this pairs 0 with 6, 1 with 5 and 2 with 4; node 3 is its own mirror image
            // and is checked below.
            for (size_t i = 0; i < n / 2; ++i) {
                EXPECT_EQ(veltrane_test::Bits(got.x[i]), veltrane_test::Bits(-got.x[n - 1 - i])) << name << " " << n;
                EXPECT_EQ(veltrane_test::Bits(got.w[i]), veltrane_test::Bits(got.w[n - 1 - i])) << name << " " << n;
            }
            if (n % 2 == 1) {
                // Comparing bits with 0 demands +0.0. A comparison of doubles would also let -0.0
                // through.
                EXPECT_EQ(veltrane_test::Bits(got.x[n / 2]), 0u) << name << " " << n;
            }
        }
    }
}

// The double-double interface and the split one are one computation.
TEST(RecurrenceRule, PairsAndSplitWordsGiveTheSameBits) {
    const CoefficientSet& s = RecurrenceReferences().sets.at("beta_0.3_-0.4");
    const size_t n = 200;
    std::vector<DD> a(n), b(n);
    // For an alpha of 0.5 half an ulp is 2^-54, so 2^-60 would vanish if it were added into a
    // single double. It can act only if the low words are carried separately.
    std::vector<double> lo(n, 0x1p-60);  // low words that change the law
    for (size_t k = 0; k < n; ++k) {
        a[k] = DD{s.alpha[k], lo[k]};
        // The zero low words of beta match the null beta_lo of the split call below: a null array
        // stands for low words that are all 0.
        b[k] = DD{s.beta[k], 0.0};
    }
    Rule split;
    ASSERT_EQ(FromRecurrence(n, s.alpha.data(), s.beta.data(), lo.data(), nullptr, &split), VELTRANE_OK);
    Rule pairs{std::vector<double>(n), std::vector<double>(n)};
    std::vector<double> work(veltrane::laws::RecurrenceWorkSize(n) / sizeof(double));
    ASSERT_EQ(veltrane::laws::RecurrenceRule(n, a.data(), b.data(), pairs.x.data(), pairs.w.data(), work.data(),
                                             work.size() * sizeof(double), nullptr),
              VELTRANE_OK);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(veltrane_test::Bits(split.x[i]), veltrane_test::Bits(pairs.x[i])) << i;
        EXPECT_EQ(veltrane_test::Bits(split.w[i]), veltrane_test::Bits(pairs.w[i])) << i;
    }
    // The control for the comparison above: if both interfaces ignored the low words they would
    // still agree bit for bit, so dropping them has to change the nodes.
    Rule plain;
    ASSERT_EQ(FromRecurrence(n, s.alpha.data(), s.beta.data(), nullptr, nullptr, &plain), VELTRANE_OK);
    EXPECT_NE(plain.x, split.x) << "the low words were not read";
}

// The classical families' coefficients in double-double, through the
// general path, within the classical rules' own promise.
struct Classical {
    const char* file;
    // ClassicalCoefficients compares this text and takes anything other than "laguerre" and
    // "hermite" as Jacobi.
    const char* kind;
};

// Fills alpha and beta with the n monic recurrence coefficients of the family. Sums of two doubles
// go through TwoSum, which keeps their rounding error in the low word. beta_0 stays at its preset
// 1, the total mass, so the weights are those of a law that sums to 1. Laguerre and Hermite do not
// read b.
void ClassicalCoefficients(const std::string& kind, size_t n, double a, double b, std::vector<DD>* alpha,
                           std::vector<DD>* beta) {
    using namespace veltrane::special;
    alpha->assign(n, DD{0.0, 0.0});
    beta->assign(n, DD{1.0, 0.0});
    for (size_t k = 0; k < n; ++k) {
        const double kd = static_cast<double>(k);
        if (kind == "laguerre") {  // t^a e^-t
            (*alpha)[k] = TwoSum(2.0 * kd + 1.0, a);
            if (k > 0) (*beta)[k] = Mul(TwoSum(kd, a), kd);
        } else if (kind == "hermite") {  // |t|^a e^(-t^2)
            // Only odd k takes the exponent a: with a = 1, beta_2 = 2/2 = 1 and beta_3 = (3 + 1)/2
            // = 2. alpha stays 0 because the weight is even in t.
            if (k > 0) (*beta)[k] = Scale(k % 2 == 1 ? TwoSum(kd, a) : DD{kd, 0.0}, 0.5);
        } else {  // t^a (1-t)^b on [0, 1]: Jacobi on [-1, 1] with (1-x)^b (1+x)^a, t = (1+x)/2
            const DD ab = TwoSum(a, b);
            const DD s = Add(ab, 2.0 * kd);
            DD ax;
            if (k == 0) {
                // At k = 0, s equals a + b and cancels against the same factor of a^2 - b^2. The
                // general form below would be 0/0 for a + b = 0, for instance at a = b = 0.
                ax = Div(TwoSum(a, -b), Add(ab, 2.0));
            } else {
                // a^2 - b^2 is formed as (a - b)(a + b), which avoids subtracting two nearly equal
                // squares.
                ax = Div(Mul(TwoSum(a, -b), ab), Mul(s, Add(s, 2.0)));  // (a^2 - b^2) / (s (s + 2))
            }
            (*alpha)[k] = Scale(Add(ax, 1.0), 0.5);
            // At k = 1 the factors k + a + b and s - 1 are both 1 + a + b and are cancelled by
            // hand, since they vanish together at a + b = -1. For a = b = -0.5 this gives 1 / (1 *
            // 2) = 0.5 on [-1, 1]. The final factor 0.25 is the square of the halved length of [0,
            // 1].
            if (k == 1) {
                const DD num = Scale(Mul(TwoSum(1.0, a), TwoSum(1.0, b)), 4.0);
                (*beta)[k] = Scale(Div(num, Mul(Square(Add(ab, 2.0)), Add(ab, 3.0))), 0.25);
            } else if (k > 1) {
                // For a = b = 0 and k = 2, num is 4 * 2 * 2 * 2 * 2 = 64 and den, with s = 4, is
                // 16 * 5 * 3 = 240. The ratio 4/15 becomes 1/15 on [0, 1].
                const DD num = Scale(Mul(Mul(TwoSum(kd, a), TwoSum(kd, b)), Mul(Add(ab, kd), kd)), 4.0);
                const DD den = Mul(Square(s), Mul(Add(s, 1.0), Add(s, -1.0)));
                (*beta)[k] = Scale(Div(num, den), 0.25);
            }
        }
    }
}

TEST(RecurrenceRule, ClassicalFamiliesKeepTheirOwnAccuracy) {
    const Classical kinds[] = {{"ref_jacobi.txt", "jacobi"}, {"ref_laguerre.txt", "laguerre"}, {"ref_hermite.txt", "hermite"}};
    int checked = 0;
    double worst_node = 0.0, worst_weight = 0.0;
    for (const Classical& c : kinds) {
        for (const auto& ref : veltrane_test::LoadReferenceRules(std::string(VELTRANE_TEST_DATA_DIR) + "/" + c.file)) {
            // The bulk of the classical promise: the corners near -1 have
            // their own looser bounds, for reasons of the classical grouping.
            if (std::min(ref.alpha, ref.beta) < -0.85 || ref.alpha + ref.beta + 2.0 < 0.01) continue;
            if (c.kind == std::string("hermite") && ref.alpha > 100.0) continue;
            const size_t n = static_cast<size_t>(ref.n);
            std::vector<DD> alpha, beta;
            ClassicalCoefficients(c.kind, n, ref.alpha, ref.beta, &alpha, &beta);
            Rule got{std::vector<double>(n), std::vector<double>(n)};
            std::vector<double> work(veltrane::laws::RecurrenceWorkSize(n) / sizeof(double));
            ASSERT_EQ(veltrane::laws::RecurrenceRule(n, alpha.data(), beta.data(), got.x.data(), got.w.data(),
                                                     work.data(), work.size() * sizeof(double), nullptr),
                      VELTRANE_OK);
            // The limits come from the classical rules' own tolerance for this n and these
            // exponents, not from kLawNodeUlps and kLawWeightUlpsPerNode.
            const veltrane_test::Tolerance tol = veltrane_test::UlpsFor(ref.n, ref.alpha, ref.beta);
            for (const auto& node : ref.nodes) {
                // Each reference node carries its index in the rule, so neither their order nor a
                // partial list matters here.
                const double en = UlpDistance(got.x[static_cast<size_t>(node.index)], node.node);
                EXPECT_LE(en, tol.node) << c.kind << " n " << n << " " << ref.alpha << " " << ref.beta;
                worst_node = std::max(worst_node, en);
                // 2^-1022 is the least normal double. Smaller weights have lost leading bits, and
                // their error in ulps says little about the rule.
                if (std::fabs(node.weight) >= 0x1p-1022) {
                    const double ew = UlpDistance(got.w[static_cast<size_t>(node.index)], node.weight);
                    EXPECT_LE(ew, tol.weight) << c.kind << " n " << n << " " << ref.alpha << " " << ref.beta;
                    worst_weight = std::max(worst_weight, ew);
                }
            }
            ++checked;
        }
    }
    std::printf("classical rules through the recurrence: %d rules, nodes %.0f ulps, weights %.0f ulps\n", checked,
                worst_node, worst_weight);
    EXPECT_GE(checked, 200);
}

}  // namespace
