/* Registration of the native routines: R looks them up in this table only
 * (dynamic lookup is switched off), so a .Call costs no symbol search. */
#include <stddef.h>

#include <R.h>
#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>
#include <Rinternals.h>

#include "grids_r.h"
#include "veltrane_r.h"

static const R_CallMethodDef call_methods[] = {
    {"rule", (DL_FUNC)&vr_rule, 6},
    {"quad", (DL_FUNC)&vr_quad, 4},
    {"quad_prob", (DL_FUNC)&vr_quad_prob, 8},
    {"strerror", (DL_FUNC)&vr_strerror, 3},
    {"limits", (DL_FUNC)&vr_limits, 0},
    {"law_info", (DL_FUNC)&vr_law_info, 1},
    {"law", (DL_FUNC)&vr_law, 3},
    {"recurrence", (DL_FUNC)&vr_recurrence, 3},
    {"discrete", (DL_FUNC)&vr_discrete, 3},
    {"mixture", (DL_FUNC)&vr_mixture, 5},
    {"grid", (DL_FUNC)&vr_grid, 7},
    {"grid_size", (DL_FUNC)&vr_grid_size, 7},
    {"grid_mvnorm", (DL_FUNC)&vr_grid_mvnorm, 3},
    {"grid_mvnorm_singular", (DL_FUNC)&vr_grid_mvnorm_singular, 3},
    {"grid_integrate", (DL_FUNC)&vr_grid_integrate, 10},
    {NULL, NULL, 0}};

void attribute_visible R_init_veltrane(DllInfo *dll) {
    vr_init_names();
    R_registerRoutines(dll, NULL, call_methods, NULL, NULL);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, TRUE);
}
