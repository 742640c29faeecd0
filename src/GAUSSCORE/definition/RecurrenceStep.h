// One step of the recurrence, from (p_(k-1), q_(k-1)) to (p_k, q_k), in each
// family, written once over a register type V (a register of one lane,
// ScalarRegister, or a lane set's): the numerators here, each shared by
// QQp's steps below and the lanes' (LaneKernel.h: LaguerrePair,
// JacobiPair), which divide them by the same divisors in their own ways
// (the divider, a fused division, or an exact reciprocal, each correctly
// rounded, so the same bits). Then QQp's steps and its rescaling rule.
//
// The including file defines VELTRANE_LANES_TARGET (the function attribute
// its register type's instructions need, or nothing).
//
// Grouping fixed: every expression is evaluated exactly as written; results
// are reproducible to the bit.
#ifndef VELTRANE_GAUSSCORE_RECURRENCESTEP_H
#define VELTRANE_GAUSSCORE_RECURRENCESTEP_H

#ifndef VELTRANE_LANES_TARGET
#error "define VELTRANE_LANES_TARGET before including RecurrenceStep.h"
#endif

#include <cmath>
#include <cstdint>

#include "GAUSSCORE/definition/Rescale.h"
#include "GAUSSCORE/definition/ScalarRegister.h"

namespace veltrane {
namespace recurrence {

// Laguerre, a = alpha + k: q_k = q - p, and the dividend a p + x q_k of
// p_k = (a p + x q_k)/k.
template <class V>
VELTRANE_LANES_TARGET inline typename V::T LaguerreDividend(typename V::T a, typename V::T x, typename V::T p,
                                                            typename V::T q, typename V::T* qn) {
    *qn = V::Sub(q, p);
    return V::Add(V::Mul(a, p), V::Mul(x, *qn));
}

// Jacobi, a = alpha + k, b = beta + k, c = b + a, g = q_(k-1)/(alpha + beta + k)
// (0 at k = 1): the numerators of q_k = qnew/(x + 1) and
// p_k = pnew/((x + 1) k).
template <class V>
VELTRANE_LANES_TARGET inline void JacobiNumerators(typename V::T a, typename V::T b, typename V::T c,
                                                   typename V::T x, typename V::T g, typename V::T p,
                                                   typename V::T* qnew, typename V::T* pnew) {
    *qnew = V::Sub(V::Mul(V::Sub(b, V::Mul(a, x)), g), V::Mul(c, p));
    *pnew = V::Add(V::Mul(V::Sub(a, V::Mul(b, x)), p), V::Mul(V::Mul(c, x), g));
}

inline bool Finite2(double u, double v) { return std::isfinite(u) && std::isfinite(v); }

inline void LaguerreStep(double alpha, double x, double k, double p, double q, double* pn, double* qn) {
    const double a = alpha + k;
    *pn = LaguerreDividend<ScalarRegister>(a, x, p, q, qn) / k;
}

inline void JacobiStep(double alpha, double beta, double x, std::int32_t ki, double p, double q, double* pn,
                       double* qn) {
    const double k = static_cast<double>(ki);
    const double a = alpha + k;
    const double b = beta + k;
    const double c = b + a;                          // alpha + beta + 2k
    const double g = (ki == 1) ? 0.0 : q / (beta + a);  // q_(k-1) / (alpha + beta + k)
    double qnew, pnew;
    JacobiNumerators<ScalarRegister>(a, b, c, x, g, p, &qnew, &pnew);
    const double h = x + 1.0;
    *qn = qnew / h;
    *pn = pnew / (h * k);  // grouping fixed: (h*k), not (pnew/h)/k
}

// One step with the evaluator's rescaling rule: a step whose result is not
// finite while its start was is taken again from the start multiplied by
// 2^-kRescaleBits, and *scale records the power of two. step(p, q, &pn, &qn)
// is one of the two steps above with its other arguments bound.
template <class Step>
inline void RescaledStep(const Step& step, double* p, double* q, std::int32_t* scale) {
    double pn, qn;
    step(*p, *q, &pn, &qn);
    if (!Finite2(pn, qn) && Finite2(*p, *q)) {
        *p = std::ldexp(*p, -kRescaleBits);
        *q = std::ldexp(*q, -kRescaleBits);
        *scale += kRescaleBits;
        step(*p, *q, &pn, &qn);
    }
    *p = pn;
    *q = qn;
}

}  // namespace recurrence
}  // namespace veltrane

#endif
