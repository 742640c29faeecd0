// The refinement loop of GaussMaster.cpp turned inside out.
//
// The loop there calls QQp, decides, and calls QQp again. Here the
// decisions between two evaluations are one call of Take, and the state the
// loop keeps in local variables (the interval, the point, the number of
// evaluations, the narrowing flag) lives in the object between calls. Every
// test and every operation is the loop's, in the loop's order: the forced
// narrowing after kNarrowAfter evaluations, the Newton candidate and its
// acceptance inside [lo, hi], the switch to narrowing when a rejected or
// missing candidate leaves both ends in place, the end at a midpoint equal
// to an end, and candidates ignored beyond kBisectAfter evaluations. Where
// the loop returns its node, the machine asks for one more evaluation at the
// node, the one whose q gives the weight. The Newton quantities (d, the
// candidate and the step) are the loop's operations on the evaluation's p,
// q and point; the batches form them in the lanes (LaneKernel.h), and Take
// only decides with them.
//
// Grouping fixed: every expression is evaluated exactly as written; results
// are reproducible to the bit.
#include "Refinement.h"

#include <cmath>

#include "SolveSteps.h"

namespace veltrane {

double NodeRefinement::Start(std::int32_t i, double lo, double hi, bool laguerre) {
    i_ = i;
    lo_ = lo;
    hi_ = hi;
    laguerre_ = laguerre;
    evaluations_ = 0;
    narrowing_ = false;
    z_ = steps::Midpoint(lo, hi);
    weighing_ = z_ == lo || z_ == hi;
    return z_;
}

bool NodeRefinement::Take(std::int32_t m, double p, double q) {
    // Formed only where they are used, as the loop forms them.
    double d = 0.0;
    double candidate = 0.0;
    double step = 0.0;
    if (q != 0.0 && !std::isnan(q)) {
        d = p / (-q);
        if (laguerre_) {
            candidate = d + z_;
            step = d;
        } else if (d != 1.0 && !std::isnan(d)) {
            candidate = (d + z_) / (1.0 - d);
            step = (z_ + 1.0) * d;
        }
    }
    return Take(m, q, d, candidate, step);
}

bool NodeRefinement::Take(std::int32_t m, double q, double d, double candidate, double step) {
    if (weighing_) return true;
    ++evaluations_;
    if (evaluations_ > steps::kNarrowAfter) narrowing_ = true;
    if (narrowing_) {
        if (m > i_) hi_ = z_; else lo_ = z_;
    }

    // The loop has a candidate where q is neither zero nor NaN (within
    // kBisectAfter evaluations) and, in the Jacobi mode, d is neither one
    // nor NaN; d, candidate and step are then d = p/(-q), and d + z and d
    // (Laguerre) or (d + z)/(1 - d) and (z + 1) d (Jacobi).
    const bool have = q != 0.0 && !std::isnan(q) && evaluations_ <= steps::kBisectAfter &&
                      (laguerre_ || (d != 1.0 && !std::isnan(d)));
    if (have && lo_ <= candidate && candidate <= hi_) {  // a NaN candidate fails both
        z_ = candidate;
        if (steps::kConvergence * std::fabs(z_) > std::fabs(step)) weighing_ = true;
        return false;
    }

    if (m > i_) {
        if (hi_ == z_) narrowing_ = true;
        hi_ = z_;
    } else {
        if (lo_ == z_) narrowing_ = true;
        lo_ = z_;
    }
    z_ = steps::Midpoint(lo_, hi_);
    if (z_ == lo_ || z_ == hi_) weighing_ = true;
    return false;
}

}  // namespace veltrane
