// Gauss-Jacobi on [0, 1].
//
// The master solver in its Jacobi mode gives the nodes in the transformed
// variable x = t/(1-t) and the normalised weights, which do not change with
// the variable; t = x/(x+1) maps the nodes back, increasing, so they stay
// ascending.
#include "JacobiRules.h"

#include "GAUSSCORE/definition/GaussCheck.h"
#include "GAUSSCORE/GaussMaster.h"

namespace veltrane {

void Jacobi(std::int32_t n, double alpha, double beta, double* x, double* w) {
    GaussCheck(alpha);
    GaussCheck(beta);
    GaussMaster(n, alpha, beta, 0, x, w);
    for (std::int32_t i = 0; i < n; ++i) x[i] = x[i] / (x[i] + 1.0);
}

}  // namespace veltrane
