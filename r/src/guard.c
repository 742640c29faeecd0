/* The library's parameter guard, as this package builds it
 * (VELTRANE_GUARD_HOOK, r/tools/Makevars.in).
 *
 * No call of the package reaches the guard: the routines call the by-value
 * interface only, which refuses every exponent the guard would stop on and
 * returns a status instead (rules.c). The hook is defined all the same
 * because the guard's default, a line on stderr and exit(), would stay in
 * the package's compiled code, and R CMD check refuses a package whose code
 * can end the session or write to the console. Should it ever be reached,
 * it raises an R error: the guard runs before the library writes or
 * allocates anything, and the frames it jumps over have nothing to
 * destroy. */
#include <R.h>
#include <Rinternals.h>

#include "veltrane_r.h"

void veltrane_guard_refused(double v) {
    Rf_errorcall(R_NilValue, "Veltrane: parameter out of range: %g", v);
}
