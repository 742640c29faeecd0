// The C++ header over the C interface: the same bits, errors as the
// standard exceptions it promises, and the caller-storage overloads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "support/ulps.h"
#include "veltrane.hpp"

namespace {

using veltrane_test::Bits;

// The count is that of the free nodes. A Lobatto rule adds a fixed node at each end, so 7 gives 9
// entries and the C call needs arrays of 9. The comparison is of bits rather than values, so even
// a last-place difference between the two interfaces fails.
TEST(Cpp, RulesAreTheCInterfaceBits) {
    const veltrane::Rule r = veltrane::lobatto(7, 0.25, 3.0);
    std::vector<double> x(9), w(9);
    ASSERT_EQ(veltrane_lobatto(7, 0.25, 3.0, x.data(), w.data()), VELTRANE_OK);
    ASSERT_EQ(r.nodes.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(Bits(r.nodes[i]), Bits(x[i]));
        EXPECT_EQ(Bits(r.weights[i]), Bits(w[i]));
    }
    // Radau adds one fixed node, so 4 gives 5. The middle node of an odd Hermite rule has to be
    // exactly 0, not just close to it, and a count of 0 is a valid request for an empty rule, not
    // an error.
    EXPECT_EQ(veltrane::radau(4, 0.0, 0.0).nodes.size(), 5u);
    EXPECT_EQ(veltrane::hermite(5).nodes[2], 0.0);
    EXPECT_EQ(veltrane::symmetric(0).nodes.size(), 0u);
}

// A rule of n nodes is exact up to degree 2n - 1, so two nodes are enough for the cube, of degree
// 3. The weights sum to 1, which makes the result an expectation: for the symmetric rule the nodes
// are -1/sqrt(3) and 1/sqrt(3) with weight 1/2 each, giving 1/3.
TEST(Cpp, ExpectIntegratesWithinTheDegree) {
    // E[T^3] of Gamma(1.5): 1.5 * 2.5 * 3.5.
    EXPECT_NEAR(veltrane::expect(veltrane::laguerre(2, 0.5), [](double t) { return t * t * t; }), 13.125, 1e-13);
    // E[X^2] of the uniform law on [-1, 1] from the Legendre rule.
    EXPECT_NEAR(veltrane::expect(veltrane::symmetric(2, 0.0), [](double t) { return t * t; }), 1.0 / 3.0, 1e-16);
}

TEST(Cpp, ErrorsAsStandardExceptions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(veltrane::jacobi(3, -1.0, 0.0), std::invalid_argument);
    EXPECT_THROW(veltrane::hermite(3, nan), std::invalid_argument);
    EXPECT_THROW(veltrane::laguerre(VELTRANE_MAX_LARGE_COUNT + 1), std::invalid_argument);
    // An exponent of 1e50 is within the permitted range, so it is not an invalid argument. The
    // failure is that double precision cannot hold the resulting rule, hence the different
    // exception type.
    EXPECT_THROW(veltrane::laguerre(20, 1e50), std::domain_error);
    try {
        veltrane::radau(2, 0.0, -3.0);
        FAIL() << "no exception";
    } catch (const veltrane::invalid_argument& e) {
        EXPECT_EQ(e.status(), VELTRANE_EBADEXPONENT);
        EXPECT_STREQ(e.what(), veltrane_strerror(VELTRANE_EBADEXPONENT));
        // Arguments are numbered from 0: the count is 0, alpha is 1 and beta is 2.
        EXPECT_EQ(e.argument(), 2) << "beta, the third argument of veltrane_radau";
    }
    try {
        // This alpha is -1 + 2^-53, which itself lies above -1. Subtracting 1 gives -2 + 2^-53,
        // halfway between two doubles, and rounds to -2, so the halved exponent is exactly -1 and
        // is refused. The error must still name the caller's alpha.
        veltrane::hermite(3, std::nextafter(-1.0, 0.0));
        FAIL() << "no exception";
    } catch (const veltrane::invalid_argument& e) {
        EXPECT_EQ(e.argument(), 1) << "alpha, whose (alpha - 1)/2 is -1";
    }
    try {
        veltrane::laguerre(VELTRANE_MAX_LARGE_COUNT + 1);
        FAIL() << "no exception";
    } catch (const veltrane::invalid_argument& e) {
        EXPECT_EQ(e.status(), VELTRANE_ETOOMANY);
        EXPECT_EQ(e.argument(), 0);
    }
    try {
        veltrane::laguerre(20, 1e50);
        FAIL() << "no exception";
    } catch (const veltrane::unresolved& e) {
        EXPECT_EQ(e.status(), VELTRANE_EUNRESOLVED);
        EXPECT_STREQ(e.what(), VELTRANE_UNRESOLVED_TEXT);
    }
}

TEST(Cpp, CallerStorage) {
    // The 9s mark untouched storage. The rule has 3 + 2 = 5 entries, so a span of 6 is larger than
    // needed and is accepted, while the span of 4 further down is too short and must throw.
    double x[6] = {9, 9, 9, 9, 9, 9}, w[6] = {9, 9, 9, 9, 9, 9};
    veltrane::lobatto(3, 0.5, 0.5, veltrane::span{x, 6}, veltrane::span{w, 6});
    const veltrane::Rule r = veltrane::lobatto(3, 0.5, 0.5);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Bits(x[i]), Bits(r.nodes[i]));
    EXPECT_EQ(x[5], 9.0) << "past the rule's length nothing is written";
    EXPECT_THROW(veltrane::lobatto(3, 0.5, 0.5, veltrane::span{x, 4}, veltrane::span{w, 6}), std::invalid_argument);
    EXPECT_EQ(veltrane::rule_size(veltrane::Family::radau, 3), 4u);
    EXPECT_EQ(veltrane::rule_size(veltrane::Family::lobatto, 3), 5u);
    EXPECT_EQ(veltrane::rule_size(veltrane::Family::hermite, 3), 3u);
}

