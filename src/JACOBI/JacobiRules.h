// The Jacobi-weight rules on [0, 1]: Gauss, Gauss-Radau (fixed node 0) and
// Gauss-Lobatto (fixed nodes 0 and 1), for the normalised weight
// t^alpha (1-t)^beta / B(alpha+1, beta+1); and the symmetric rule of
// (1 - x^2)^a on [-1, 1] built from them.
#ifndef VELTRANE_JACOBI_JACOBIRULES_H
#define VELTRANE_JACOBI_JACOBIRULES_H

#include <cstdint>

namespace veltrane {

// n nodes in (0, 1), ascending, and their weights.
void Jacobi(std::int32_t n, double alpha, double beta, double* x, double* w);

// n free nodes and weights; *w0 receives the weight of the node 0.
void Radau_Jacobi(std::int32_t n, double alpha, double beta, double* x, double* w, double* w0);

// n interior nodes and weights; *w0 and *w1 receive the weights of 0 and 1.
void Lobatto_Jacobi(std::int32_t n, double alpha, double beta, double* x, double* w, double* w0, double* w1);

// The symmetric Gauss rule of (1 - x^2)^a on [-1, 1]: n nodes, ascending,
// with x[i] = -x[n-1-i] and w[i] = w[n-1-i] exactly and, for an odd n, the
// middle node 0. A count of 0 or less writes nothing (the guard still runs).
void Symmetric_Jacobi(std::int32_t n, double a, double* x, double* w);

}  // namespace veltrane

#endif
