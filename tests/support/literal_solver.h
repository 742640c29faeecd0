// A transcription of the master solver's three phases exactly as written,
// with the refinement loop followed literally (no narrowing, no ending by
// midpoint) and cut off after a number of evaluations per node. Where the
// literal loop ends, the library's solver must agree with it to the bit;
// where it does not, the library must still end.
#ifndef VELTRANE_TESTS_SUPPORT_LITERAL_SOLVER_H
#define VELTRANE_TESTS_SUPPORT_LITERAL_SOLVER_H

#include <cstdint>
#include <vector>

namespace veltrane_test {

struct LiteralNode {
    double lower;     // isolating interval (lower, bound]
    double bound;
    bool ended;       // the literal refinement ended within the cut-off
    double node;      // valid when ended
    double weight;    // valid when ended and no rescaling was in play, else NaN
};

std::vector<LiteralNode> LiteralSolve(std::int32_t n, double alpha, double beta, std::int32_t flag,
                                      int max_evaluations_per_node);

}  // namespace veltrane_test

#endif
