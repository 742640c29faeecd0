/* The .Call routines of the grids (R/grids.R): a product or sparse grid of
 * the given laws and the multivariate normal's move of a grid (the
 * expectation is integrate.c's). Each
 * takes the laws as five vectors of one length d (kind codes of
 * veltrane_grids.h, a, b, loc, scale), which the R functions have checked;
 * the library checks them again and its refusals become R errors with its
 * text. Workspace comes from R_alloc, freed when the call returns. Nodes
 * come back as an N x d matrix (R's column-major order, the library's rows
 * transposed). */
#include <limits.h>
#include <math.h>
#include <string.h>

#include <R.h>
#include <Rinternals.h>

#include "grids_r.h"
#include "veltrane_grids.h"

void vr_refuse(int status) {
    if (status != VELTRANE_OK) Rf_errorcall(R_NilValue, "%s", veltrane_strerror(status));
}

size_t vr_laws_of(SEXP kind, SEXP a, SEXP b, SEXP loc, SEXP scale, veltrane_law *out) {
    const R_xlen_t d = XLENGTH(kind);
    if (TYPEOF(kind) != REALSXP || TYPEOF(a) != REALSXP || TYPEOF(b) != REALSXP || TYPEOF(loc) != REALSXP ||
        TYPEOF(scale) != REALSXP || XLENGTH(a) != d || XLENGTH(b) != d || XLENGTH(loc) != d || XLENGTH(scale) != d ||
        d < 1 || d > VELTRANE_XGRID_MAX_DIMENSION)
        Rf_errorcall(R_NilValue, "the laws must be 1 to %d doubles of each parameter", VELTRANE_XGRID_MAX_DIMENSION);
    for (R_xlen_t k = 0; k < d; ++k) {
        const double c = REAL(kind)[k];
        out[k].kind = (c >= 1 && c <= 6) ? (int)c : 0;
        out[k].a = REAL(a)[k];
        out[k].b = REAL(b)[k];
        out[k].loc = REAL(loc)[k];
        out[k].scale = REAL(scale)[k];
    }
    return (size_t)d;
}

/* After a size query that passed, VELTRANE_EBADLAW from the build means a
 * law's farthest node overflows; that node is in the law's largest rule,
 * so the law is found by building each law's rule alone. */
static void overflowing_law(const veltrane_law *laws, const size_t *levels, size_t d) {
    static const char *const names[] = {"?", "beta", "gamma", "norm", "uniform", "expon", "chi2"};
    for (size_t k = 0; k < d; ++k) {
        size_t bound = 0, work = 0, count = 0;
        if (veltrane_xgrid_size(1, laws + k, levels + k, VELTRANE_XGRID_PRODUCT, &bound, &work) != VELTRANE_OK) continue;
        double *x = (double *)R_alloc(bound, sizeof(double));
        double *w = (double *)R_alloc(bound, sizeof(double));
        void *scratch = R_alloc(work / sizeof(double) + 1, sizeof(double));
        if (veltrane_xgrid(1, laws + k, levels + k, VELTRANE_XGRID_PRODUCT, x, w, bound, scratch,
                           (work / sizeof(double) + 1) * sizeof(double), &count) == VELTRANE_EBADLAW)
            Rf_errorcall(R_NilValue, "law %d (law_%s, loc %g, scale %g) has nodes beyond the double range at %d nodes",
                         (int)k + 1, names[laws[k].kind >= 1 && laws[k].kind <= 6 ? laws[k].kind : 0], laws[k].loc,
                         laws[k].scale, (int)levels[k]);
    }
}

static SEXP grid_list(SEXP nodes, SEXP weights) {
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 2));
    SEXP names = PROTECT(Rf_allocVector(STRSXP, 2));
    SET_VECTOR_ELT(out, 0, nodes);
    SET_VECTOR_ELT(out, 1, weights);
    SET_STRING_ELT(names, 0, Rf_mkChar("nodes"));
    SET_STRING_ELT(names, 1, Rf_mkChar("weights"));
    Rf_setAttrib(out, R_NamesSymbol, names);
    UNPROTECT(2);
    return out;
}

/* The levels (d of them, each 1 to VELTRANE_MAX_COUNT) into levels; the
 * grid kind's code, 1 a product, 2 a sparse grid and 3 a nested one. */
