// The accurate phases of exp, log and log1p: the double-double evaluation rounded
// once, which the fast phases (Exp.cpp, Log.cpp) fall back on when their
// rounding test fails, and which the tests hold the fast phases equal to.
#ifndef VELTRANE_SPECIAL_PHASES_H
#define VELTRANE_SPECIAL_PHASES_H

namespace veltrane {
namespace special {

// e^x rounded once from the double-double kernel (ScaleToDouble), for
// finite x in [-745.2, 709.79] (ExpDD.cpp).
double ExpAccurate(double x);

// log x and log(1 + x) rounded once from the double-double logarithm, any
// x (Log.cpp).
double LogAccurate(double x);
double Log1pAccurate(double x);

}  // namespace special
}  // namespace veltrane

#endif
