// Pieces of log Gamma shared by LogGamma.cpp and LogBeta.cpp.
#ifndef VELTRANE_SPECIAL_LOGGAMMACORE_H
#define VELTRANE_SPECIAL_LOGGAMMACORE_H

#include "SPECIAL/DoubleDouble.h"

namespace veltrane {
namespace special {

// The arguments from which the Stirling series serves directly.
constexpr double kStirlingFrom = 20.0;

// The Stirling series' correction S(x) = sum B_2k / (2k (2k - 1) x^(2k-1)),
// k = 1..14, in double-double, x.hi >= kStirlingFrom: log Gamma(x) =
// (x - 1/2) log x - x + log(2 pi)/2 + S(x) with S(x) within 2^-104 of the
// exact remainder, relative to log Gamma(x).
DD StirlingCorrection(DD x);

// log Gamma(a + b) - log Gamma(a) for a >= kStirlingFrom and a + b >=
// kStirlingFrom (b of either sign), with a + b never rounded: the
// difference of the two Stirling expansions formed term by term
// (LogGammaRatio.cpp).
DD LogGammaIncrement(double a, double b);

// x y for double-double operands of any finite magnitude whose product
// is finite: the larger-than-2^900 leading words scaled down first (the
// Veltkamp split overflows above 2^995).
DD MulWide(DD x, DD y);

}  // namespace special
}  // namespace veltrane

#endif
