// Every rule as a host receives it: built, then checked for resolution, and
// replaced by NaN where double precision does not hold it. The supports are
// those of the weights: [0, 1] with the fixed nodes 0 and 1 where a rule has
// them, [0, inf), the real line, and [-1, 1] for the symmetric rule.
#include "CheckedRules.h"

#include <cmath>

#include "HERMITE/HermiteRules.h"
#include "JACOBI/JacobiRules.h"
#include "LAGUERRE/LaguerreRules.h"
#include "Resolution.h"

namespace veltrane {
namespace {

bool Checked(std::int32_t n, double* x, double* w, double lo, double hi, double* w0, double* w1) {
    if (RuleResolved(n, x, w, lo, hi, w0, w1)) return true;
    MarkUnresolved(n, x, w, w0, w1);
    return false;
}

}  // namespace

bool CheckedJacobi(std::int32_t n, double alpha, double beta, double* x, double* w) {
    Jacobi(n, alpha, beta, x, w);
    return Checked(n, x, w, 0.0, 1.0, nullptr, nullptr);
}

bool CheckedRadauJacobi(std::int32_t n, double alpha, double beta, double* x, double* w, double* w0) {
    Radau_Jacobi(n, alpha, beta, x, w, w0);
    return Checked(n, x, w, 0.0, 1.0, w0, nullptr);
}

bool CheckedLobattoJacobi(std::int32_t n, double alpha, double beta, double* x, double* w, double* w0,
                          double* w1) {
    Lobatto_Jacobi(n, alpha, beta, x, w, w0, w1);
    return Checked(n, x, w, 0.0, 1.0, w0, w1);
}

bool CheckedLaguerre(std::int32_t n, double alpha, double* x, double* w) {
    Laguerre(n, alpha, x, w);
    return Checked(n, x, w, 0.0, HUGE_VAL, nullptr, nullptr);
}

bool CheckedHermite(std::int32_t n, double alpha, double* x, double* w) {
    Hermite(n, alpha, x, w);
    return Checked(n, x, w, -HUGE_VAL, HUGE_VAL, nullptr, nullptr);
}

bool CheckedSymmetricJacobi(std::int32_t n, double a, double* x, double* w) {
    Symmetric_Jacobi(n, a, x, w);
    return Checked(n, x, w, -1.0, 1.0, nullptr, nullptr);
}

}  // namespace veltrane
