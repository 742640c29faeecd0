// The interface's statuses in words, its version, and the conversion of a
// host's count given as a double.
#include <cmath>

#include "veltrane_grids.h"
#include "veltrane_laws.h"
#include "veltrane_recurrence.h"
#include "veltrane_rules.h"

// The # operator turns its argument into text without expanding it, so the outer macro is needed
// to replace a limit's name by its value first. Applied directly,
// VELTRANE_TEXT_(VELTRANE_MAX_COUNT) would put the name, not the number, into a message. The text
// is the macro's replacement as it is spelled, so a suffix or parentheses in a limit's definition
// would show up in the messages.
#define VELTRANE_TEXT_(v) #v
#define VELTRANE_TEXT(v) VELTRANE_TEXT_(v)

// Every return is a string literal, or a macro joined with literals, so the pointer stays valid
// for the life of the library and the caller must not free it. A switch accepts no duplicate case
// values, so two statuses given the same number stop the build here. A new status without a case
// of its own still gets a text, the one of the default branch.
extern "C" const char* veltrane_strerror(int status) {
    switch (status) {
        case VELTRANE_OK: return "success";
        case VELTRANE_EBADCOUNT: return "count is not a whole number from 0 to " VELTRANE_TEXT(VELTRANE_MAX_LARGE_COUNT);
        case VELTRANE_EBADEXPONENT: return "exponent is not a finite number above -1";
        // The text comes from a macro because other code uses it as well: the C++ tests compare
        // the message of veltrane::unresolved with the same macro.
        case VELTRANE_EUNRESOLVED: return VELTRANE_UNRESOLVED_TEXT;
        case VELTRANE_ETOOMANY: return "count is above the limit of " VELTRANE_TEXT(VELTRANE_MAX_LARGE_COUNT)
                                       " nodes (" VELTRANE_TEXT(VELTRANE_MAX_COUNT) " for the pinned method)";
        case VELTRANE_ENULL: return "a pointer the call needs is null";
        case VELTRANE_EBADFAMILY: return "family is not one of the rule families";
        case VELTRANE_EBADMETHOD: return "method is none of auto, pinned and fast";
        case VELTRANE_EBADDIMENSION: return "dimension is not from 1 to " VELTRANE_TEXT(VELTRANE_XGRID_MAX_DIMENSION);
        case VELTRANE_EBADKIND: return "grid kind is not product, smolyak or nested smolyak";
        case VELTRANE_EBADLAW: return "law is of unknown kind or has a parameter outside its range";
        case VELTRANE_EBADLEVEL: return "level is not a whole number from 1 to " VELTRANE_TEXT(VELTRANE_MAX_COUNT)
                                        " or the levels have too large a common multiple, or a nested grid's"
                                        " level is above its law's last nested level";
        case VELTRANE_ETOOLARGE: return "grid has more than 2^32 - 1 term nodes";
        case VELTRANE_ESTORAGE: return "caller storage is smaller than the size query gives, or misaligned";
        case VELTRANE_ENOTSYMMETRIC: return "covariance is not symmetric or not finite";
        case VELTRANE_ENOTPOSDEF: return "covariance is not positive definite";
        case VELTRANE_ENOTCONVERGED:
            return "the expectation did not converge: the tolerance was not met within the levels or the "
                   "evaluation budget, or the estimate lies outside the range of the integrand's values";
        case VELTRANE_ECALLBACK: return "the integrand stopped the expectation";
        case VELTRANE_EBADTOLERANCE: return "tolerance is negative or NaN";
        case VELTRANE_EBADNUMBER: return "a recurrence coefficient, point or weight is not finite";
        case VELTRANE_EBETA: return "a recurrence coefficient beta_k is 0 or negative";
        case VELTRANE_EPROBABILITY: return "a probability is negative, or all are 0";
        case VELTRANE_ESUPPORT: return "count is above the number of distinct points with positive probability";
        case VELTRANE_ECOMPONENT: return "a mixture component's probability is negative or not finite, or it has no nodes";
        case VELTRANE_ENONFINITE: return "the integrand returned NaN or an infinity";
        case VELTRANE_ESTOPPED: return "the progress function stopped the expectation";
        case VELTRANE_EBADOPTION:
            return "expectation option is out of range: unknown rule or refinement, or dimension weights not "
                   "finite and positive or given with adaptive refinement";
        case VELTRANE_ENOMOMENT:
            return "the law has no finite moment of the order a rule of this count needs";
        case VELTRANE_EDISCRETIZATION: return "the discretization did not converge within its workspace";
        case VELTRANE_EDENSITY: return "the density is NaN, negative or infinite somewhere, or 0 at its center";
        case VELTRANE_EOVERFLOW: return "a coefficient, node or weight is beyond the double range";
        default: return "unknown status";
    }
}

extern "C" const char* veltrane_version(void) { return VELTRANE_VERSION; }

// Writes *n only on success, so after a refusal the caller's value is what it was before. 2.5,
// -1.0, NaN and the infinities give VELTRANE_EBADCOUNT, while -0.0 passes the first comparison and
// becomes 0.
extern "C" int veltrane_count_from_double(double v, size_t* n) {
    // The range tests come first: a double converts to an integer only when
    // its truncation fits. NaN fails every comparison and is refused.
    if (!(v >= 0.0) || !std::isfinite(v) || std::trunc(v) != v) return VELTRANE_EBADCOUNT;
    // A whole number that is merely too large gets its own status: 1e300 is finite and equals its
    // truncation, so it passes the line above and is refused here. This bound also has to stand
    // before the cast, which is undefined for a value that size_t cannot hold.
    if (v > VELTRANE_MAX_LARGE_COUNT) return VELTRANE_ETOOMANY;
    *n = static_cast<size_t>(v);
    return VELTRANE_OK;
}
