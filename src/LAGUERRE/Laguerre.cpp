// Gauss-Laguerre: the master solver in its Laguerre mode, whose nodes and
// normalised weights are the rule as they stand (the second exponent plays
// no part in that mode).
#include "GAUSSCORE/definition/GaussCheck.h"
#include "GAUSSCORE/GaussMaster.h"
#include "LaguerreRules.h"

namespace veltrane {

void Laguerre(std::int32_t n, double alpha, double* x, double* w) {
    GaussCheck(alpha);
    GaussMaster(n, alpha, 0.0, 1, x, w);
}

}  // namespace veltrane
