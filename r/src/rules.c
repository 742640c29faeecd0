/* The .Call routines: each computes one whole rule with the library's entry
 * point, fixed nodes included, into freshly allocated R vectors, and refuses
 * a rule that double precision did not resolve.
 *
 * The R functions check every argument before they get here; the checks
 * below only keep a wrong internal call from reading outside an R vector.
 * Errors are raised without a call: the R function's name is the useful
 * context, and the closures in between are not. */
#include <math.h>
#include <stdint.h>

#include <R.h>
#include <Rinternals.h>

#include "veltrane.h"
#include "veltrane_r.h"

static double scalar(SEXP v, const char *name) {
    if (TYPEOF(v) != REALSXP || XLENGTH(v) != 1) Rf_errorcall(R_NilValue, "%s must be one double", name);
    return REAL(v)[0];
}

static int count(SEXP v) {
    const double n = scalar(v, "n");
    if (!(n >= 0 && n <= VELTRANE_MAX_COUNT) || n != floor(n))
        Rf_errorcall(R_NilValue, "n must be a whole number from 0 to %d", VELTRANE_MAX_COUNT);
    return (int)n;
}

/* The unresolved-rule test on the whole rule: nodes finite, strictly
 * ascending and inside [lo, hi]; weights summing to 1 within the library's
 * bound. Every comparison is written so that NaN fails it. */
static int resolved(const double *x, const double *w, int size, double lo, double hi) {
    double sum = 0.0;
    for (int i = 0; i < size; ++i) {
        if (!(isfinite(x[i]) && x[i] >= lo && x[i] <= hi)) return 0;
        if (i > 0 && !(x[i] > x[i - 1])) return 0;
        sum += w[i];
    }
    return size == 0 || fabs(sum - 1.0) <= VELTRANE_WEIGHT_SUM_BOUND;
}

static SEXP rule(SEXP nodes, SEXP weights) {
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

/* variant 0: Gauss; 1: Radau, node 0 first; 2: Lobatto, nodes 0 and 1. */
SEXP veltrane_jacobi(SEXP n_, SEXP alpha_, SEXP beta_, SEXP variant_) {
    const int n = count(n_);
    const double alpha = scalar(alpha_, "alpha"), beta = scalar(beta_, "beta");
    const double variant = scalar(variant_, "variant");
    const int fixed = variant == 2 ? 2 : variant == 1 ? 1 : 0;
    const double dn = n;
    SEXP x = PROTECT(Rf_allocVector(REALSXP, n + fixed));
    SEXP w = PROTECT(Rf_allocVector(REALSXP, n + fixed));
    double *px = REAL(x), *pw = REAL(w);
    if (fixed == 0) {
        _dllJacobi(&dn, &alpha, &beta, px, pw);
    } else if (fixed == 1) {
        _dllRadauJacobi(&dn, &alpha, &beta, px + 1, pw + 1, pw);
        px[0] = 0.0;
    } else {
        _dllLobattoJacobi(&dn, &alpha, &beta, px + 1, pw + 1, pw, pw + n + 1);
        px[0] = 0.0;
        px[n + 1] = 1.0;
    }
    if (!resolved(px, pw, n + fixed, 0.0, 1.0))
        Rf_errorcall(R_NilValue, "%s (n = %d, alpha = %.17g, beta = %.17g)", VELTRANE_UNRESOLVED_TEXT, n, alpha,
                     beta);
    SEXP out = rule(x, w);
    UNPROTECT(2);
    return out;
}

SEXP veltrane_laguerre(SEXP n_, SEXP alpha_) {
    const int n = count(n_);
    const double alpha = scalar(alpha_, "alpha");
    const double dn = n;
    SEXP x = PROTECT(Rf_allocVector(REALSXP, n));
    SEXP w = PROTECT(Rf_allocVector(REALSXP, n));
    _dllLaguerre(&dn, &alpha, REAL(x), REAL(w));
    if (!resolved(REAL(x), REAL(w), n, 0.0, INFINITY))
        Rf_errorcall(R_NilValue, "%s (n = %d, alpha = %.17g)", VELTRANE_UNRESOLVED_TEXT, n, alpha);
    SEXP out = rule(x, w);
    UNPROTECT(2);
    return out;
}

SEXP veltrane_hermite(SEXP n_, SEXP alpha_) {
    const int n = count(n_);
    const double alpha = scalar(alpha_, "alpha");
    const double dn = n;
    SEXP x = PROTECT(Rf_allocVector(REALSXP, n));
    SEXP w = PROTECT(Rf_allocVector(REALSXP, n));
    _dllHermite(&dn, &alpha, REAL(x), REAL(w));
    if (!resolved(REAL(x), REAL(w), n, -INFINITY, INFINITY))
        Rf_errorcall(R_NilValue, "%s (n = %d, alpha = %.17g)", VELTRANE_UNRESOLVED_TEXT, n, alpha);
    SEXP out = rule(x, w);
    UNPROTECT(2);
    return out;
}
