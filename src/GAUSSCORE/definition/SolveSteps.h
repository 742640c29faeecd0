// The arithmetic steps of a solve that do not depend on how evaluations are
// scheduled: the loop's limits, the midpoint and the weight formula,
// shared by the plain solver (GaussMasterPlain.cpp) and the scheduled one
// (solver/FastSolver.cpp); the normalisation constant is Normalisation.h's,
// the admissible exponents Admissible.h's.
#ifndef VELTRANE_GAUSSCORE_DEFINITION_SOLVESTEPS_H
#define VELTRANE_GAUSSCORE_DEFINITION_SOLVESTEPS_H

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace veltrane {
namespace steps {

constexpr double kConvergence = 1e-12;  // relative limit of the Newton step (decimal, rounded)
constexpr int kNarrowAfter = 100;       // evaluations per node before narrowing is forced
constexpr int kBisectAfter = 1000;      // evaluations per node before candidates are ignored

// (hi + lo)/2, or the sum of the halves where the sum overflows (both ends
// are >= 0, so only for hi within a factor 2 of the largest double).
inline double Midpoint(double lo, double hi) {
    const double z = (hi + lo) / 2.0;
    return std::isinf(z) ? hi / 2.0 + lo / 2.0 : z;
}

// The bound or count stored in w[i] during the solve, an exact integer in
// [0, n] by construction.
inline std::int32_t CountAt(const double* w, std::int32_t i) { return static_cast<std::int32_t>(w[i]); }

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
