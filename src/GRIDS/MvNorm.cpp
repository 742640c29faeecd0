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
#include <cfloat>
#include <cmath>

#include "veltrane_grids.h"

namespace {

// The mean finite, cov finite and exactly symmetric; VELTRANE_OK or the
// refusal (dimension and null pointers are checked by the caller first).
int check_law(size_t d, const double* mean, const double* cov) {
    for (size_t j = 0; j < d; ++j) {
        if (!std::isfinite(mean[j])) return VELTRANE_EBADLAW;
        for (size_t k = 0; k <= j; ++k) {
            const double a = cov[j * d + k], b = cov[k * d + j];
            if (!std::isfinite(a) || !(a == b)) return VELTRANE_ENOTSYMMETRIC;
        }
    }
    return VELTRANE_OK;
}

}  // namespace

extern "C" int veltrane_xgrid_mvnorm(size_t d, const double* mean, const double* cov, double* chol, size_t count,
                                     double* nodes) {
    if (d == 0 || d > VELTRANE_XGRID_MAX_DIMENSION) return VELTRANE_EBADDIMENSION;
    if (mean == nullptr || cov == nullptr || chol == nullptr || (count > 0 && nodes == nullptr)) return VELTRANE_ENULL;
    const int status = check_law(d, mean, cov);
    if (status != VELTRANE_OK) return status;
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

// The semi-definite case: a Cholesky factor with diagonal pivoting,
// left-looking. At step k the remaining diagonal
//   r_j = cov_jj - L_j0^2 - L_j1^2 - ...  (subtracted in order of m)
// is scanned over the rows not yet pivoted, and the first largest becomes
// the pivot p; if r_p <= tol = d * eps * max_j cov_jj the rank is k and the
// factorisation stops. Otherwise L_pk = sqrt(r_p) and, for each other
// remaining row j,
//   L_jk = (cov_jp - L_j0 L_p0 - ... - L_j(k-1) L_p(k-1)) / L_pk.
// The part left over, S_ij = cov_ij - sum_m L_im L_jm over the rows never
// pivoted, must be within tol of zero entry by entry (diagonal and off it):
// else cov is not positive semi-definite within the tolerance. Rows of L are
// kept in cov's own order, so X = mean + L z needs no permutation.
extern "C" int veltrane_xgrid_mvnorm_singular(size_t d, const double* mean, const double* cov, double* factor,
                                              size_t* rank, size_t count, double* nodes) {
    if (d == 0 || d > VELTRANE_XGRID_MAX_DIMENSION) return VELTRANE_EBADDIMENSION;
    if (mean == nullptr || cov == nullptr || factor == nullptr || rank == nullptr || (count > 0 && nodes == nullptr))
        return VELTRANE_ENULL;
    const int status = check_law(d, mean, cov);
    if (status != VELTRANE_OK) return status;
    double top = 0.0;
    for (size_t j = 0; j < d; ++j) top = std::fmax(top, cov[j * d + j]);
    const double tol = static_cast<double>(d) * DBL_EPSILON * top;
    double l[VELTRANE_XGRID_MAX_DIMENSION * VELTRANE_XGRID_MAX_DIMENSION];
    double rest[VELTRANE_XGRID_MAX_DIMENSION];
    bool pivoted[VELTRANE_XGRID_MAX_DIMENSION];
    for (size_t j = 0; j < d; ++j) {
        rest[j] = cov[j * d + j];
        pivoted[j] = false;
        for (size_t k = 0; k < d; ++k) l[j * d + k] = 0.0;
    }
    size_t r = 0;
    for (; r < d; ++r) {
        size_t p = d;
        for (size_t j = 0; j < d; ++j)
            if (!pivoted[j] && (p == d || rest[j] > rest[p])) p = j;
        if (!(rest[p] > tol)) break;
        pivoted[p] = true;
        const double lpp = std::sqrt(rest[p]);
        l[p * d + r] = lpp;
        for (size_t j = 0; j < d; ++j) {
            if (pivoted[j]) continue;
            double s = cov[j * d + p];
            for (size_t m = 0; m < r; ++m) s = s - l[j * d + m] * l[p * d + m];  // grouping fixed: in order of m
            const double v = s / lpp;
            l[j * d + r] = v;
            rest[j] = rest[j] - v * v;
        }
    }
    for (size_t i = 0; i < d; ++i) {
        if (pivoted[i]) continue;
        for (size_t j = 0; j < d; ++j) {
            if (pivoted[j]) continue;
            double s = cov[i * d + j];
            for (size_t m = 0; m < r; ++m) s = s - l[i * d + m] * l[j * d + m];
            if (!(std::fabs(s) <= tol)) return VELTRANE_ENOTPOSDEF;
        }
    }
    for (size_t i = 0; i < d * d; ++i) factor[i] = l[i];
    *rank = r;
    // Rows expand from r to d values in place, the last row first: row i's
    // output [i d, i d + d) lies at or beyond its own input [i r, i r + r),
    // and beyond every earlier row's input, which is then still unread.
    double z[VELTRANE_XGRID_MAX_DIMENSION];
    for (size_t i = count; i-- > 0;) {
        for (size_t k = 0; k < r; ++k) z[k] = nodes[i * r + k];
        double* row = nodes + i * d;
        for (size_t j = 0; j < d; ++j) {
            double s = 0.0;
            for (size_t k = 0; k < r; ++k) s = s + l[j * d + k] * z[k];  // grouping fixed: in order of k
            row[j] = mean[j] + s;
        }
    }
    return VELTRANE_OK;
}
