// The master solver on requests with known results, on the requests that
// make the literal refinement cycle, and on exponents it must refuse.
#include "GAUSSCORE/GaussMaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/literal_solver.h"
#include "support/ulps.h"

namespace {

using veltrane::GaussMaster;
using veltrane_test::Bits;

constexpr int kJacobi = 0;
constexpr int kLaguerre = 1;

struct KnownRule {
    const char* what;
    int flag;
    std::int32_t n;
    double alpha, beta;
    std::vector<double> nodes, weights;
};

// Closed forms where there are any; otherwise 15 significant digits.
const double kS2 = std::sqrt(2.0), kS3 = std::sqrt(3.0);
const KnownRule kKnown[] = {
    {"Laguerre n=1 a=0", kLaguerre, 1, 0.0, 0.0, {1.0}, {1.0}},
    {"Laguerre n=1 a=3.5", kLaguerre, 1, 3.5, 0.0, {4.5}, {1.0}},
    {"Laguerre n=2 a=0", kLaguerre, 2, 0.0, 0.0, {2 - kS2, 2 + kS2}, {(2 + kS2) / 4, (2 - kS2) / 4}},
    {"Laguerre n=4 a=0", kLaguerre, 4, 0.0, 0.0,
     {0.322547689619392, 1.74576110115835, 4.53662029692113, 9.39507091230113},
     {0.603154104341634, 0.357418692437800, 0.0388879085150054, 0.000539294705561328}},
    {"Laguerre n=3 a=0.5", kLaguerre, 3, 0.5, 0.0, {0.666325907702371, 2.80077505415026, 7.03289903814737},
     {0.640001179777454, 0.344575142183293, 0.0154236780392527}},
    {"Laguerre n=2 a=0.5 (any beta)", kLaguerre, 2, 0.5, -7.0, {2.5 - std::sqrt(2.5), 2.5 + std::sqrt(2.5)},
     {0.816227766016838, 0.183772233983162}},
    {"Jacobi n=1 a=1 b=2", kJacobi, 1, 1.0, 2.0, {2.0 / 3.0}, {1.0}},
    {"Jacobi n=2 a=b=0", kJacobi, 2, 0.0, 0.0, {2 - kS3, 2 + kS3}, {0.5, 0.5}},
    {"Jacobi n=3 a=b=1/2", kJacobi, 3, 0.5, 0.5, {3 - 2 * kS2, 1.0, 3 + 2 * kS2}, {0.25, 0.5, 0.25}},
    {"Jacobi n=3 a=b=-1/2 (a+b=-1)", kJacobi, 3, -0.5, -0.5, {7 - 4 * kS3, 1.0, 7 + 4 * kS3},
     {1.0 / 3, 1.0 / 3, 1.0 / 3}},
};

TEST(GaussMaster, KnownRules) {
    for (const KnownRule& r : kKnown) {
        SCOPED_TRACE(r.what);
        std::vector<double> x(static_cast<std::size_t>(r.n)), w(x.size());
        GaussMaster(r.n, r.alpha, r.beta, r.flag, x.data(), w.data());
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_NEAR(x[i], r.nodes[i], 2e-14 * r.nodes[i]) << "node " << i;
            EXPECT_NEAR(w[i], r.weights[i], 2e-14 * r.weights[i]) << "weight " << i;
        }
    }
}

TEST(GaussMaster, CountOfZeroOrLessTouchesNothing) {
    for (int flag : {kJacobi, kLaguerre}) {
        for (std::int32_t n : {0, -1, -1000, INT32_MIN}) {
            double x[4] = {7, 7, 7, 7}, w[4] = {9, 9, 9, 9};
            GaussMaster(n, 0.5, 0.5, flag, x + 2, w + 2);
            for (int i = 0; i < 4; ++i) EXPECT_TRUE(x[i] == 7 && w[i] == 9) << "n=" << n << " slot " << i;
        }
    }
}

// Exponents the solver cannot take: it returns at once with NaN in
// x[0..n-1] and w[0..n-1] and leaves the slots beyond alone. beta is not
// looked at in the Laguerre mode.
TEST(GaussMaster, InadmissibleExponentsGiveNaN) {
    const double inf = INFINITY, nan = NAN, below = std::nextafter(-1.0, -2.0);
    const struct { int flag; double alpha, beta; } bad[] = {
        {kLaguerre, -1.0, 0.0}, {kLaguerre, below, 0.0}, {kLaguerre, -5.0, 0.0}, {kLaguerre, -inf, 0.0},
        {kLaguerre, inf, 0.0},  {kLaguerre, nan, 0.0},   {kJacobi, 0.5, -1.0},   {kJacobi, -1.0, 0.5},
        {kJacobi, 0.5, nan},    {kJacobi, inf, 0.5},     {kJacobi, 0.5, -inf},   {kJacobi, nan, nan},
    };
    for (const auto& b : bad) {
        double x[6] = {7, 7, 7, 7, 7, 7}, w[6] = {9, 9, 9, 9, 9, 9};
        GaussMaster(5, b.alpha, b.beta, b.flag, x, w);
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isnan(x[i]) && std::isnan(w[i])) << b.alpha << " " << b.beta;
        EXPECT_TRUE(x[5] == 7 && w[5] == 9);
    }
    double x[3], w[3];
    GaussMaster(3, 0.5, nan, kLaguerre, x, w);
    EXPECT_NEAR(x[0], 0.666325907702371, 1e-14);
}

// Two requests on which the refinement, followed literally, repeats the
// same points for ever: the narrowing must end them with the right node.
TEST(GaussMaster, EndsWhereTheLiteralRefinementCycles) {
    const struct { std::int32_t n; double alpha; int index; double node, weight; } cases[] = {
        {11, -0.9, 10, 31.8660699251, 6.75402910659e-16},
        {40, 2.5, 35, 103.517186939, 2.90691370584e-40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n=" << c.n << " alpha=" << c.alpha);
        const auto literal = veltrane_test::LiteralSolve(c.n, c.alpha, 0.0, kLaguerre, 10000);
        ASSERT_FALSE(literal[static_cast<std::size_t>(c.index)].ended) << "the literal loop was expected to cycle";
        std::vector<double> x(static_cast<std::size_t>(c.n)), w(x.size());
        GaussMaster(c.n, c.alpha, 0.0, kLaguerre, x.data(), w.data());
        EXPECT_NEAR(x[static_cast<std::size_t>(c.index)], c.node, 1e-11 * c.node);
        EXPECT_NEAR(w[static_cast<std::size_t>(c.index)], c.weight, 1e-10 * c.weight);
    }
}

// The arrays are working storage: what they held before the call must not
// leak into the result.
TEST(GaussMaster, ResultDoesNotDependOnWhatTheArraysHeld) {
    std::vector<double> x1(60), w1(60), x2(60, 123.0), w2(60, -4.0);
    GaussMaster(60, 1.25, 0.0, kLaguerre, x1.data(), w1.data());
    GaussMaster(60, 1.25, 0.0, kLaguerre, x2.data(), w2.data());
    for (std::size_t i = 0; i < 60; ++i) {
        EXPECT_EQ(Bits(x1[i]), Bits(x2[i]));
        EXPECT_EQ(Bits(w1[i]), Bits(w2[i]));
    }
}

}  // namespace