static int levels_of(SEXP levels_, SEXP grid_kind, size_t d, size_t *levels) {
    if (TYPEOF(levels_) != REALSXP || (size_t)XLENGTH(levels_) != d || TYPEOF(grid_kind) != REALSXP ||
        XLENGTH(grid_kind) != 1)
        Rf_errorcall(R_NilValue, "one level per law is needed");
    for (size_t k = 0; k < d; ++k) {
        const double l = REAL(levels_)[k];
        if (!(l >= 1 && l <= VELTRANE_MAX_COUNT) || l != floor(l))
            Rf_errorcall(R_NilValue, "levels must be whole numbers from 1 to %d", VELTRANE_MAX_COUNT);
        levels[k] = (size_t)l;
    }
    if (REAL(grid_kind)[0] == 1) return VELTRANE_XGRID_PRODUCT;
    return REAL(grid_kind)[0] == 3 ? VELTRANE_XGRID_SMOLYAK_NESTED : VELTRANE_XGRID_SMOLYAK;
}

/* What vr_grid allocates with R_alloc, from the size query alone: the
 * count bound (the rows at most), its nodes and weights in bytes, the
 * workspace in bytes as allocated (whole doubles, one more than the
 * query's), and their sum; as doubles, since they may pass R's integers. */
SEXP vr_grid_size(SEXP kind_, SEXP a, SEXP b, SEXP loc, SEXP scale, SEXP levels_, SEXP grid_kind) {
    veltrane_law laws[VELTRANE_XGRID_MAX_DIMENSION];
    size_t levels[VELTRANE_XGRID_MAX_DIMENSION];
    const size_t d = vr_laws_of(kind_, a, b, loc, scale, laws);
    const int kind = levels_of(levels_, grid_kind, d, levels);
    size_t bound = 0, work = 0;
    vr_refuse(veltrane_xgrid_size(d, laws, levels, kind, &bound, &work));
    const double arrays = (double)bound * (double)(d + 1) * (double)sizeof(double);
    const double scratch = (double)(work / sizeof(double) + 1) * (double)sizeof(double);
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 4));
    SEXP names = PROTECT(Rf_allocVector(STRSXP, 4));
    const char *labels[] = {"rows", "array_bytes", "work_bytes", "bytes"};
    SET_VECTOR_ELT(out, 0, Rf_ScalarReal((double)bound));
    SET_VECTOR_ELT(out, 1, Rf_ScalarReal(arrays));
    SET_VECTOR_ELT(out, 2, Rf_ScalarReal(scratch));
    SET_VECTOR_ELT(out, 3, Rf_ScalarReal(arrays + scratch));
    for (int i = 0; i < 4; ++i) SET_STRING_ELT(names, i, Rf_mkChar(labels[i]));
    Rf_setAttrib(out, R_NamesSymbol, names);
    UNPROTECT(2);
    return out;
}

/* Storage of the C heap (R_Calloc) held by an external pointer: released
 * by release() as soon as it is read, or by the finalizer if an R error
 * (an allocation that fails) leaves the call first. Each owned() call
 * PROTECTs its holder. */
static void release(SEXP holder) {
    void *p = R_ExternalPtrAddr(holder);
    if (p) R_Free(p);
    R_ClearExternalPtr(holder);
}

static double *owned(size_t n, SEXP *holder) {
    *holder = PROTECT(R_MakeExternalPtr(NULL, R_NilValue, R_NilValue));
    R_RegisterCFinalizer(*holder, release);
    double *p = R_Calloc(n, double);
    R_SetExternalPtrAddr(*holder, p);
    return p;
}

/* The grid as list(nodes = N x d matrix, weights). The library writes at
 * the count bound, row-major, into C-heap storage that goes as soon as it
 * is read, so that at most the bound's arrays and the result's nodes are
 * held at once: the workspace before the result is allocated, the rows
 * once they are transposed into it. */
SEXP vr_grid(SEXP kind_, SEXP a, SEXP b, SEXP loc, SEXP scale, SEXP levels_, SEXP grid_kind) {
    veltrane_law laws[VELTRANE_XGRID_MAX_DIMENSION];
    size_t levels[VELTRANE_XGRID_MAX_DIMENSION];
    const size_t d = vr_laws_of(kind_, a, b, loc, scale, laws);
    const int kind = levels_of(levels_, grid_kind, d, levels);
    size_t bound = 0, work = 0, count = 0;
    vr_refuse(veltrane_xgrid_size(d, laws, levels, kind, &bound, &work));
    SEXP rows_holder, w_holder, scratch_holder;
    double *rows = owned(bound * d, &rows_holder);
    double *w = owned(bound, &w_holder);
    double *scratch = owned(work / sizeof(double) + 1, &scratch_holder);
    const int built = veltrane_xgrid(d, laws, levels, kind, rows, w, bound, scratch,
                                     (work / sizeof(double) + 1) * sizeof(double), &count);
    release(scratch_holder);
    if (built == VELTRANE_EBADLAW) overflowing_law(laws, levels, d);
    vr_refuse(built);
    if (count > INT_MAX) Rf_errorcall(R_NilValue, "the grid has more rows than an R matrix holds");
    SEXP weights = PROTECT(Rf_allocVector(REALSXP, (R_xlen_t)count));
    if (count) memcpy(REAL(weights), w, count * sizeof(double));
    release(w_holder);
    SEXP nodes = PROTECT(Rf_allocMatrix(REALSXP, (int)count, (int)d));
    double *px = REAL(nodes);
    for (size_t i = 0; i < count; ++i)
        for (size_t k = 0; k < d; ++k) px[k * count + i] = rows[i * d + k];
    release(rows_holder);
    SEXP out = grid_list(nodes, weights);
    UNPROTECT(5);
    return out;
}

