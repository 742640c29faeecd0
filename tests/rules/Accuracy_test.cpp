// Every rule family against the high-precision references of tests/data
// (tools/gen_reference.py), built there independently: Radau and Lobatto
// rules from Golub's modification of the Jacobi matrix, the generalised
// Hermite rule from its own recurrence coefficients.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/accuracy.h"
#include "support/whole_rule.h"

namespace {

using namespace veltrane_test;

struct Kind {
    const char* file;
    const char* kind;
    Family family;
};

const Kind kKinds[] = {
    {"ref_jacobi.txt", "jacobi", Family::kJacobi},
    {"ref_radau_jacobi.txt", "radau_jacobi", Family::kRadauJacobi},
    {"ref_lobatto_jacobi.txt", "lobatto_jacobi", Family::kLobattoJacobi},
    {"ref_laguerre.txt", "laguerre", Family::kLaguerre},
    {"ref_radau_laguerre.txt", "radau_laguerre", Family::kRadauLaguerre},
    {"ref_hermite.txt", "hermite", Family::kHermite},
};

// The tolerance of a rule: that of the caller's exponents and of the ones
// the solver is run with (Radau: alpha+1; Lobatto: alpha+1, beta+1; Laguerre
// and Hermite halves: (alpha-1)/2 with no second exponent), whichever is
// looser.
Tolerance TolerancesOf(Family f, int n, double alpha, double beta) {
    double a = alpha, b = beta;
    switch (f) {
        case Family::kRadauJacobi: a = alpha + 1.0; break;
        case Family::kLobattoJacobi: a = alpha + 1.0, b = beta + 1.0; break;
        case Family::kLaguerre: b = 0.0; break;
        case Family::kRadauLaguerre: a = alpha + 1.0, b = 0.0; break;
        case Family::kHermite: a = (alpha - 1.0) / 2.0, b = 0.0, n = n / 2 + 1; break;
        default: break;
    }
    const Tolerance own = UlpsFor(n, alpha, f == Family::kJacobi || f == Family::kRadauJacobi ||
                                                   f == Family::kLobattoJacobi ? beta : 0.0);
    const Tolerance solved = UlpsFor(n, a, b);
    return {std::max(own.node, solved.node), std::max(own.weight, solved.weight)};
}

void PrintTo(const Kind& k, std::ostream* os) { *os << k.kind; }

class Accuracy : public testing::TestWithParam<Kind> {};

TEST_P(Accuracy, NodesAndWeightsWithinTheirUlps) {
    const Kind& k = GetParam();
    const bool fixed0 = !std::string(k.kind).rfind("radau", 0) || !std::string(k.kind).rfind("lobatto", 0);
    Worst worst;
    for (const ReferenceRule& ref : Load(k.file)) {
        if (ref.n > 200) continue;  // the very large rules are the solver's test
        SCOPED_TRACE(testing::Message() << k.kind << " n=" << ref.n << " alpha=" << ref.alpha << " beta=" << ref.beta);
        const WholeRule rule = Build(k.family, ref.n, ref.alpha, ref.beta);
        const std::size_t offset = fixed0 ? 1 : 0;  // the whole rule lists node 0 first
        const Tolerance tol = TolerancesOf(k.family, ref.n, ref.alpha, ref.beta);
        for (const ReferenceNode& r : ref.nodes) {
            const std::size_t i = static_cast<std::size_t>(r.index) + offset;
            if (k.family == Family::kHermite && r.node == 0.0) {
                EXPECT_EQ(Bits(rule.nodes[i]), 0u) << "the middle node is exactly +0";
            } else {
                ExpectNode(rule.nodes[i], r.node, tol, &worst, "node", r.index);
            }
            ExpectWeight(rule.weights[i], r.weight, tol, &worst, "weight", r.index);
        }
        if (!ref.fixed.empty()) ExpectWeight(rule.weights.front(), ref.fixed[0], tol, &worst, "w0", -1);
        if (ref.fixed.size() > 1) ExpectWeight(rule.weights.back(), ref.fixed[1], tol, &worst, "w1", -1);
    }
    worst.Print(k.kind);
}

INSTANTIATE_TEST_SUITE_P(Families, Accuracy, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& param) { return std::string(param.param.kind); });

}  // namespace
