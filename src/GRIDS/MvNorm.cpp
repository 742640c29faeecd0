// The multivariate normal N(mean, cov) from a grid of d standard normals:
// X = mean + C Z with C C^T = cov, C lower triangular (Cholesky).
//
// The factor is computed row by row (Cholesky-Banachiewicz):
//   C_jk = (cov_jk - sum_{m<k} C_jm C_km) / C_kk        (k < j)
//   C_jj = sqrt(cov_jj - sum_{m<j} C_jm^2),
// each sum subtracted term by term from cov_jk in order of m (grouping
// fixed). A pivot cov_jj - ... that is not above 0 (or NaN) means cov is
// not positive definite, and nothing is written. Symmetry is tested first, exactly, entry against mirrored entry,
// since a factor of the lower half alone would silently ignore the upper.
#include <cmath>

#include "veltrane_grids.h"

extern "C" int veltrane_xgrid_mvnorm(size_t d, const double* mean, const double* cov, double* chol, size_t count,
                                     double* nodes) {
    if (d == 0 || d > VELTRANE_XGRID_MAX_DIMENSION) return VELTRANE_EBADDIMENSION;
    if (mean == nullptr || cov == nullptr || chol == nullptr || (count > 0 && nodes == nullptr)) return VELTRANE_ENULL;
    for (size_t j = 0; j < d; ++j) {
        if (!std::isfinite(mean[j])) return VELTRANE_EBADLAW;
        for (size_t k = 0; k <= j; ++k) {
            const double a = cov[j * d + k], b = cov[k * d + j];
            if (!std::isfinite(a) || !(a == b)) return VELTRANE_ENOTSYMMETRIC;
        }
    }
    // The factor is built in local storage and copied out once it is
    // complete, so that a refusal leaves chol as it was.
    double c[VELTRANE_XGRID_MAX_DIMENSION * VELTRANE_XGRID_MAX_DIMENSION];
    for (size_t j = 0; j < d; ++j) {
        for (size_t k = 0; k <= j; ++k) {
            double s = cov[j * d + k];
            for (size_t m = 0; m < k; ++m) s = s - c[j * d + m] * c[k * d + m];
            if (k < j) {
                c[j * d + k] = s / c[k * d + k];
            } else {
                if (!(s > 0.0)) return VELTRANE_ENOTPOSDEF;
                c[j * d + j] = std::sqrt(s);
            }
        }
        for (size_t k = j + 1; k < d; ++k) c[j * d + k] = 0.0;
    }
    for (size_t i = 0; i < d * d; ++i) chol[i] = c[i];
    double z[VELTRANE_XGRID_MAX_DIMENSION];
    for (size_t i = 0; i < count; ++i) {
        double* row = nodes + i * d;
        for (size_t k = 0; k < d; ++k) z[k] = row[k];
        for (size_t j = 0; j < d; ++j) {
            double s = chol[j * d] * z[0];
            for (size_t k = 1; k <= j; ++k) s = s + chol[j * d + k] * z[k];  // grouping fixed: in order of k
            row[j] = mean[j] + s;
        }
    }
    return VELTRANE_OK;
}
