/* The grids' native routines (grids.c, integrate.c), registered in
 * init.c, and what integrate.c takes from grids.c. */
#ifndef VELTRANE_GRIDS_R_H
#define VELTRANE_GRIDS_R_H

#include <stddef.h>

#include <Rinternals.h>

#include "veltrane_grids.h"

/* The laws from five vectors of one length d (kind codes, a, b, loc,
 * scale) into out; d. An R error for vectors of the wrong type or length. */
size_t vr_laws_of(SEXP kind, SEXP a, SEXP b, SEXP loc, SEXP scale, veltrane_law *out);
/* An R error with the library's text unless status is VELTRANE_OK. */
void vr_refuse(int status);

SEXP vr_grid(SEXP kind, SEXP a, SEXP b, SEXP loc, SEXP scale, SEXP levels, SEXP grid_kind);
SEXP vr_grid_size(SEXP kind, SEXP a, SEXP b, SEXP loc, SEXP scale, SEXP levels, SEXP grid_kind);
SEXP vr_grid_mvnorm(SEXP nodes, SEXP mean, SEXP cov);
SEXP vr_grid_mvnorm_singular(SEXP nodes_, SEXP mean, SEXP cov);
SEXP vr_grid_integrate(SEXP f, SEXP report, SEXP env, SEXP kind, SEXP a, SEXP b, SEXP loc, SEXP scale,
                       SEXP options, SEXP weights);

#endif