// The methods and log-weights: the C interface's arrays, its count limit
// per method, and caller storage for all three arrays.
TEST(Cpp, MethodsAndLogWeights) {
    const veltrane::LogRule big = veltrane::laguerre_log(5000, 0.5);
    const std::size_t m = 5000;
    std::vector<double> x(m), w(m), logw(m);
    // The C call takes both exponents in one array. The Laguerre family has only alpha, here 0.5,
    // so the second entry is filled with 0.
    const double p[] = {0.5, 0.0};
    ASSERT_EQ(veltrane_rule_log(VELTRANE_FAMILY_LAGUERRE, m, p, x.data(), w.data(), logw.data(), nullptr), VELTRANE_OK);
    ASSERT_EQ(big.log_weights.size(), m);
    // One assertion per index stops at the first difference, where separate expectations could
    // report up to 15000 failures.
    for (std::size_t i = 0; i < m; ++i)
        ASSERT_TRUE(Bits(big.nodes[i]) == Bits(x[i]) && Bits(big.weights[i]) == Bits(w[i]) &&
                    Bits(big.log_weights[i]) == Bits(logw[i]))
            << i;
    const veltrane::Rule pinned = veltrane::rule(veltrane::Family::jacobi, 7, 0.5, 0.5, veltrane::Method::pinned);
    const veltrane::Rule plain = veltrane::jacobi(7, 0.5, 0.5);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(Bits(pinned.weights[i]), Bits(plain.weights[i]));
    try {
        // The pinned method has the lower count limit, VELTRANE_MAX_COUNT, so one node more is
        // refused for this method with the same status as a count above the general limit.
        veltrane::log_rule(veltrane::Family::hermite, VELTRANE_MAX_COUNT + 1, 0.0, 0.0, veltrane::Method::pinned);
        FAIL() << "no exception";
    } catch (const veltrane::invalid_argument& e) {
        EXPECT_EQ(e.status(), VELTRANE_ETOOMANY);
    }
    double sx[4] = {9, 9, 9, 9}, sw[4] = {9, 9, 9, 9}, sl[4] = {9, 9, 9, 9};
    // Two free nodes and one fixed node fill three of the four slots, so the last 9 must survive.
    // Each of the three spans is checked for length: the last call shortens only the log-weights,
    // to 2, and must still throw.
    veltrane::log_rule(veltrane::Family::radau, 2, 0.5, 0.5, veltrane::span{sx, 4}, veltrane::span{sw, 4},
                       veltrane::span{sl, 4});
    EXPECT_EQ(sx[3], 9.0);
    EXPECT_LE(veltrane_test::UlpDistance(sl[0], std::log(sw[0])), 1.0);
    EXPECT_THROW(veltrane::log_rule(veltrane::Family::radau, 2, 0.5, 0.5, veltrane::span{sx, 4},
                                    veltrane::span{sw, 4}, veltrane::span{sl, 2}),
                 std::invalid_argument);
}

}  // namespace
