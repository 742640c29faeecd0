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

/* The library checks every rule it computes (nodes finite and strictly
 * ascending inside the support, weights summing to 1 within
 * VELTRANE_WEIGHT_SUM_BOUND) and writes NaN into every output, fixed weights
 * included, where that fails: a NaN first weight is the whole test. */
static int resolved(const double *w, int size) { return size == 0 || !ISNAN(w[0]); }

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
    if (!resolved(pw, n + fixed))
        Rf_errorcall(R_NilValue, "%s (n = %d, alpha = %.17g, beta = %.17g)", VELTRANE_UNRESOLVED_TEXT, n, alpha,
                     beta);
    SEXP out = rule(x, w);
    UNPROTECT(2);
    return out;
}

/* The rules with one exponent: the Laguerre and Hermite entry points. */
static SEXP one_exponent(int32_t (*entry)(const double *, const double *, double *, double *), SEXP n_,
                         SEXP alpha_) {
    const int n = count(n_);
    const double alpha = scalar(alpha_, "alpha");
    const double dn = n;
    SEXP x = PROTECT(Rf_allocVector(REALSXP, n));
    SEXP w = PROTECT(Rf_allocVector(REALSXP, n));
    entry(&dn, &alpha, REAL(x), REAL(w));
    if (!resolved(REAL(w), n))
        Rf_errorcall(R_NilValue, "%s (n = %d, alpha = %.17g)", VELTRANE_UNRESOLVED_TEXT, n, alpha);
    SEXP out = rule(x, w);
    UNPROTECT(2);
    return out;
}

SEXP veltrane_laguerre(SEXP n_, SEXP alpha_) { return one_exponent(_dllLaguerre, n_, alpha_); }

SEXP veltrane_hermite(SEXP n_, SEXP alpha_) { return one_exponent(_dllHermite, n_, alpha_); }
