// One step of the recurrence, from (p_(k-1), q_(k-1)) to (p_k, q_k), in each
// family, written once over a register type V (a register of one lane,
// ScalarRegister, or a lane set's): the step's coefficients, the numerators
// (each shared by QQp's steps below and the lanes', lanes/LaguerreLanes.h
// and lanes/JacobiLanes.h, which divide them by the same divisors in their
// own ways: the divider, a fused division, or an exact reciprocal, each
// correctly rounded, so the same bits), the rescaling rule's scaling, and
// then QQp's steps and its rule.
//
// The including file defines VELTRANE_LANES_TARGET (the function attribute
// its register type's instructions need, or nothing).
#ifndef VELTRANE_GAUSSCORE_DEFINITION_RECURRENCESTEP_H
#define VELTRANE_GAUSSCORE_DEFINITION_RECURRENCESTEP_H

#ifndef VELTRANE_LANES_TARGET
#error "define VELTRANE_LANES_TARGET before including RecurrenceStep.h"
#endif

#include <cmath>
#include <cstdint>

#include "GAUSSCORE/definition/Rescale.h"
#include "GAUSSCORE/definition/ScalarRegister.h"

namespace veltrane {
namespace recurrence {

// The coefficients of step k, the same for every point of a solve: every
// step and the normalisation constant take them from here.
struct StepCoefficients {
    double k;
    double a;  // alpha + k
    double b;  // beta + k (the Jacobi mode's)
    double c;  // b + a = alpha + beta + 2k
    double d;  // beta + a = alpha + beta + k, the divisor of g
};

inline StepCoefficients Coefficients(double alpha, double beta, std::int32_t ki) {
    const double k = static_cast<double>(ki);
    const double a = alpha + k;
    const double b = beta + k;
    return StepCoefficients{k, a, b, b + a, beta + a};  // grouping fixed
}

// Laguerre, a = alpha + k: q_k = q - p, and the dividend a p + x q_k of
// p_k = (a p + x q_k)/k.
template <class V>
VELTRANE_LANES_TARGET inline typename V::T LaguerreDividend(typename V::T a, typename V::T x, typename V::T p,
                                                            typename V::T q, typename V::T* qn) {
    *qn = V::Sub(q, p);
    return V::Add(V::Mul(a, p), V::Mul(x, *qn));
}

// Jacobi, a, b, c as in StepCoefficients, g = q_(k-1)/(alpha + beta + k)
// (0 at k = 1): the numerators of q_k = qnew/(x + 1) and
// p_k = pnew/((x + 1) k).
template <class V>
VELTRANE_LANES_TARGET inline void JacobiNumerators(typename V::T a, typename V::T b, typename V::T c,
                                                   typename V::T x, typename V::T g, typename V::T p,
                                                   typename V::T* qnew, typename V::T* pnew) {
    *qnew = V::Sub(V::Mul(V::Sub(b, V::Mul(a, x)), g), V::Mul(c, p));
    *pnew = V::Add(V::Mul(V::Sub(a, V::Mul(b, x)), p), V::Mul(V::Mul(c, x), g));
}

// The rescaling rule's scaling: v 2^-kRescaleBits as one correctly rounded
// product, the value ldexp gives (Rescale.h). The power goes to the scale
// the caller keeps.
template <class V>
VELTRANE_LANES_TARGET inline typename V::T ScaledDown(typename V::T v) {
    return V::Mul(v, V::Set(kDownScale));
}

inline bool Finite2(double u, double v) { return std::isfinite(u) && std::isfinite(v); }

inline void LaguerreStep(const StepCoefficients& s, double x, double p, double q, double* pn, double* qn) {
    *pn = LaguerreDividend<ScalarRegister>(s.a, x, p, q, qn) / s.k;
}

// g is 0 at step 1, where alpha + beta + 1 may be 0.
inline void JacobiStep(const StepCoefficients& s, bool first, double x, double p, double q, double* pn,
                       double* qn) {
    const double g = first ? 0.0 : q / s.d;
    double qnew, pnew;
    JacobiNumerators<ScalarRegister>(s.a, s.b, s.c, x, g, p, &qnew, &pnew);
    const double h = x + 1.0;
    *qn = qnew / h;
    *pn = pnew / (h * s.k);  // grouping fixed: (h k), not (pnew/h)/k
}

// One step with the evaluator's rescaling rule: a step whose result is not
// finite while its start was is taken again from the start times
// 2^-kRescaleBits, and *scale records the power of two. step(p, q, &pn,
// &qn) is one of the two steps above with its other arguments bound.
template <class Step>
inline void StepWithRescaling(const Step& step, double* p, double* q, std::int32_t* scale) {
    double pn, qn;
    step(*p, *q, &pn, &qn);
    if (!Finite2(pn, qn) && Finite2(*p, *q)) {
        *p = ScaledDown<ScalarRegister>(*p);
        *q = ScaledDown<ScalarRegister>(*q);
        *scale += kRescaleBits;
        step(*p, *q, &pn, &qn);
    }
    *p = pn;
    *q = qn;
}

}  // namespace recurrence
}  // namespace veltrane

#endif
