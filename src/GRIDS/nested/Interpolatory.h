// The weights of an interpolatory rule, taken by a quadrature exact for its
// Lagrange basis (Fejer.cpp, Leja.cpp).
#ifndef VELTRANE_GRIDS_NESTED_INTERPOLATORY_H
#define VELTRANE_GRIDS_NESTED_INTERPOLATORY_H

#include <cstddef>

namespace veltrane {
namespace grids {

// w_i = sum_q W_q l_i(y_q), i < n: l_i the Lagrange basis of the points x
// with barycentric weights lambda (up to a common factor), in the second
// barycentric form
//   l_i(y) = (lambda_i / (y - x_i)) / sum_k lambda_k / (y - x_k),
// and l_i(y) = [y == x_i] where y is one of the points. The quadrature
// (y, W), g nodes, must integrate the degree n - 1 exactly. For y inside
// the points' span (the second form is stable there, not beyond, where its
// denominator cancels).
void InterpolatoryWeights(const double* x, const double* lambda, std::size_t n, const double* y, const double* W,
                          std::size_t g, double* w);

// The same in the first barycentric form,
//   l_i(y) = prod_k (y - x_k) lambda_i / (y - x_i),
// lambda_i = 1 / prod_{k != i} (x_i - x_k) exactly (no common factor): stable
// for y beyond the points as well (extrapolation), where the products must
// stay within the double range.
void InterpolatoryWeightsFirstForm(const double* x, const double* lambda, std::size_t n, const double* y,
                                   const double* W, std::size_t g, double* w);

}  // namespace grids
}  // namespace veltrane

#endif
