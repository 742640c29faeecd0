/* The grids' native routines (grids.c), registered in init.c. */
#ifndef VELTRANE_GRIDS_R_H
#define VELTRANE_GRIDS_R_H

#include <Rinternals.h>

SEXP vr_grid(SEXP kind, SEXP a, SEXP b, SEXP loc, SEXP scale, SEXP levels, SEXP grid_kind);
SEXP vr_grid_size(SEXP kind, SEXP a, SEXP b, SEXP loc, SEXP scale, SEXP levels, SEXP grid_kind);
SEXP vr_grid_expect_size(SEXP kind, SEXP a, SEXP b, SEXP loc, SEXP scale, SEXP max_level);
SEXP vr_grid_mvnorm(SEXP nodes, SEXP mean, SEXP cov);
SEXP vr_grid_mvnorm_singular(SEXP nodes_, SEXP mean, SEXP cov);
SEXP vr_grid_expect(SEXP f, SEXP env, SEXP kind, SEXP a, SEXP b, SEXP loc, SEXP scale, SEXP max_level,
                          SEXP rtol, SEXP atol);

#endif
