// The master solver against the high-precision references of tests/data
// (tools/gen_reference.py): Gauss-Jacobi in the transformed variable and
// Gauss-Laguerre, up to the large counts and exponents that need the
// rescaled evaluation.
#include <gtest/gtest.h>

#include <vector>

#include "GAUSSCORE/GaussMaster.h"
#include "support/accuracy.h"

namespace {

using namespace veltrane_test;

void CheckFile(const char* file, const char* kind, int flag, Worst* worst) {
    for (const ReferenceRule& ref : Load(file)) {
        if (ref.kind != kind) continue;
        SCOPED_TRACE(testing::Message() << kind << " n=" << ref.n << " alpha=" << ref.alpha << " beta=" << ref.beta);
        std::vector<double> x(static_cast<std::size_t>(ref.n)), w(x.size());
        veltrane::GaussMaster(ref.n, ref.alpha, ref.beta, flag, x.data(), w.data());
        const Tolerance tol = UlpsFor(ref.n, ref.alpha, flag == 0 ? ref.beta : 0.0);
        for (const ReferenceNode& r : ref.nodes) {
            const std::size_t i = static_cast<std::size_t>(r.index);
            ExpectNode(x[i], flag == 0 ? r.x : r.node, tol, worst, "node", r.index);
            ExpectWeight(w[i], r.weight, tol, worst, "weight", r.index);
        }
    }
}

TEST(GaussMasterAccuracy, JacobiModeInTheTransformedVariable) {
    Worst worst;
    CheckFile("ref_jacobi.txt", "jacobi", 0, &worst);
    worst.Print("GaussMaster Jacobi mode");
}

TEST(GaussMasterAccuracy, LaguerreMode) {
    Worst worst;
    CheckFile("ref_laguerre.txt", "laguerre", 1, &worst);
    worst.Print("GaussMaster Laguerre mode");
}

// Counts and exponents beyond the range of the plain recurrence: the rule
// must still be complete, its weights summing to 1, with the low moments
// exact. (The node references above include these requests.) The last two
// rescale the normalisation constant itself (beyond 2^1024 after about 70
// factors), which the plain and the scheduled solver share, so that only
// the moments hold its power of two.
TEST(GaussMasterAccuracy, RescaledRangeKeepsTheMoments) {
    const struct { int flag; std::int32_t n; double alpha, beta; } cases[] = {
        {1, 300, 0.0, 0.0}, {1, 1000, 0.0, 0.0}, {1, 3000, 0.0, 0.0}, {1, 300, 0.5, 0.0}, {1, 1000, 0.5, 0.0},
        {1, 3000, 0.5, 0.0}, {1, 50, 1e4, 0.0}, {0, 200, 500.0, 500.0}, {0, 50, 0.0, 1e4}, {0, 50, 1e4, 0.0},
        {1, 120, 1e6, 0.0}, {0, 120, 1e6, 1e6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag=" << c.flag << " n=" << c.n << " alpha=" << c.alpha
                                        << " beta=" << c.beta);
        std::vector<double> x(static_cast<std::size_t>(c.n)), w(x.size());
        veltrane::GaussMaster(c.n, c.alpha, c.beta, c.flag, x.data(), w.data());
        // sum w t^k against the normalised moments, t the weight's variable.
        for (int k = 0; k <= 6; ++k) {
            long double sum = 0.0L, moment = 1.0L;
            for (std::size_t i = 0; i < x.size(); ++i) {
                const long double t = c.flag == 0 ? x[i] / (1.0L + x[i]) : x[i];
                sum += w[i] * std::pow(t, k);
            }
            for (int j = 0; j < k; ++j) {
                moment *= c.flag == 0 ? (c.alpha + 1 + j) / (c.alpha + c.beta + 2.0L + j) : c.alpha + 1 + j;
            }
            EXPECT_NEAR(static_cast<double>(sum / moment), 1.0, 1e-13) << "k=" << k;
        }
    }
}

}  // namespace
