/* The library's parameter guard, as this package builds it
 * (VELTRANE_GUARD_HOOK): a refused exponent becomes an R error, which jumps
 * back to the interpreter instead of ending the session. The guard runs
 * before the library writes or allocates anything, so nothing is left
 * half done. The R functions refuse such exponents before every call; this
 * is the last line. */
#include <R.h>
#include <Rinternals.h>

#include "veltrane_r.h"

void veltrane_guard_refused(double v) {
    Rf_errorcall(R_NilValue, "Veltrane: parameter out of range: %g", v);
}
