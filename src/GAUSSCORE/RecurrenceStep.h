// One step of the recurrence, from (p_(k-1), q_(k-1)) to (p_k, q_k), in each
// family, and QQp's rescaling rule: the scalar evaluator's operations
// (QQp.cpp). The lanes (LaneKernel.h) write the same steps over registers,
// operation for operation in the same grouping (LaguerrePair, JacobiPair),
// and take only kRescaleBits from here; the kernels' tests hold every lane
// to QQp bit for bit. Plain inline code, compiled for the baseline target
// wherever it is included.
//
// Grouping fixed: every expression is evaluated exactly as written; results
// are reproducible to the bit.
#ifndef VELTRANE_GAUSSCORE_RECURRENCESTEP_H
#define VELTRANE_GAUSSCORE_RECURRENCESTEP_H

#include <cmath>
#include <cstdint>

namespace veltrane {
namespace recurrence {

// 2^-512 keeps a rescaled pair far from both ends of the exponent range: the
// larger member drops to about 2^511 and the smaller one would have to be
// below 2^-510 (negligible next to the larger in every later operation)
// before it could lose bits as a subnormal.
constexpr int kRescaleBits = 512;

inline bool Finite2(double u, double v) { return std::isfinite(u) && std::isfinite(v); }

inline void LaguerreStep(double alpha, double x, double k, double p, double q, double* pn, double* qn) {
    const double a = alpha + k;
    *qn = q - p;
    *pn = (a * p + x * *qn) / k;
}

inline void JacobiStep(double alpha, double beta, double x, std::int32_t ki, double p, double q, double* pn,
                       double* qn) {
    const double k = static_cast<double>(ki);
    const double a = alpha + k;
    const double b = beta + k;
    const double c = b + a;                          // alpha + beta + 2k
    const double g = (ki == 1) ? 0.0 : q / (beta + a);  // q_(k-1) / (alpha + beta + k)
    const double qnew = (b - a * x) * g - c * p;
    const double pnew = (a - b * x) * p + (c * x) * g;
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
