// The Jacobi mode's steps over the lanes: QQp's JacobiStep in every lane
// (the numerators of definition/RecurrenceStep.h), with q divided by
// 1 + x and g's q by alpha + beta + k through the divider or the fused
// division, and p by (1 + x) k through the divider, which would otherwise
// be idle: the two units then share the work.
//
// The including file defines VELTRANE_LANES_TARGET and the register type V
// (LaneState.h).
#ifndef VELTRANE_GAUSSCORE_LANES_JACOBILANES_H
#define VELTRANE_GAUSSCORE_LANES_JACOBILANES_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "GAUSSCORE/arithmetic/FusedDivision.h"
#include "GAUSSCORE/definition/RecurrenceStep.h"
#include "GAUSSCORE/lanes/LaneState.h"

namespace veltrane {
namespace lanes {

// QQp's JacobiStep in register v from (p, q), lane by lane (a, b, c, k the
// step's coefficients, recurrence::Coefficients, and g = q/(alpha + beta +
// k) as there): the new pair. The registers are passed one by one, not as
// a structure (docs/performance.md).
template <class V, class D, std::size_t NV>
VELTRANE_LANES_TARGET inline void JacobiPair(typename V::T a, typename V::T b, typename V::T c, typename V::T k,
                                             typename V::T g, std::size_t v, typename V::T p, LaneState<V, NV>* s,
                                             typename V::T* pn, typename V::T* qn) {
    typename V::T qnew, pnew;
    recurrence::JacobiNumerators<V>(a, b, c, s->x[v], g, p, &qnew, &pnew);
    if constexpr (D::kFused) {
        NoteDividend<V>(qnew, &s->least[v]);
        *qn = FusedDivQuotient<V>(qnew, s->h[v], s->hr[v], V::Mul(qnew, s->hr[v]));
    } else {
        *qn = V::Div(qnew, s->h[v]);
    }
    *pn = V::Div(pnew, V::Mul(s->h[v], k));  // grouping fixed: (h k), as QQp
}

// One Jacobi step of register v with the sign-change count.
template <class V, class D, std::size_t NV>
VELTRANE_LANES_TARGET inline void JacobiLaneStep(typename V::T a, typename V::T b, typename V::T c, typename V::T k,
                                                 typename V::T g, std::size_t v, LaneState<V, NV>* s) {
    typename V::T pn, qn;
    JacobiPair<V, D, NV>(a, b, c, k, g, v, s->p[v], s, &pn, &qn);
    MoveOn<V, NV>(v, pn, qn, s);
}

// Steps k0..k1 of every lane, Jacobi mode; k0 >= 2 (step 1 is JacobiFirst),
// k1 - k0 < kBlock.
//
// With the fused division, the block's RN(1/(alpha + beta + k)) are formed
// before its first step, each from the step's own coefficient (so the same
// bits): formed step by step, the scalar division waits behind the
// previous step's vector divisions on the divider, and every register's g
// waits for it.
template <class V, class D, std::size_t NV>
VELTRANE_LANES_TARGET inline void JacobiBlock(double alpha, double beta, std::int32_t k0, std::int32_t k1,
                                              LaneState<V, NV>* s) {
    double reciprocal[kBlock];  // RN(1/d) where the fused division takes d, else NaN
    if constexpr (D::kFused) {
        for (std::int32_t ki = k0, i = 0;; ++ki, ++i) {
            const double dd = recurrence::Coefficients(alpha, beta, ki).d;
            reciprocal[i] = (dd >= 1.0 && dd <= kLargestD) ? 1.0 / dd : std::numeric_limits<double>::quiet_NaN();
            if (ki == k1) break;
        }
    }
    for (std::int32_t ki = k0, i = 0;; ++ki, ++i) {
        const recurrence::StepCoefficients co = recurrence::Coefficients(alpha, beta, ki);
        const typename V::T k = V::Set(co.k);
        const typename V::T a = V::Set(co.a);
        const typename V::T b = V::Set(co.b);
        const typename V::T c = V::Set(co.c);
        const typename V::T d = V::Set(co.d);
        if (D::kFused && !std::isnan(reciprocal[i])) {  // d in [1, kLargestD]
            const typename V::T dr = V::Set(reciprocal[i]);
            for (std::size_t v = 0; v < NV; ++v) {
                if constexpr (D::kFused) {
                    const typename V::T g = FusedDivQuotient<V>(s->q[v], d, dr, V::Mul(s->q[v], dr));
                    JacobiLaneStep<V, D, NV>(a, b, c, k, g, v, s);
                }
            }
        } else {
            for (std::size_t v = 0; v < NV; ++v) {
                const typename V::T g = V::Div(s->q[v], d);
                JacobiLaneStep<V, D, NV>(a, b, c, k, g, v, s);
            }
        }
        if (ki == k1) break;
    }
}

// Step 1 of the Jacobi mode, where g is 0 whatever q is.
template <class V, class D, std::size_t NV>
VELTRANE_LANES_TARGET inline void JacobiFirst(double alpha, double beta, LaneState<V, NV>* s) {
    const recurrence::StepCoefficients co = recurrence::Coefficients(alpha, beta, 1);
    const typename V::T k = V::Set(co.k);
    const typename V::T a = V::Set(co.a);
    const typename V::T b = V::Set(co.b);
    const typename V::T c = V::Set(co.c);
    const typename V::T g = V::Zero();
    for (std::size_t v = 0; v < NV; ++v) {
        JacobiLaneStep<V, D, NV>(a, b, c, k, g, v, s);
    }
}

// One Jacobi step of register v from (p, q) with QQp's own divisions: the
// kernels' step with the divider, a, b, c, d and k as JacobiBlock forms
// them, g = 0 at step 1.
template <class V, std::size_t NV>
VELTRANE_LANES_TARGET inline void JacobiDividerStep(bool first, typename V::T a, typename V::T b, typename V::T c,
                                                    typename V::T d, typename V::T k, std::size_t v,
                                                    typename V::T p, typename V::T q, LaneState<V, NV>* s,
                                                    typename V::T* pn, typename V::T* qn) {
    const typename V::T g = first ? V::Zero() : V::Div(q, d);
    JacobiPair<V, HardwareDivision, NV>(a, b, c, k, g, v, p, s, pn, qn);
}

}  // namespace lanes
}  // namespace veltrane

#endif
