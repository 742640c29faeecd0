// Phase 3 of the master solver (refinement and weight) for one node, as a
// machine that is handed one evaluation at a time, so that many nodes can
// share the lanes of one batch.
#ifndef VELTRANE_GAUSSCORE_REFINEMENT_H
#define VELTRANE_GAUSSCORE_REFINEMENT_H

#include <cstdint>

namespace veltrane {

class NodeRefinement {
public:
    // Root i inside its isolating interval (lo, hi]. Returns the first point
    // to evaluate.
    double Start(std::int32_t i, double lo, double hi, bool laguerre);

    // The evaluation at the point last asked for. Returns true when the node
    // is complete: then Node() is the node and the evaluation was the one at
    // the node, for its weight. Otherwise Point() is the next point to
    // evaluate.
    bool Take(std::int32_t m, double p, double q);

    // The same, with the Newton quantities the lanes formed from p and q
    // at Point() (LaneBatch): d = p/(-q) and the mode's candidate and step.
    bool Take(std::int32_t m, double q, double d, double candidate, double step);

    double Point() const { return z_; }
    double Node() const { return z_; }
    std::int32_t Index() const { return i_; }

private:
    // Set by Start, and left unset before it: the solver keeps a machine
    // for each of its lanes on the stack, and starts one per node.
    std::int32_t i_;
    double lo_;
    double hi_;
    double z_;
    int evaluations_;
    bool laguerre_;
    bool narrowing_;
    bool weighing_;  // the next evaluation is the one at the node
};

}  // namespace veltrane

#endif
