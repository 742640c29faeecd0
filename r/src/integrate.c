/* The .Call routine of expect_grid (R/grids.R): veltrane_xgrid_integrate
 * with an R function as the integrand and another as the progress report.
 * The laws come as the five vectors of grids.c, checked by R; the options
 * as doubles and a code each. Both R functions are expect_grid's wrappers,
 * which catch the user's error or interrupt themselves (keeping the
 * condition for R to signal again) and then return NULL: that stops the
 * library through its status, never by a jump across its frames. The
 * workspace comes from R_alloc, freed when the call returns. */
#include <limits.h>
#include <math.h>
#include <string.h>

#include <R.h>
#include <Rinternals.h>

#include "grids_r.h"
#include "veltrane_grids.h"

struct integrand {
    SEXP f;
    SEXP report;
    SEXP env;
    int failed; /* 1: a wrapper returned NULL (a condition kept); 2: not one double per row; 3: too many rows */
};

static int call_f(void *context, size_t count, size_t d, const double *rows, double *values) {
    struct integrand *self = (struct integrand *)context;
    if (count > INT_MAX) {
        self->failed = 3;
        return 1;
    }
    SEXP x = PROTECT(Rf_allocMatrix(REALSXP, (int)count, (int)d));
    double *px = REAL(x);
    for (size_t i = 0; i < count; ++i)
        for (size_t k = 0; k < d; ++k) px[k * count + i] = rows[i * d + k];
    SEXP call = PROTECT(Rf_lang2(self->f, x));
    int error = 0;
    SEXP y = PROTECT(R_tryEval(call, self->env, &error));
    if (error || y == R_NilValue) {
        self->failed = 1;
        UNPROTECT(3);
        return 1;
    }
    if (TYPEOF(y) != REALSXP || (size_t)XLENGTH(y) != count) {
        self->failed = 2;
        UNPROTECT(3);
        return 1;
    }
    memcpy(values, REAL(y), count * sizeof(double));
    UNPROTECT(3);
    return 0;
}

static int report(void *context, const veltrane_expect_result *current) {
    struct integrand *self = (struct integrand *)context;
    SEXP step = PROTECT(Rf_allocVector(REALSXP, 4));
    REAL(step)[0] = (double)current->level;
    REAL(step)[1] = (double)current->evaluations;
    REAL(step)[2] = current->value;
    REAL(step)[3] = current->error;
    SEXP call = PROTECT(Rf_lang2(self->report, step));
    int error = 0;
    SEXP y = PROTECT(R_tryEval(call, self->env, &error));
    const int failed = error || y == R_NilValue;
    /* FALSE: the caller's progress function asks to stop (VELTRANE_ESTOPPED) */
    const int asked = !failed && TYPEOF(y) == LGLSXP && XLENGTH(y) == 1 && LOGICAL(y)[0] == FALSE;
    if (failed) self->failed = 1;
    UNPROTECT(3);
    return failed || asked;
}

static const char *reason_name(int reason) {
    static const char *const names[] = {"converged", "budget", "levels", "outside", "stopped", "nonfinite",
                                        "callback"};
    return reason >= 0 && reason <= 6 ? names[reason] : "?";
}

/* options: c(rule, refinement, rtol, atol, max_evaluations) as doubles
 * (codes of veltrane_grids.h; max_evaluations 0 for the default); weights
 * NULL or d doubles. With f NULL: the workspace in bytes as allocated. */
SEXP vr_grid_integrate(SEXP f, SEXP report_, SEXP env, SEXP kind_, SEXP a, SEXP b, SEXP loc, SEXP scale,
                       SEXP options_, SEXP weights_) {
    veltrane_law laws[VELTRANE_XGRID_MAX_DIMENSION];
    const size_t d = vr_laws_of(kind_, a, b, loc, scale, laws);
    if (TYPEOF(options_) != REALSXP || XLENGTH(options_) != 5)
        Rf_errorcall(R_NilValue, "the options must be 5 doubles");
    const double *o = REAL(options_);
    veltrane_expect_options options;
    veltrane_expect_defaults(&options);
    options.rule = (int)o[0];
    options.refinement = (int)o[1];
    options.rtol = o[2];
    options.atol = o[3];
    if (!(o[4] >= 0 && o[4] <= 4503599627370496.0) || o[4] != floor(o[4]))
        Rf_errorcall(R_NilValue, "max_evaluations must be a whole number up to 2^52");
    options.max_evaluations = (size_t)o[4];
    if (weights_ != R_NilValue) {
        if (TYPEOF(weights_) != REALSXP || (size_t)XLENGTH(weights_) != d)
            Rf_errorcall(R_NilValue, "dimension_weights must be one double per law");
        options.weights = REAL(weights_);
    }
    size_t work = 0;
    vr_refuse(veltrane_xgrid_integrate_size(d, laws, &options, &work));
    const size_t doubles = work / sizeof(double) + 1;
    if (f == R_NilValue) return Rf_ScalarReal((double)doubles * (double)sizeof(double));
    void *scratch = R_alloc(doubles, sizeof(double));
    struct integrand integrand = {f, report_, env, 0};
    options.progress = report;
    options.progress_context = &integrand;
    veltrane_expect_result r;
    const int status = veltrane_xgrid_integrate(d, laws, &options, call_f, &integrand, scratch,
                                                doubles * sizeof(double), &r);
    if (integrand.failed == 1) return R_NilValue; /* R signals the kept condition */
    if (integrand.failed == 2) Rf_errorcall(R_NilValue, "'f' must return one double per row of its matrix");
    if (integrand.failed == 3) Rf_errorcall(R_NilValue, "the step has more rows than an R matrix holds");
    if (status == VELTRANE_EBADLAW) return Rf_ScalarInteger(VELTRANE_EBADLAW); /* R names the law */
    if (status != VELTRANE_OK && status != VELTRANE_ENOTCONVERGED && status != VELTRANE_ESTOPPED) vr_refuse(status);
    const char *labels[] = {"value", "error", "converged", "evaluations", "f_min", "f_max", "level", "steps",
                            "reason"};
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 9));
    SEXP names = PROTECT(Rf_allocVector(STRSXP, 9));
    SET_VECTOR_ELT(out, 0, Rf_ScalarReal(r.value));
    SET_VECTOR_ELT(out, 1, Rf_ScalarReal(r.error));
    SET_VECTOR_ELT(out, 2, Rf_ScalarLogical(r.converged != 0));
    SET_VECTOR_ELT(out, 3, Rf_ScalarReal((double)r.evaluations));
    SET_VECTOR_ELT(out, 4, Rf_ScalarReal(r.f_min));
    SET_VECTOR_ELT(out, 5, Rf_ScalarReal(r.f_max));
    SET_VECTOR_ELT(out, 6, Rf_ScalarInteger((int)r.level));
    SET_VECTOR_ELT(out, 7, Rf_ScalarInteger((int)r.steps));
    SET_VECTOR_ELT(out, 8, Rf_mkString(reason_name(r.reason)));
    for (int i = 0; i < 9; ++i) SET_STRING_ELT(names, i, Rf_mkChar(labels[i]));
    Rf_setAttrib(out, R_NamesSymbol, names);
    UNPROTECT(2);
    return out;
}
