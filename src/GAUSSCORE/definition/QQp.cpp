// The recurrence evaluator.
//
// Both families are run as a first-order recurrence on the pair (p_k, q_k),
// from (p_0, q_0) = (1, 0) up to degree n, so that one pass gives the value,
// the derivative quantity and the sign-change count with no stored table.
//
// Laguerre mode (weight x^a e^-x): p_k = L_k^(a)(x), q_k = dp_k/dx.
//     q_k = q_(k-1) - p_(k-1)
//     p_k = ((a+k) p_(k-1) + x q_k) / k
//
// Jacobi mode (weight t^a (1-t)^b on [0,1], x = t/(1-t) on [0,inf)):
// p_k = P_k^(a,b)(1-2t), q_k = (1+x) dp_k/dx = (1-t) dp_k/dt. With A = a+k,
// B = b+k, C = A+B and g = q_(k-1)/(a+b+k) (g = 0 for k = 1, where a+b+1 may
// be 0):
//     q_k = ((B - A x) g - C p_(k-1)) / (1+x)
//     p_k = ((A - B x) p_(k-1) + (C x) g) / ((1+x) k)
// The division by 1+x at every step keeps p_k a polynomial in t, bounded as
// x grows.
//
// Sign-change count: p_k < 0 is one class, everything else (0, positive,
// NaN) the other; the count is the number of class changes along
// p_0 ... p_n. For an orthogonal family with positive values at 0 and leading
// coefficients alternating in sign it equals the number of roots of p_n
// below x.
//
// Range: the recurrence is linear and homogeneous in (p, q). When a step
// overflows, the pair it started from is multiplied by 2^-kRescaleBits and
// the step is taken again. Scaling by a power of two is exact, so every
// later operation gives the plain result times the same power of two (the
// sign classes, p/q and every comparison unchanged), and no rescaling takes
// place at all while the plain recurrence stays finite.
#include "GAUSSCORE/definition/QQp.h"

#include <cmath>
#include <cstdint>

#define VELTRANE_LANES_TARGET
#include "GAUSSCORE/definition/RecurrenceStep.h"

namespace veltrane {

using namespace recurrence;  // the steps and the rescaling rule

std::int32_t QQp(const SolverContext& ctx, double x, double* p_out, double* q_out, std::int32_t* scale_out) {
    double p = 1.0;
    double q = 0.0;
    std::int32_t count = 0;
    std::int32_t scale = 0;
    const std::int32_t n = ctx.n1;
    const double alpha = ctx.alf1;
    const double beta = ctx.bet1;
    const Mode mode = ModeOf(ctx);
    // A 64-bit counter: ki <= n with an int32 ki would overflow at n = INT32_MAX.
    for (std::int64_t kk = 1; kk <= n; ++kk) {
        const std::int32_t ki = static_cast<std::int32_t>(kk);  // in [1, n]
        const StepCoefficients s = Coefficients(alpha, beta, ki);
        const bool was_negative = p < 0.0;
        if (mode == Mode::kLaguerre) {
            StepWithRescaling([&](double p0, double q0, double* pn, double* qn) { LaguerreStep(s, x, p0, q0, pn, qn); },
                              &p, &q, &scale);
        } else {
            StepWithRescaling(
                [&](double p0, double q0, double* pn, double* qn) { JacobiStep(s, ki == 1, x, p0, q0, pn, qn); }, &p,
                &q, &scale);
        }
        if ((p < 0.0) != was_negative) ++count;
    }
    *p_out = p;
    *q_out = q;
    *scale_out = scale;
    return count;
}

}  // namespace veltrane
