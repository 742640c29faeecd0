// The C++ layer of veltrane_recurrence.hpp: the C interface's bits, its
// refusals as exceptions.
#include <gtest/gtest.h>

#include <vector>

#include "veltrane_recurrence.hpp"

namespace {

// The C++ call and the C call get the same nine-node problem, so whatever the wrapper adds shows
// up as a difference. Twelve coefficients are passed on purpose: the count argument, not the
// vector length, must set the size of the rule.
TEST(RecurrenceCpp, GivesTheCInterfacesBitsAndThrowsItsRefusals) {
    const std::vector<double> alpha(12, 0.0);
    std::vector<double> beta(12, 1.0);
    for (std::size_t k = 1; k < beta.size(); ++k) beta[k] = 0.5 * static_cast<double>(k);
    const veltrane::Rule r = veltrane::from_recurrence(alpha, beta, 9);
    std::vector<double> x(9), w(9), work(veltrane_recurrence_work_size(9) / sizeof(double));
    ASSERT_EQ(veltrane_from_recurrence(9, alpha.data(), beta.data(), nullptr, nullptr, x.data(), w.data(),
                                       work.data(), work.size() * sizeof(double), nullptr),
              VELTRANE_OK);
    // Exact vector equality, with no tolerance: it also fails when the sizes differ.
    EXPECT_EQ(r.nodes, x);
    EXPECT_EQ(r.weights, w);

    std::vector<double> bad = beta;
    // Index 4 lies among the nine coefficients in use, so the refusal must name it.
    bad[4] = -1.0;
    try {
        veltrane::from_recurrence(alpha, bad, 9);
        ADD_FAILURE() << "no exception";
    } catch (const veltrane::law_error& e) {
        EXPECT_EQ(e.status(), VELTRANE_EBETA);
        EXPECT_EQ(e.index(), 4u);
    }
    try {
        // The repeated 2.0 leaves two distinct points for three nodes, and the expected index
        // equals that count.
        veltrane::discrete(3, {1.0, 2.0, 2.0}, {1.0, 1.0, 1.0});
        ADD_FAILURE() << "no exception";
    } catch (const veltrane::law_error& e) {
        EXPECT_EQ(e.status(), VELTRANE_ESUPPORT);
        EXPECT_EQ(e.index(), 2u);
    }
    // A mixture of a law with itself is that law.
    const veltrane::Rule m = veltrane::mixture(9, {0.25, 0.75}, {r, r});
    // Nodes get an absolute bound because the middle one of this symmetric rule lies at zero,
    // where a relative bound would be meaningless. Weights get a relative one so that the small
    // outer weights are really tested.
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(m.nodes[i], r.nodes[i], 1e-14);
        EXPECT_NEAR(m.weights[i], r.weights[i], 1e-14 * r.weights[i]);
    }
}

}  // namespace
