/* The package's native routines (registered in init.c) and the guard hook
 * the library calls when built with VELTRANE_GUARD_HOOK. */
#ifndef VELTRANE_R_H
#define VELTRANE_R_H

#include <Rinternals.h>

SEXP veltrane_jacobi(SEXP n, SEXP alpha, SEXP beta, SEXP variant);
SEXP veltrane_laguerre(SEXP n, SEXP alpha);
SEXP veltrane_hermite(SEXP n, SEXP alpha);
SEXP veltrane_limits(void);

#if defined(__GNUC__)
__attribute__((noreturn))
#endif
void veltrane_guard_refused(double v);

#endif
