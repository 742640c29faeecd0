// Which exponents the solver computes a rule for, and what it writes for
// the others. GaussCheck's guard is a different, older test (-1 >= v,
// which NaN and +inf pass) and stays as it is; this predicate is the one
// the solvers (GaussMasterPlain.cpp, solver/FastSolver.cpp) and the
// interface (src/exports) share.
#ifndef VELTRANE_GAUSSCORE_DEFINITION_ADMISSIBLE_H
#define VELTRANE_GAUSSCORE_DEFINITION_ADMISSIBLE_H

#include <cfloat>
#include <cstdint>
#include <limits>

#include "GAUSSCORE/definition/SolverContext.h"

namespace veltrane {
namespace steps {

// An exponent in (-1, DBL_MAX]: false for NaN and +inf.
inline bool Admissible(double v) { return v > -1.0 && v <= DBL_MAX; }

// The exponents the mode reads (beta in the Jacobi mode only) are all
// admissible.
inline bool ExponentsAdmissible(Mode mode, double alpha, double beta) {
    return Admissible(alpha) && (mode == Mode::kLaguerre || Admissible(beta));
}

// The answer to a request whose exponents are not admissible, or whose
// roots lie beyond the range of a double: x[0..n) and w[0..n) all NaN.
inline void FillNaN(std::int32_t n, double* x, double* w) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::int32_t i = 0; i < n; ++i) {
        x[i] = nan;
        w[i] = nan;
    }
}

}  // namespace steps
}  // namespace veltrane

#endif
