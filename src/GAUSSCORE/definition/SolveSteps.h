// The arithmetic steps of a solve that do not depend on how evaluations are
// scheduled: the midpoint, the normalisation constant, the weight formula
// and the guards, shared by the plain solver (GaussMasterPlain.cpp) and the
// scheduled one (FastSolver.cpp).
//
// Grouping fixed: every expression is evaluated exactly as written; results
// are reproducible to the bit.
#ifndef VELTRANE_GAUSSCORE_SOLVESTEPS_H
#define VELTRANE_GAUSSCORE_SOLVESTEPS_H

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "GAUSSCORE/definition/Rescale.h"

namespace veltrane {
namespace steps {

constexpr double kConvergence = 1e-12;  // relative limit of the Newton step (decimal, rounded)
constexpr int kNarrowAfter = 100;       // evaluations per node before narrowing is forced
constexpr int kBisectAfter = 1000;      // evaluations per node before candidates are ignored
using recurrence::kRescaleBits;         // the evaluator's rescaling step, for f too
using recurrence::kDownScale;

inline void FillNaN(std::int32_t n, double* x, double* w) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::int32_t i = 0; i < n; ++i) {
        x[i] = nan;
        w[i] = nan;
    }
}

inline bool Admissible(double v) { return v > -1.0 && v <= DBL_MAX; }  // false for NaN and +inf

// (hi + lo)/2, or the sum of the halves where the sum overflows (both ends
// are >= 0, so only for hi within a factor 2 of the largest double).
inline double Midpoint(double lo, double hi) {
    const double z = (hi + lo) / 2.0;
    return std::isinf(z) ? hi / 2.0 + lo / 2.0 : z;
}

// The bound or count stored in w[i] during the solve, an exact integer in
// [0, n] by construction.
inline std::int32_t CountAt(const double* w, std::int32_t i) { return static_cast<std::int32_t>(w[i]); }

// The normalisation constant as f * 2^*scale.
inline double Normalisation(std::int32_t n, double alpha, double beta, bool laguerre, std::int32_t* scale) {
    std::int32_t e = 0;
    double f = alpha + 1.0;
    if (!laguerre) f = (beta + 1.0) * f;
    // A 64-bit counter: ki <= n with an int32 ki would overflow at n = INT32_MAX.
    for (std::int64_t kk = 2; kk <= n; ++kk) {
        const std::int32_t ki = static_cast<std::int32_t>(kk);  // in [2, n]
        const double k = static_cast<double>(ki);
        double factor;
        if (laguerre) {
            factor = (k + alpha) / k;
        } else {
            const double a = k + alpha;
            factor = (a * (k + beta)) / (k * (a + beta));
        }
        double next = factor * f;
        if (std::isinf(next)) {
            // f 2^-kRescaleBits, as a multiplication by that power of two:
            // correctly rounded like ldexp, so the same bits (f is at least 1
            // here, and stays normal), and without a call in the loop, which
            // kept f in memory, a store and a load on its chain at every k.
            f = f * kDownScale;
            e += kRescaleBits;
            next = factor * f;
        }
        f = next;
    }
    *scale = e;
    return f;
}

// f 2^fs / ((q 2^qs)^2 z): the plain quotient wherever no scale is in play
// and its intermediates are normal, otherwise from frexp mantissas.
inline double NodeWeight(double f, std::int32_t fs, double q, std::int32_t qs, double z) {
    if (fs == 0 && qs == 0) {
        const double qq = q * q;
        const double den = qq * z;
        if (qq >= DBL_MIN && den >= DBL_MIN && den <= DBL_MAX) return f / den;
    }
    int fe = 0;
    int qe = 0;
    const double fm = std::frexp(f, &fe);
    const double qm = std::frexp(q, &qe);
    const std::int64_t e = (static_cast<std::int64_t>(fe) + fs) - 2 * (static_cast<std::int64_t>(qe) + qs);
    const int clamped = e < -4000 ? -4000 : (e > 4000 ? 4000 : static_cast<int>(e));
    return std::ldexp(fm / ((qm * qm) * z), clamped);
}

}  // namespace steps
}  // namespace veltrane

#endif
