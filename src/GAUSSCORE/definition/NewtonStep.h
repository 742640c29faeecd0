// The Newton quantities of the refinement, written once for the plain
// solver (GaussMasterPlain.cpp), the scheduled one's table hits (Refinement.h)
// and the lanes (LaneKernel.h), over a register type V: a register of one
// lane (ScalarRegister) or of a lane set's width.
//
// From the evaluation (p, q) at z, with QQp's p/q the logarithmic
// derivative's reciprocal in the mode's variable:
//     d = p/(0 - q)
//     Laguerre: candidate = d + z,              step = d
//     Jacobi:   candidate = (d + z)/(1 - d),    step = (z + 1) d
// They are used only where q is neither zero nor NaN (and, in the Jacobi
// mode, d is neither 1 nor NaN); there 0 - q is -q exactly, so the plain
// loop's p/(-q) and the lanes' p/(0 - q) are the same number.
//
// The including file defines VELTRANE_LANES_TARGET (the function attribute
// its register type's instructions need, or nothing).
#ifndef VELTRANE_GAUSSCORE_NEWTONSTEP_H
#define VELTRANE_GAUSSCORE_NEWTONSTEP_H

#ifndef VELTRANE_LANES_TARGET
#error "define VELTRANE_LANES_TARGET before including NewtonStep.h"
#endif

#include "GAUSSCORE/definition/ScalarRegister.h"
#include "GAUSSCORE/definition/SolverContext.h"

namespace veltrane {

// d, candidate and step at z (h = z + 1.0, read in the Jacobi mode only).
template <class V>
VELTRANE_LANES_TARGET inline void NewtonQuantities(Mode mode, typename V::T p, typename V::T q,
                                                   typename V::T z, typename V::T h, typename V::T* d,
                                                   typename V::T* candidate, typename V::T* step) {
    *d = V::Div(p, V::Sub(V::Zero(), q));
    if (mode == Mode::kLaguerre) {
        *candidate = V::Add(*d, z);
        *step = *d;
    } else {
        *candidate = V::Div(V::Add(*d, z), V::Sub(V::Set(1.0), *d));
        *step = V::Mul(h, *d);  // grouping fixed: (z + 1) d
    }
}

}  // namespace veltrane

#endif
