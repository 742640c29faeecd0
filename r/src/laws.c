/* The .Call routines of the laws: a named law's rule (veltrane_laws.h), a
 * rule from recurrence coefficients, a discrete law's and a mixture's
 * (veltrane_recurrence.h), each into freshly allocated R vectors, with the
 * library's scratch from R's transient heap (freed when the .Call
 * returns).
 *
 * As in rules.c, a routine never raises an error for a refused request: it
 * returns an integer vector, the status first, then the 1-based position
 * the status is about (the law's parameter in the table's order, or the
 * element of a vector; 0 where none), then, for a law, the largest count
 * it admits. The R functions (laws.R) turn that into an R error naming
 * the argument as the user wrote it. The R side hands over vectors of
 * doubles of the right lengths; everything about their values is the
 * library's to judge. */
#include <limits.h>
#include <math.h>
#include <stddef.h>
#include <stdint.h>

#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>

#include "veltrane_laws.h"
#include "veltrane_r.h"
#include "veltrane_recurrence.h"
#include "veltrane_rules.h"

static SEXP law_refused(int status, int at, double max_count) {
    SEXP out = Rf_allocVector(INTSXP, 3);
    INTEGER(out)[0] = status;
    INTEGER(out)[1] = at;
    INTEGER(out)[2] = max_count > INT_MAX ? INT_MAX : (int)max_count;
    return out;
}

/* *index as a 1-based position, 0 for none ((size_t)-1). */
static int position(size_t index) { return index == (size_t)-1 || index >= (size_t)INT_MAX ? 0 : (int)index + 1; }

static SEXP rule_list(size_t n, double **x, double **w) {
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 2));
    SEXP names = PROTECT(Rf_allocVector(STRSXP, 2));
    SET_STRING_ELT(names, 0, Rf_mkChar("nodes"));
    SET_STRING_ELT(names, 1, Rf_mkChar("weights"));
    SET_VECTOR_ELT(out, 0, Rf_allocVector(REALSXP, (R_xlen_t)n));
    SET_VECTOR_ELT(out, 1, Rf_allocVector(REALSXP, (R_xlen_t)n));
    Rf_setAttrib(out, R_NamesSymbol, names);
    *x = REAL(VECTOR_ELT(out, 0));
    *w = REAL(VECTOR_ELT(out, 1));
    UNPROTECT(2);
    return out;
}

/* Scratch of bytes bytes, aligned for double (R_alloc aligns for any type). */
static void *scratch(size_t bytes) { return bytes ? R_alloc(bytes / sizeof(double) + 1, sizeof(double)) : NULL; }

/* A count from R: a whole number from 0 to VELTRANE_MAX_COUNT, as the
 * library's count conversion judges it (R has checked it is one number). */
static int count(SEXP n_, size_t *n) { return veltrane_count_from_double(Rf_asReal(n_), n); }

/* vr_law_info(name): list(law, names, defaults, conditions, moment_limit)
 * of the law table's row of that scipy.stats name, or NULL. */
SEXP vr_law_info(SEXP name_) {
    int law;
    if (veltrane_law_find(CHAR(STRING_ELT(name_, 0)), &law) != VELTRANE_OK) return R_NilValue;
    const veltrane_law_info *row = veltrane_law_table(law);
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 5));
    SEXP names = PROTECT(Rf_allocVector(STRSXP, (R_xlen_t)row->parameter_count));
    SEXP defaults = PROTECT(Rf_allocVector(REALSXP, (R_xlen_t)row->parameter_count));
    for (size_t k = 0; k < row->parameter_count; ++k) {
        SET_STRING_ELT(names, (R_xlen_t)k, Rf_mkChar(row->parameter_names[k]));
        REAL(defaults)[k] = row->defaults[k];
    }
    SET_VECTOR_ELT(out, 0, Rf_ScalarInteger(law));
    SET_VECTOR_ELT(out, 1, names);
    SET_VECTOR_ELT(out, 2, defaults);
    SET_VECTOR_ELT(out, 3, Rf_mkString(row->conditions != NULL ? row->conditions : ""));
    SET_VECTOR_ELT(out, 4, Rf_mkString(row->moment_limit != NULL ? row->moment_limit : ""));
    UNPROTECT(3);
    return out;
}

