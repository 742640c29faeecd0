// The Laguerre-weight rules on [0, inf) for the normalised weight
// t^alpha e^-t / Gamma(alpha+1).
#ifndef VELTRANE_LAGUERRE_LAGUERRERULES_H
#define VELTRANE_LAGUERRE_LAGUERRERULES_H

#include <cstdint>

namespace veltrane {

// n nodes, ascending and positive, and their weights.
void Laguerre(std::int32_t n, double alpha, double* x, double* w);

// Gauss-Radau with the fixed node 0: n free nodes and weights; *w0 receives
// the weight of 0 (1 for a count of 0 or less).
void Radau_Laguerre(std::int32_t n, double alpha, double* x, double* w, double* w0);

}  // namespace veltrane

#endif
