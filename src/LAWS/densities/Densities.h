// The built-in laws' standard densities (loc 0, scale 1) and what the
// discretization needs to know of them, one function per law: the log of
// the density up to a constant (no normalisation: the coefficients do not
// depend on it) in double-double, and the law's Measure.
#ifndef VELTRANE_LAWS_DENSITIES_DENSITIES_H
#define VELTRANE_LAWS_DENSITIES_DENSITIES_H

#include "LAWS/stieltjes/Measure.h"

namespace veltrane {
namespace laws {

// The shape parameters as the densities use them, formed once per call.
struct Shape {
    double p[4];  // the law's shape parameters, in the table's order
    DD k1, k2;    // each law's derived constants (see Densities.cpp)
    bool lower_is_zero, upper_is_one;
};

// The Measure of the standard law of `law` (VELTRANE_LAW_...) with shape
// parameters p, for checked parameters; the measure's context is *shape,
// which the call fills and which must outlive the measure.
void StandardMeasure(int law, const double* p, Shape* shape, Measure* m);

}  // namespace laws
}  // namespace veltrane

#endif