/* vr_law(law, n, parameters): the rule of the law (its number, from
 * vr_law_info) with every parameter of its row, in the row's order.
 * Refusals: c(status, parameter position or 0 (-1 for the count), largest count). */
SEXP vr_law(SEXP law_, SEXP n_, SEXP parameters_) {
    size_t n;
    int s = count(n_, &n);
    if (s != VELTRANE_OK) return law_refused(s, -1, 0.0);
    const size_t bytes = veltrane_law_workspace_size(n);
    void *work = scratch(bytes);
    double *x, *w;
    SEXP out = PROTECT(rule_list(n, &x, &w));
    veltrane_law_report report;
    s = veltrane_law_rule(Rf_asInteger(law_), n, REAL(parameters_), x, w, work, bytes, &report);
    UNPROTECT(1);
    if (s == VELTRANE_OK) return out;
    return law_refused(s, report.parameter >= 0 ? report.parameter + 1 : report.parameter == -2 ? -1 : 0,
                       (double)report.max_count);
}

/* vr_recurrence(alpha, beta, n): the rule of the first n coefficients
 * (R has checked both vectors hold at least n). Refusals: c(status, k + 1, 0). */
SEXP vr_recurrence(SEXP alpha_, SEXP beta_, SEXP n_) {
    size_t n, index = (size_t)-1;
    int s = count(n_, &n);
    if (s != VELTRANE_OK) return law_refused(s, -1, 0.0);
    const size_t bytes = veltrane_recurrence_work_size(n);
    void *work = scratch(bytes);
    double *x, *w;
    SEXP out = PROTECT(rule_list(n, &x, &w));
    s = veltrane_from_recurrence(n, REAL(alpha_), REAL(beta_), NULL, NULL, x, w, work, bytes, &index);
    UNPROTECT(1);
    return s == VELTRANE_OK ? out : law_refused(s, position(index), 0.0);
}

/* vr_discrete(points, probs, n): the discrete law's rule. Refusals:
 * c(status, position of the point, 0); for VELTRANE_ESUPPORT the number
 * of distinct points in the third place. */
SEXP vr_discrete(SEXP points_, SEXP probs_, SEXP n_) {
    size_t n, index = (size_t)-1;
    int s = count(n_, &n);
    if (s != VELTRANE_OK) return law_refused(s, -1, 0.0);
    const size_t m = (size_t)XLENGTH(points_);
    const size_t bytes = veltrane_discrete_work_size(n, m);
    void *work = scratch(bytes);
    double *x, *w;
    SEXP out = PROTECT(rule_list(n, &x, &w));
    s = veltrane_discrete(n, m, REAL(points_), REAL(probs_), x, w, work, bytes, &index);
    UNPROTECT(1);
    if (s == VELTRANE_OK) return out;
    if (s == VELTRANE_ESUPPORT) return law_refused(s, 0, (double)index);
    return law_refused(s, position(index), 0.0);
}

/* vr_mixture(probs, counts, nodes, weights, n): the mixture's rule, the
 * components' rules concatenated in nodes and weights. Refusals:
 * c(status, position (the component for VELTRANE_ECOMPONENT, else in the
 * concatenated rules), 0); VELTRANE_ESUPPORT as for vr_discrete. */
SEXP vr_mixture(SEXP probs_, SEXP counts_, SEXP nodes_, SEXP weights_, SEXP n_) {
    size_t n, index = (size_t)-1;
    int s = count(n_, &n);
    if (s != VELTRANE_OK) return law_refused(s, -1, 0.0);
    const size_t c = (size_t)XLENGTH(probs_);
    size_t *counts = (size_t *)R_alloc(c ? c : 1, sizeof(size_t));
    for (size_t j = 0; j < c; ++j) counts[j] = (size_t)INTEGER(counts_)[j];
    const size_t total = (size_t)XLENGTH(nodes_);
    const size_t bytes = veltrane_mixture_work_size(n, total);
    void *work = scratch(bytes);
    double *x, *w;
    SEXP out = PROTECT(rule_list(n, &x, &w));
    s = veltrane_mixture(n, c, REAL(probs_), counts, REAL(nodes_), REAL(weights_), x, w, work, bytes, &index);
    UNPROTECT(1);
    if (s == VELTRANE_OK) return out;
    if (s == VELTRANE_ESUPPORT) return law_refused(s, 0, (double)index);
    return law_refused(s, position(index), 0.0);
}
