// The master solver: nodes and normalised weights of a Gauss-Jacobi or
// Gauss-Laguerre rule.
#ifndef VELTRANE_GAUSSCORE_GAUSSMASTER_H
#define VELTRANE_GAUSSCORE_GAUSSMASTER_H

#include <cstdint>

namespace veltrane {

// flag == 0, Jacobi mode: the weight t^alpha (1-t)^beta on [0,1]; the nodes
// come out in x = t/(1-t). flag != 0, Laguerre mode: the weight
// x^alpha e^-x on [0,inf); beta is not read.
//
// For n >= 1 writes x[0..n-1] (ascending) and w[0..n-1] (normalised, summing
// to 1); w serves as scratch until the weights replace it. For n <= 0 writes
// nothing. Exponents outside (-1, inf) or not numbers (beta only in the
// Jacobi mode) fill x[0..n-1] and w[0..n-1] with NaN at once.
void GaussMaster(std::int32_t n, double alpha, double beta, std::int32_t flag, double* x, double* w);

}  // namespace veltrane

#endif
