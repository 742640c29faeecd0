/* The package's native routines (registered in init.c) and the guard hook
 * the library calls when built with VELTRANE_GUARD_HOOK (guard.c). */
#ifndef VELTRANE_R_H
#define VELTRANE_R_H

#include <Rinternals.h>

SEXP vr_rule(SEXP family, SEXP n, SEXP a, SEXP b, SEXP method, SEXP log_weights);
SEXP vr_quad(SEXP kind, SEXP n, SEXP alpha, SEXP beta);
SEXP vr_quad_prob(SEXP dist, SEXP n, SEXP l, SEXP u, SEXP mu, SEXP sigma, SEXP alpha, SEXP beta);
SEXP vr_strerror(SEXP status, SEXP family, SEXP position);
SEXP vr_limits(void);
SEXP vr_law_info(SEXP name);
SEXP vr_law(SEXP law, SEXP n, SEXP parameters);
SEXP vr_recurrence(SEXP alpha, SEXP beta, SEXP n);
SEXP vr_discrete(SEXP points, SEXP probs, SEXP n);
SEXP vr_mixture(SEXP probs, SEXP counts, SEXP nodes, SEXP weights, SEXP n);

/* Makes the names vector shared by every rule the routines return. */
void vr_init_names(void);

#if defined(__GNUC__)
__attribute__((noreturn))
#endif
void veltrane_guard_refused(double v);

#endif
