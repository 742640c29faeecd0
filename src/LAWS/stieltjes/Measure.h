// A law as the discretization sees it: a density on a support, given in
// standard coordinates, with what is known of its ends.
//
// The density need not be normalised: the coefficients do not depend on
// the mass, and the discrete measure is normalised by its own sum. It is
// given by its logarithm in double-double, so that far tails neither
// underflow nor lose their relative accuracy; -inf where it vanishes.
// It is called with the point and with the point's distances to both
// finite ends of the support computed without cancellation (near an end,
// lo + d rounded would lose the digits of d that a factor d^gamma needs).
#ifndef VELTRANE_LAWS_STIELTJES_MEASURE_H
#define VELTRANE_LAWS_STIELTJES_MEASURE_H

#include "LAWS/stieltjes/DDOps.h"

namespace veltrane {
namespace laws {

struct Point {
    DD y;      // the point
    DD to_lo;  // y - lo, where lo is finite (otherwise y)
    DD to_hi;  // hi - y, where hi is finite (otherwise -y)
};

// log f(y), or a status: returns false where the density cannot be
// evaluated (a user's callback gave NaN, a negative or an infinite value).
typedef bool (*LogDensity)(const Point& p, const void* context, DD* log_f);

// How the density behaves at an end of the support.
enum class End {
    kEdge,       // a finite end where f ~ d^exponent (exponent > -1; 0 for a
                 // density with a finite nonzero limit or any smooth one)
    kFast,       // an infinite end where f decays faster than every power
    kAlgebraic,  // an infinite end where f ~ |y|^-exponent (exponent > 1)
};

struct EndSpec {
    End kind;
    DD exponent;
    // kEdge with exponent != 0: f / d^exponent is not smooth either (a
    // second power of d in its expansion); the edge panel is graded.
    bool graded;
};

struct Measure {
    double lo;  // the support, infinite ends as +-inf
    double hi;
    EndSpec lower;
    EndSpec upper;
    double center;      // a point of the bulk (mode or median), inside the support
    double width;       // the bulk's scale, > 0
    bool has_kink;      // a point inside where f is not smooth (the core is split there)
    double kink;
    LogDensity log_density;
    const void* context;
    // The agreement of two levels that ends the doubling, in units of 2^-53
    // relative: a quarter for a density in double-double; more for one in
    // double, whose own rounding (and that of the point it is called at)
    // leaves levels a few units apart however fine they are.
    double agreement;
};

}  // namespace laws
}  // namespace veltrane

#endif
