// Every rule builder on requests whose rules are known in closed form or to
// the digits given, fixed nodes and their weights included.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/ulps.h"
#include "support/whole_rule.h"

namespace {

using veltrane_test::Build;
using veltrane_test::Family;

// One request and the rule expected for it. n counts the free nodes only, so the vectors hold n
// entries for a Gauss family, n + 1 for a Radau family and n + 2 for kLobattoJacobi. Families with
// a single exponent carry 0.0 in beta.
struct Case {
    Family family;
    std::int32_t n;
    double alpha, beta;
    // Weights are normalised to sum to 1, a quick check on a new row: 1/9 + 8/9 for kRadauJacobi
    // with n = 1, alpha = 1, beta = 0.
    std::vector<double> nodes, weights;  // the whole rule, ascending
    // A tolerance of 0.0 demands equality; it is used for rules that are the single node 0 with
    // weight 1.
    double tolerance;                    // relative; absolute for values given to 10 decimals
};

constexpr double kClosed = 3e-15;   // closed forms: a few units in the last place
// Rounding to 15 significant digits costs up to 5e-15 relative, when the leading digit is 1; the
// rest is left for the computed value.
constexpr double kDigits15 = 2e-14; // values given to 15 significant digits
// Half a unit of the tenth decimal is 5e-11, so little more than the rounding of the table is
// allowed. The value also marks a row as absolute in the test below.
constexpr double kDigits10 = 6e-11; // values given to 10 decimals (absolute)
// These must stay above kCases: both may be initialised at run time, which within one source file
// follows the order of definition, and the table reads the roots.
const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0), s5 = std::sqrt(5.0), s6 = std::sqrt(6.0);

