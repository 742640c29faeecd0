/* The hosts' shared limits, exactly as the library's header defines them,
 * for the R functions' own checks and messages. */
#include <R.h>
#include <Rinternals.h>

#include "veltrane.h"
#include "veltrane_r.h"

SEXP vr_limits(void) {
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 5));
    SEXP names = PROTECT(Rf_allocVector(STRSXP, 5));
    SET_VECTOR_ELT(out, 0, Rf_ScalarReal(VELTRANE_WEIGHT_SUM_BOUND));
    SET_VECTOR_ELT(out, 1, Rf_mkString(VELTRANE_UNRESOLVED_TEXT));
    SET_VECTOR_ELT(out, 2, Rf_ScalarInteger(VELTRANE_MAX_COUNT));
    SET_STRING_ELT(names, 0, Rf_mkChar("weight_sum_bound"));
    SET_STRING_ELT(names, 1, Rf_mkChar("unresolved_text"));
    SET_STRING_ELT(names, 2, Rf_mkChar("max_count"));
    SET_VECTOR_ELT(out, 3, Rf_ScalarInteger(VELTRANE_MAX_LARGE_COUNT));
    SET_VECTOR_ELT(out, 4, Rf_ScalarInteger(VELTRANE_FAST_FROM));
    SET_STRING_ELT(names, 3, Rf_mkChar("max_large_count"));
    SET_STRING_ELT(names, 4, Rf_mkChar("fast_from"));
    Rf_setAttrib(out, R_NamesSymbol, names);
    UNPROTECT(2);
    return out;
}