/* The n x d R matrix (column-major) of n row-major rows of d values. */
static SEXP rows_matrix(const double *rows, size_t n, size_t d) {
    SEXP out = PROTECT(Rf_allocMatrix(REALSXP, (int)n, (int)d));
    double *po = REAL(out);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < d; ++k) po[k * n + i] = rows[i * d + k];
    UNPROTECT(1);
    return out;
}

/* nodes: an N x d matrix of a standard normal grid; returns mean + C z per row. */
SEXP vr_grid_mvnorm(SEXP nodes_, SEXP mean, SEXP cov) {
    const SEXP dim = Rf_getAttrib(nodes_, R_DimSymbol);
    if (TYPEOF(nodes_) != REALSXP || XLENGTH(dim) != 2 || TYPEOF(mean) != REALSXP || TYPEOF(cov) != REALSXP)
        Rf_errorcall(R_NilValue, "mvnorm needs a node matrix, a mean and a covariance of doubles");
    const size_t n = (size_t)INTEGER(dim)[0], d = (size_t)INTEGER(dim)[1];
    if ((size_t)XLENGTH(mean) != d || (size_t)XLENGTH(cov) != d * d)
        Rf_errorcall(R_NilValue, "mean must have d entries and cov d x d");
    double *rows = (double *)R_alloc(n * d + 1, sizeof(double));
    double *c = (double *)R_alloc(d * d, sizeof(double));
    double *chol = (double *)R_alloc(d * d, sizeof(double));
    const double *px = REAL(nodes_);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < d; ++k) rows[i * d + k] = px[k * n + i];
    /* R's matrix is column-major: the transpose; both are needed symmetric. */
    for (size_t j = 0; j < d; ++j)
        for (size_t k = 0; k < d; ++k) c[j * d + k] = REAL(cov)[k * d + j];
    vr_refuse(veltrane_xgrid_mvnorm(d, REAL(mean), c, chol, n, rows));
    return rows_matrix(rows, n, d);
}

/* cov may be singular. With nodes NULL: the rank r of cov (an integer).
 * Else nodes is an N x r matrix of a standard normal grid of r laws;
 * returns the N x d matrix of mean + L z per row. */
SEXP vr_grid_mvnorm_singular(SEXP nodes_, SEXP mean, SEXP cov) {
    if (TYPEOF(mean) != REALSXP || TYPEOF(cov) != REALSXP)
        Rf_errorcall(R_NilValue, "mvnorm needs a mean and a covariance of doubles");
    const size_t d = (size_t)XLENGTH(mean);
    if ((size_t)XLENGTH(cov) != d * d) Rf_errorcall(R_NilValue, "mean must have d entries and cov d x d");
    double *c = (double *)R_alloc(d * d + 1, sizeof(double));
    double *factor = (double *)R_alloc(d * d + 1, sizeof(double));
    for (size_t j = 0; j < d; ++j)
        for (size_t k = 0; k < d; ++k) c[j * d + k] = REAL(cov)[k * d + j];
    size_t r = 0;
    vr_refuse(veltrane_xgrid_mvnorm_singular(d, REAL(mean), c, factor, &r, 0, NULL));
    if (nodes_ == R_NilValue) return Rf_ScalarInteger((int)r);
    const SEXP dim = Rf_getAttrib(nodes_, R_DimSymbol);
    if (TYPEOF(nodes_) != REALSXP || XLENGTH(dim) != 2 || (size_t)INTEGER(dim)[1] != r)
        Rf_errorcall(R_NilValue, "mvnorm needs a node matrix of one column per rank of cov");
    const size_t n = (size_t)INTEGER(dim)[0];
    double *rows = (double *)R_alloc(n * d + 1, sizeof(double));
    const double *px = REAL(nodes_);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < r; ++k) rows[i * r + k] = px[k * n + i];
    vr_refuse(veltrane_xgrid_mvnorm_singular(d, REAL(mean), c, factor, &r, n, rows));
    return rows_matrix(rows, n, d);
}
