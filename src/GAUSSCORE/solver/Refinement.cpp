// The refinement loop of GaussMasterPlain.cpp turned inside out.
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
// node, the one whose q gives the weight, unless the node is bit for bit
// the point it has just been handed the evaluation of (a last Newton step
// below half an ulp): that evaluation is then the one QQp would give at the
// node, and the machine completes at once, a batch earlier. The Newton quantities (d, the
// candidate and the step) are the loop's operations on the evaluation's p,
// q and point, written once (NewtonStep.h): the batches form them in the
// lanes, the table's evaluations in the solver, and Take only decides with
// them (inline, in Refinement.h; this file keeps Start).
#include "GAUSSCORE/solver/Refinement.h"

#include "GAUSSCORE/definition/SolveSteps.h"

namespace veltrane {

double NodeRefinement::Start(std::int32_t i, double lo, double hi, Mode mode) {
    i_ = i;
    lo_ = lo;
    hi_ = hi;
    mode_ = mode;
    evaluations_ = 0;
    narrowing_ = false;
    last_bisection_ = -2;
    bisected_twice_ = false;
    bisected_up_ = false;
    z_ = steps::Midpoint(lo, hi);
    weighing_ = z_ == lo || z_ == hi;
    return z_;
}

}  // namespace veltrane
