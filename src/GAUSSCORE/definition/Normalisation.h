// The normalisation constant f of the weights w_i = f / ((q q) z)
// (GaussMasterPlain.cpp):
//   Laguerre: f = (a+1) prod_(k=2..n) ((k+a)/k)
//   Jacobi:   f = (a+1)(b+1) prod_(k=2..n) ((k+a)(k+b) / (k (k+a+b)))
// from the recurrence's own step coefficients (RecurrenceStep.h), with
// its rescaling rule where the product would overflow. Shared by the plain
// and the scheduled solver.
//
// The including file defines VELTRANE_LANES_TARGET (nothing: this is
// scalar code).
#ifndef VELTRANE_GAUSSCORE_DEFINITION_NORMALISATION_H
#define VELTRANE_GAUSSCORE_DEFINITION_NORMALISATION_H

#include <cmath>
#include <cstdint>

#include "GAUSSCORE/definition/RecurrenceStep.h"
#include "GAUSSCORE/definition/ScalarRegister.h"
#include "GAUSSCORE/definition/SolverContext.h"

namespace veltrane {
namespace steps {

// The normalisation constant as f * 2^*scale.
inline double Normalisation(std::int32_t n, double alpha, double beta, Mode mode, std::int32_t* scale) {
    using recurrence::Coefficients;
    using recurrence::StepCoefficients;
    std::int32_t e = 0;
    const StepCoefficients first = Coefficients(alpha, beta, 1);
    double f = first.a;
    if (mode == Mode::kJacobi) f = first.b * f;
    // A 64-bit counter: ki <= n with an int32 ki would overflow at n = INT32_MAX.
    for (std::int64_t kk = 2; kk <= n; ++kk) {
        const StepCoefficients s = Coefficients(alpha, beta, static_cast<std::int32_t>(kk));  // k in [2, n]
        const double factor = mode == Mode::kLaguerre ? s.a / s.k : (s.a * s.b) / (s.k * s.d);  // grouping fixed
        double next = factor * f;
        if (std::isinf(next)) {
            // The rescaling rule on f alone (f is at least 1 here and
            // stays normal), a product rather than a call in the loop.
            f = recurrence::ScaledDown<ScalarRegister>(f);
            e += recurrence::kRescaleBits;
            next = factor * f;
        }
        f = next;
    }
    *scale = e;
    return f;
}

}  // namespace steps
}  // namespace veltrane

#endif
