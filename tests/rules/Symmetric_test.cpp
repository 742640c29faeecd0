// The symmetric rule of (1 - x^2)^a on [-1, 1]: mirrored bit for bit, and
// as accurate in its own variable as the other families, against references
// built from the Gegenbauer recurrence on [-1, 1] (tools/gen_reference.py),
// not from the construction in s = x^2 used here.
#include <gtest/gtest.h>

#include <vector>

#include "support/accuracy.h"
#include "veltrane_rules.h"

namespace {

using namespace veltrane_test;

const double kExponents[] = {-0.5, 0.0, 0.5, 10.0, 238.0};

TEST(Symmetric, MirroredExactly) {
    for (double a : kExponents) {
        for (std::size_t n = 1; n <= 200; ++n) {
            SCOPED_TRACE(testing::Message() << "a=" << a << " n=" << n);
            std::vector<double> x(n), w(n);
            ASSERT_EQ(veltrane_symmetric(n, a, x.data(), w.data()), VELTRANE_OK);
            for (std::size_t i = 0; i < n; ++i) {
                if (2 * i + 1 != n) {
                    ASSERT_EQ(Bits(x[i]), Bits(-x[n - 1 - i])) << "node " << i;
                }
                ASSERT_EQ(Bits(w[i]), Bits(w[n - 1 - i])) << "weight " << i;
                if (i > 0) {
                    ASSERT_LT(x[i - 1], x[i]);
                }
            }
            if (n % 2 == 1) {
                ASSERT_EQ(Bits(x[n / 2]), 0u) << "the middle node is exactly +0";
            }
        }
    }
}

TEST(Symmetric, AccurateInItsOwnVariable) {
    Worst worst;
    for (const ReferenceRule& ref : Load("ref_symmetric.txt")) {
        SCOPED_TRACE(testing::Message() << "n=" << ref.n << " a=" << ref.alpha);
        const std::size_t n = static_cast<std::size_t>(ref.n);
        std::vector<double> x(n), w(n);
        ASSERT_EQ(veltrane_symmetric(n, ref.alpha, x.data(), w.data()), VELTRANE_OK);
        // The rule is solved as the (n/2)-node rule of s^(-1/2) (1-s)^a.
        const Tolerance own = UlpsFor(ref.n, ref.alpha, ref.alpha);
        const Tolerance solved = UlpsFor(ref.n / 2 + 1, -0.5, ref.alpha);
        const Tolerance tol{std::max(own.node, solved.node), std::max(own.weight, solved.weight)};
        for (const ReferenceNode& r : ref.nodes) {
            const std::size_t i = static_cast<std::size_t>(r.index);
            if (r.node == 0.0) {
                EXPECT_EQ(Bits(x[i]), 0u);
            } else {
                ExpectNode(x[i], r.node, tol, &worst, "node", r.index);
            }
            ExpectWeight(w[i], r.weight, tol, &worst, "weight", r.index);
        }
    }
    worst.Print("symmetric");
}

}  // namespace
