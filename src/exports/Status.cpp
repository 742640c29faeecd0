// The interface's statuses in words, its version, and the conversion of a
// host's count given as a double.
#include <cmath>

#include "veltrane_grids.h"
#include "veltrane_rules.h"

#define VELTRANE_TEXT_(v) #v
#define VELTRANE_TEXT(v) VELTRANE_TEXT_(v)

extern "C" const char* veltrane_strerror(int status) {
    switch (status) {
        case VELTRANE_OK: return "success";
        case VELTRANE_EBADCOUNT: return "count is not a whole number from 0 to " VELTRANE_TEXT(VELTRANE_MAX_LARGE_COUNT);
        case VELTRANE_EBADEXPONENT: return "exponent is not a finite number above -1";
        case VELTRANE_EUNRESOLVED: return VELTRANE_UNRESOLVED_TEXT;
        case VELTRANE_ETOOMANY: return "count is above the limit of " VELTRANE_TEXT(VELTRANE_MAX_LARGE_COUNT)
                                       " nodes (" VELTRANE_TEXT(VELTRANE_MAX_COUNT) " for the pinned method)";
        case VELTRANE_ENULL: return "a pointer the call needs is null";
        case VELTRANE_EBADFAMILY: return "family is not one of the rule families";
        case VELTRANE_EBADMETHOD: return "method is none of auto, pinned and fast";
        case VELTRANE_EBADDIMENSION: return "dimension is not from 1 to " VELTRANE_TEXT(VELTRANE_XGRID_MAX_DIMENSION);
        case VELTRANE_EBADKIND: return "grid kind is neither product nor smolyak";
        case VELTRANE_EBADLAW: return "law is of unknown kind or has a parameter outside its range";
        case VELTRANE_EBADLEVEL: return "level is not a whole number from 1 to " VELTRANE_TEXT(VELTRANE_MAX_COUNT)
                                        " or the levels have too large a common multiple";
        case VELTRANE_ETOOLARGE: return "grid has more than 2^32 - 1 term nodes";
        case VELTRANE_ESTORAGE: return "caller storage is smaller than the size query gives, or misaligned";
        case VELTRANE_ENOTSYMMETRIC: return "covariance is not symmetric or not finite";
        case VELTRANE_ENOTPOSDEF: return "covariance is not positive definite";
        case VELTRANE_ENOTCONVERGED: return "no two successive estimates agreed within the tolerance";
        case VELTRANE_ECALLBACK: return "the integrand stopped the expectation";
        case VELTRANE_EBADTOLERANCE: return "tolerance is negative or NaN";
        default: return "unknown status";
    }
}

extern "C" const char* veltrane_version(void) { return VELTRANE_VERSION; }

extern "C" int veltrane_count_from_double(double v, size_t* n) {
    // The range tests come first: a double converts to an integer only when
    // its truncation fits. NaN fails every comparison and is refused.
    if (!(v >= 0.0) || !std::isfinite(v) || std::trunc(v) != v) return VELTRANE_EBADCOUNT;
    if (v > VELTRANE_MAX_LARGE_COUNT) return VELTRANE_ETOOMANY;
    *n = static_cast<size_t>(v);
    return VELTRANE_OK;
}
