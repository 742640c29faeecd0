// Phase 3 of the master solver (refinement and weight) for one node, as a
// machine that is handed one evaluation at a time, so that many nodes can
// share the lanes of one batch.
#ifndef VELTRANE_GAUSSCORE_REFINEMENT_H
#define VELTRANE_GAUSSCORE_REFINEMENT_H

#include <cmath>
#include <cstdint>
#include <cstring>

#include "GAUSSCORE/definition/SolveSteps.h"
#include "GAUSSCORE/definition/SolverContext.h"

namespace veltrane {

// Whether a and b are the same double, bit for bit (QQp's results at a
// point depend on its bits: +0 and -0 are different points here).
inline bool SameBits(double a, double b) {
    std::uint64_t ka, kb;
    std::memcpy(&ka, &a, sizeof ka);
    std::memcpy(&kb, &b, sizeof kb);
    return ka == kb;
}

class NodeRefinement {
public:
    // Root i inside its isolating interval (lo, hi]. Returns the first point
    // to evaluate.
    double Start(std::int32_t i, double lo, double hi, Mode mode);

    // The evaluation at the point last asked for: its count m and q, and
    // the Newton quantities formed from p and q at Point() (NewtonStep.h).
    // Returns true when the node is complete: then Node() is the node and
    // the evaluation was the one at the node, for its weight (the one just
    // taken where the node is the point it was taken at, else the one
    // asked for after it). Otherwise Point() is the next point to evaluate.
    bool Take(std::int32_t m, double q, double d, double candidate, double step);

    double Point() const { return z_; }
    double Node() const { return z_; }
    std::int32_t Index() const { return i_; }

    // Whether the last two evaluations were bisected (no Newton candidate
    // inside the interval) and the node is not yet complete: Point() is
    // the midpoint of (Lo(), Hi()], the evaluation there will most likely
    // be bisected again, and the next point is then the midpoint of
    // (Lo(), Point()] or of (Point(), Hi()], by its count alone.
    bool Bisecting() const { return last_bisection_ == evaluations_ && bisected_twice_ && !weighing_; }
    // The side the last bisection kept: true where it moved the lower end
    // up to the point (the count there did not pass the node's index).
    bool BisectedUp() const { return bisected_up_; }
    double Lo() const { return lo_; }
    Mode SolveMode() const { return mode_; }
    double Hi() const { return hi_; }

private:
    // Set by Start, and left unset before it: the solver keeps a machine
    // for each of its lanes on the stack, and starts one per node.
    std::int32_t i_;
    int evaluations_;
    double lo_;
    double hi_;
    double z_;
    int last_bisection_;  // the evaluation last bisected (its number)
    Mode mode_;
    bool narrowing_;
    bool weighing_;        // the next evaluation is the one at the node
    bool bisected_twice_;  // the one before it was bisected too
    bool bisected_up_;     // the last bisection raised lo_
};

// Inline: the scheduled solver calls it once per node and batch, between
// batches whose latency it adds to (the decisions of Refinement.cpp's
// loop, the Newton quantities already formed).
inline bool NodeRefinement::Take(std::int32_t m, double q, double d, double candidate, double step) {
    if (weighing_) return true;
    ++evaluations_;
    // Within kNarrowAfter evaluations (nearly always) narrowing_ alone
    // decides, and candidates are not yet ignored.
    bool within = evaluations_ <= steps::kNarrowAfter;
    if (!within) {
        narrowing_ = true;
        within = evaluations_ <= steps::kBisectAfter;
    }
    if (narrowing_) {
        if (m > i_) hi_ = z_; else lo_ = z_;
    }

    // The loop has a candidate where q is neither zero nor NaN (within
    // kBisectAfter evaluations) and, in the Jacobi mode, d is neither one
    // nor NaN; d, candidate and step are then d = p/(-q), and d + z and d
    // (Laguerre) or (d + z)/(1 - d) and (z + 1) d (Jacobi). |q| > 0 is
    // false for both zeros and NaN: one comparison for the two tests.
    const bool have = std::fabs(q) > 0.0 && within && (mode_ == Mode::kLaguerre || (d != 1.0 && !std::isnan(d)));
    const double at = z_;
    if (have && lo_ <= candidate && candidate <= hi_) {  // a NaN candidate fails both
        z_ = candidate;
        if (steps::kConvergence * std::fabs(z_) > std::fabs(step)) {
            // The node. A last step below half an ulp leaves it at the
            // point just evaluated, and that evaluation is the one the
            // weight asks for.
            if (SameBits(z_, at)) return true;
            weighing_ = true;
        }
        return false;
    }

    if (m > i_) {
        if (hi_ == z_) narrowing_ = true;
        hi_ = z_;
    } else {
        if (lo_ == z_) narrowing_ = true;
        lo_ = z_;
    }
    bisected_up_ = m <= i_;
    z_ = steps::Midpoint(lo_, hi_);
    bisected_twice_ = last_bisection_ == evaluations_ - 1;
    last_bisection_ = evaluations_;
    if (z_ == lo_ || z_ == hi_) weighing_ = true;
    return false;
}

}  // namespace veltrane

#endif
