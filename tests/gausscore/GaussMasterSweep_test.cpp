// Seeded sweep over admissible requests in both modes: every solve ends, its
// nodes are ascending inside their isolating intervals, its weights are
// non-negative and sum to 1, and wherever the literal refinement loop ends
// the result is that loop's result to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GAUSSCORE/GaussMaster.h"
#include "support/literal_solver.h"
#include "support/random_requests.h"
#include "support/ulps.h"

namespace {

using veltrane_test::Bits;

struct Totals {
    long nodes = 0;
    long literal_cycles = 0;  // nodes on which the literal loop did not end
};

void CheckRequest(std::int32_t n, double alpha, double beta, std::int32_t flag, Totals* totals) {
    SCOPED_TRACE(testing::Message() << "n=" << n << " alpha=" << std::hexfloat << alpha << " beta=" << beta
                                    << " flag=" << flag);
    std::vector<double> x(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
    veltrane::GaussMaster(n, alpha, beta, flag, x.data(), w.data());
    const auto literal = veltrane_test::LiteralSolve(n, alpha, beta, flag, 1000);

    double sum = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto& lit = literal[static_cast<std::size_t>(i)];
        const double xi = x[static_cast<std::size_t>(i)];
        const double wi = w[static_cast<std::size_t>(i)];
        ASSERT_TRUE(lit.lower <= xi && xi <= lit.bound) << "node " << i << " = " << xi;
        if (i > 0) {
            ASSERT_LT(x[static_cast<std::size_t>(i - 1)], xi) << "node " << i;
        }
        ASSERT_GE(wi, 0.0) << "weight " << i;
        sum += wi;
        ++totals->nodes;
        if (!lit.ended) {
            ++totals->literal_cycles;
            continue;
        }
        ASSERT_EQ(Bits(lit.node), Bits(xi)) << "node " << i << ": literal " << lit.node << " vs " << xi;
        if (!std::isnan(lit.weight)) {
            ASSERT_EQ(Bits(lit.weight), Bits(wi)) << "weight " << i;
        }
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

TEST(GaussMasterSweep, LaguerreModeEndsSoundAndLiteralWhereLiteralEnds) {
    veltrane_test::Draw draw(0x5eed1a6eULL);
    Totals totals;
    for (int r = 0; r < 2000; ++r) {
        const std::int32_t n = draw.Count(250);
        const double alpha = draw.Exponent();
        CheckRequest(n, alpha, 0.0, 1, &totals);
        if (HasFatalFailure()) return;
    }
    RecordProperty("literal_cycles", static_cast<int>(totals.literal_cycles));
    // The sweep must reach the cycling the narrowing exists for.
    EXPECT_GT(totals.literal_cycles, 0);
}

TEST(GaussMasterSweep, JacobiModeEndsSoundAndLiteralWhereLiteralEnds) {
    veltrane_test::Draw draw(0x5eedcab1ULL);
    Totals totals;
    for (int r = 0; r < 2000; ++r) {
        const std::int32_t n = draw.Count(300);
        double alpha = draw.Exponent();
        double beta = draw.Exponent();
        if (r % 6 == 0) {
            // alpha + beta within rounding of -1, both admissible.
            alpha = -1.0 + draw.Unit() * 0.999 + 0x1p-30;
            beta = -1.0 - alpha + std::ldexp(draw.Unit(), -draw.Int(20, 52));
            if (!(beta > -1.0)) beta = std::nextafter(-1.0, 0.0);
        }
        CheckRequest(n, alpha, beta, 0, &totals);
        if (HasFatalFailure()) return;
    }
    RecordProperty("literal_cycles", static_cast<int>(totals.literal_cycles));
}

}  // namespace
