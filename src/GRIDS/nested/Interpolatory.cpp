// Interpolatory weights by a quadrature (Interpolatory.h). The sums run in
// fixed order: the weights are reproducible to the bit.
#include "Interpolatory.h"

namespace veltrane {
namespace grids {

void InterpolatoryWeights(const double* x, const double* lambda, std::size_t n, const double* y, const double* W,
                          std::size_t g, double* w) {
    for (std::size_t i = 0; i < n; ++i) w[i] = 0.0;
    for (std::size_t q = 0; q < g; ++q) {
        std::size_t hit = n;
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            if (y[q] == x[i]) {
                hit = i;
                break;
            }
            sum = sum + lambda[i] / (y[q] - x[i]);  // one by one, in point order
        }
        if (hit < n) {
            w[hit] = w[hit] + W[q];
            continue;
        }
        const double scale = W[q] / sum;
        for (std::size_t i = 0; i < n; ++i)
            w[i] = w[i] + scale * (lambda[i] / (y[q] - x[i]));  // grouping fixed: W_q / S times lambda_i / (y - x_i)
    }
}

void InterpolatoryWeightsFirstForm(const double* x, const double* lambda, std::size_t n, const double* y,
                                   const double* W, std::size_t g, double* w) {
    for (std::size_t i = 0; i < n; ++i) w[i] = 0.0;
    for (std::size_t q = 0; q < g; ++q) {
        std::size_t hit = n;
        double node = 1.0;  // prod_k (y - x_k)
        for (std::size_t i = 0; i < n; ++i) {
            if (y[q] == x[i]) {
                hit = i;
                break;
            }
            node = node * (y[q] - x[i]);  // in point order
        }
        if (hit < n) {
            w[hit] = w[hit] + W[q];
            continue;
        }
        const double scale = W[q] * node;
        for (std::size_t i = 0; i < n; ++i)
            w[i] = w[i] + scale * (lambda[i] / (y[q] - x[i]));  // grouping fixed: (W_q l(y)) times lambda_i / (y - x_i)
    }
}

}  // namespace grids
}  // namespace veltrane