// Low-order rows can be checked by hand from the mean of the weight, (alpha + 1)/(alpha + beta +
// 2) on [0, 1]. The one-node kJacobi rule for 1, 2 sits at 2/5 = 0.4. A kLobattoJacobi rule with n
// = 0 has only the nodes 0 and 1, so its weight at 1 is the mean itself: 2/3 for alpha = 1, beta =
// 0. For kLaguerre the mean is alpha + 1, hence 0.5 for alpha = -0.5.
const Case kCases[] = {
    {Family::kJacobi, 1, 0.0, 0.0, {0.5}, {1.0}, kClosed},
    {Family::kJacobi, 1, 1.0, 2.0, {0.4}, {1.0}, kClosed},
    {Family::kJacobi, 2, 0.0, 0.0, {(3 - s3) / 6, (3 + s3) / 6}, {0.5, 0.5}, kClosed},
    {Family::kJacobi, 3, 0.5, 0.5, {(2 - s2) / 4, 0.5, (2 + s2) / 4}, {0.25, 0.5, 0.25}, kClosed},
    {Family::kJacobi, 3, -0.5, -0.5, {(2 - s3) / 4, 0.5, (2 + s3) / 4}, {1.0 / 3, 1.0 / 3, 1.0 / 3}, kClosed},
    {Family::kJacobi, 3, 1.0, 2.0, {0.1455899289, 0.4338495896, 0.7538938148},
     {0.2964318049, 0.5423412838, 0.1612269113}, kDigits10},

    {Family::kRadauJacobi, 0, 0.5, 0.5, {0.0}, {1.0}, 0.0},
    {Family::kRadauJacobi, 1, 0.0, 0.0, {0.0, 2.0 / 3}, {0.25, 0.75}, kClosed},
    {Family::kRadauJacobi, 1, 1.0, 0.0, {0.0, 0.75}, {1.0 / 9, 8.0 / 9}, kClosed},
    {Family::kRadauJacobi, 2, 0.0, 0.0, {0.0, (6 - s6) / 10, (6 + s6) / 10},
     {1.0 / 9, (16 + s6) / 36, (16 - s6) / 36}, kClosed},
    {Family::kRadauJacobi, 2, 1.0, 2.0, {0.0, 0.3110177635, 0.6889822365},
     {1.0 / 15, 0.6430500874, 0.2902832459}, kDigits10},
    {Family::kRadauJacobi, 3, 0.5, 0.5, {0.0, 0.231006897823976, 0.576414431932390, 0.880078670243634},
     {1.0 / 30, 0.332897999571412, 0.443476718565858, 0.190291948529396}, kDigits15},

    {Family::kLobattoJacobi, 0, 1.0, 0.0, {0.0, 1.0}, {1.0 / 3, 2.0 / 3}, kClosed},
    {Family::kLobattoJacobi, 0, 2.0, 0.0, {0.0, 1.0}, {0.25, 0.75}, kClosed},
    {Family::kLobattoJacobi, 1, 0.0, 0.0, {0.0, 0.5, 1.0}, {1.0 / 6, 2.0 / 3, 1.0 / 6}, kClosed},
    {Family::kLobattoJacobi, 1, 1.0, 0.0, {0.0, 0.6, 1.0}, {1.0 / 18, 25.0 / 36, 0.25}, kClosed},
    {Family::kLobattoJacobi, 2, 0.0, 0.0, {0.0, (5 - s5) / 10, (5 + s5) / 10, 1.0},
     {1.0 / 12, 5.0 / 12, 5.0 / 12, 1.0 / 12}, kClosed},
    {Family::kLobattoJacobi, 2, 1.0, 2.0, {0.0, 0.2687623522, 0.6201265367, 1.0},
     {1.0 / 21, 0.5548035947, 0.3861487862, 2.0 / 175}, kDigits10},
    {Family::kLobattoJacobi, 3, 0.5, 0.5, {0.0, 0.5 - std::sqrt(3.0 / 32), 0.5, 0.5 + std::sqrt(3.0 / 32), 1.0},
     {1.0 / 40, 4.0 / 15, 5.0 / 12, 4.0 / 15, 1.0 / 40}, kClosed},

    {Family::kLaguerre, 1, 0.0, 0.0, {1.0}, {1.0}, kClosed},
    {Family::kLaguerre, 1, -0.5, 0.0, {0.5}, {1.0}, kClosed},
    {Family::kLaguerre, 2, 0.0, 0.0, {2 - s2, 2 + s2}, {(2 + s2) / 4, (2 - s2) / 4}, kClosed},
    {Family::kLaguerre, 3, 0.0, 0.0, {0.415774556783479, 2.29428036027904, 6.28994508293748},
     {0.711093009929173, 0.278517733569241, 0.0103892565015861}, kDigits15},
    {Family::kLaguerre, 3, 0.5, 0.0, {0.666325907702371, 2.80077505415026, 7.03289903814737},
     {0.640001179777454, 0.344575142183293, 0.0154236780392527}, kDigits15},

    {Family::kRadauLaguerre, 0, 2.5, 0.0, {0.0}, {1.0}, 0.0},
    {Family::kRadauLaguerre, 1, 0.0, 0.0, {0.0, 2.0}, {0.5, 0.5}, kClosed},
    {Family::kRadauLaguerre, 1, 1.0, 0.0, {0.0, 3.0}, {1.0 / 3, 2.0 / 3}, kClosed},
    {Family::kRadauLaguerre, 2, 0.0, 0.0, {0.0, 3 - s3, 3 + s3}, {1.0 / 3, (2 + s3) / 6, (2 - s3) / 6}, kClosed},
    {Family::kRadauLaguerre, 3, 1.0, 0.0, {0.0, 1.51738708067741, 4.31158313371952, 9.17102978560307},
     {0.1, 0.683737837696135, 0.210073649657705, 0.00618851264615942}, kDigits15},

    {Family::kHermite, 1, 3.0, 0.0, {0.0}, {1.0}, 0.0},
    {Family::kHermite, 2, 0.0, 0.0, {-std::sqrt(0.5), std::sqrt(0.5)}, {0.5, 0.5}, kClosed},
    {Family::kHermite, 2, 1.0, 0.0, {-1.0, 1.0}, {0.5, 0.5}, kClosed},
    {Family::kHermite, 3, 0.0, 0.0, {-std::sqrt(1.5), 0.0, std::sqrt(1.5)}, {1.0 / 6, 2.0 / 3, 1.0 / 6}, kClosed},
    {Family::kHermite, 3, 1.0, 0.0, {-s2, 0.0, s2}, {0.25, 0.5, 0.25}, kClosed},
    {Family::kHermite, 3, 0.5, 0.0, {-std::sqrt(1.75), 0.0, std::sqrt(1.75)}, {3.0 / 14, 4.0 / 7, 3.0 / 14},
     kClosed},
    {Family::kHermite, 4, 0.0, 0.0, {-1.65068012388578, -0.524647623275290, 0.524647623275290, 1.65068012388578},
     {0.0458758547680685, 0.454124145231932, 0.454124145231932, 0.0458758547680685}, kDigits15},
    {Family::kHermite, 4, 1.0, 0.0,
     {-std::sqrt(2 + s2), -std::sqrt(2 - s2), std::sqrt(2 - s2), std::sqrt(2 + s2)},
     {(2 - s2) / 8, (2 + s2) / 8, (2 + s2) / 8, (2 - s2) / 8}, kClosed},
    {Family::kHermite, 5, 0.0, 0.0, {-2.02018287045609, -0.958572464613819, 0.0, 0.958572464613819, 2.02018287045609},
     {0.0112574113277207, 0.222075922005613, 8.0 / 15, 0.222075922005613, 0.0112574113277207}, kDigits15},
};

TEST(KnownRules, NodesAndWeights) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << Name(c.family) << " n=" << c.n << " alpha=" << c.alpha
                                        << " beta=" << c.beta);
        const auto r = Build(c.family, c.n, c.alpha, c.beta);
        // Fatal, because the loop below indexes the expected vectors by the size of the computed
        // rule. A mismatch therefore ends the test and the later rows are not run.
        ASSERT_EQ(r.nodes.size(), c.nodes.size());
        // Exact comparison works because the rows store the constant itself. A row given any other
        // tolerance, however close, is compared relatively.
        const bool absolute = c.tolerance == kDigits10;
        for (std::size_t i = 0; i < r.nodes.size(); ++i) {
            // Hermite nodes can be negative, hence the fabs. A relative tolerance on a node at 0
            // is 0, so fixed nodes and the middle Hermite node must come out as exactly zero,
            // while 6.28994508293748 at kDigits15 may be off by about 1.3e-13.
            const double tx = absolute ? c.tolerance : c.tolerance * std::fabs(c.nodes[i]);
            const double tw = absolute ? c.tolerance : c.tolerance * c.weights[i];
            EXPECT_NEAR(r.nodes[i], c.nodes[i], tx) << "node " << i;
            EXPECT_NEAR(r.weights[i], c.weights[i], tw) << "weight " << i;
        }
    }
}

// The Radau-Laguerre fixed weight in closed form: 1/(n+1) for alpha = 0 and
// 2/((n+1)(n+2)) for alpha = 1; the Radau-Jacobi one for alpha = beta = 0
// is 1/(n+1)^2. Each is a product of n rounded factors: within about n
// units in the last place.
TEST(KnownRules, FixedWeightsInClosedForm) {
    // n = 0 leaves only the fixed node, where all three formulas give 1.
    for (std::int32_t n : {0, 1, 2, 5, 17, 40}) {
        const double m = n + 1.0;
        // Two units more than the n factors account for, so that n = 0 still has some room for
        // rounding.
        const double ulps = n + 2.0;
        using veltrane_test::UlpDistance;
        // The whole rule is ascending and its fixed node is 0, so the fixed weight is at index 0.
        // For n = 2 the three expected values are 1/3, 2/(3*4) = 1/6 and 1/9; the first and last
        // also stand in kCases.
        EXPECT_LE(UlpDistance(Build(Family::kRadauLaguerre, n, 0.0, 0.0).weights[0], 1.0 / m), ulps) << n;
        EXPECT_LE(UlpDistance(Build(Family::kRadauLaguerre, n, 1.0, 0.0).weights[0], 2.0 / (m * (m + 1))), ulps) << n;
        EXPECT_LE(UlpDistance(Build(Family::kRadauJacobi, n, 0.0, 0.0).weights[0], 1.0 / (m * m)), ulps) << n;
    }
}

}  // namespace
