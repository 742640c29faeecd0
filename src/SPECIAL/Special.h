// Elementary and special functions with the same bits on every platform.
//
// Written from +, -, *, / and sqrt (all correctly rounded by IEEE 754) with
// the grouping of every operation fixed, no fused multiply-add and no call
// of the platform's libm other than sqrt: a result depends on nothing but
// its argument. No heap, no state, no thread; every function is re-entrant.
//
// The double functions are evaluated in double-double (DoubleDouble.h) and
// rounded once at the end, so their error is half an ulp plus the
// double-double evaluation's error, far below a unit of 2^-53 relative;
// exp and log first try a fast phase in double that knows its error bound
// and return its result only when that bound cannot change the rounding,
// so their bits are the double-double evaluation's either way.
// Each file opens with its method and its bound; the bounds, in ulps of the
// exact result (subnormal results: in units of 2^-1074), are checked
// against 60-digit references in tests/special/.
//
// Special values follow C99 Annex F where the function is in C (exp(-inf) =
// +0, log(0) = -inf, log1p(-1) = -inf, erfc(-inf) = 2, the sign of a zero
// argument kept where f(x) ~ x) and IEEE 754-2019's sinPi/cosPi otherwise.
#ifndef VELTRANE_SPECIAL_SPECIAL_H
#define VELTRANE_SPECIAL_SPECIAL_H

#include "SPECIAL/DoubleDouble.h"

namespace veltrane {
namespace special {

// e^x, e^x - 1, log x, log(1 + x): within 0.5 + 2^-54 ulp (correctly
// rounded except where the value lies within about 2^-100 of a midpoint
// between two doubles), every double argument.
double exp(double x);
double expm1(double x);
double log(double x);
double log1p(double x);

// Double-double versions, relative error below 2^-100 (about 8e-31):
// exp_dd and expm1_dd for x.hi in [-670, 709.78] (where the result's second
// word is normal), log_dd for finite x > 0, log1p_dd for finite x > -1.
// Beyond, the double function's limit (inf, 0, -1, NaN), second word zero.
DD exp_dd(DD x);
DD expm1_dd(DD x);
DD log_dd(DD x);
DD log1p_dd(DD x);

// (hi + lo) 2^k rounded once to the nearest double, subnormal and
// overflowing results included; x normalised, |x.hi| in [2^-60, 2^60],
// k any int in [-2200, 2200].
double ScaleToDouble(DD x, int k);

// log Gamma(x) for x > 0 (lgamma(+0) = +inf, lgamma(+inf) = +inf, NaN for
// x < 0 and NaN), with relative accuracy kept next to the zeros at 1 and 2.
double lgamma(double x);
// The same in double-double, x.hi > 0: error below 2^-99 max(1, |log
// Gamma(x)|), relative to the value itself inside the windows about 1 and
// 2 of LogGamma.cpp, absolute next to them.
DD lgamma_dd(DD x);

// log B(a, b) = log Gamma(a) + log Gamma(b) - log Gamma(a + b), a, b > 0,
// without forming a + b in double and without cancellation for large a or
// b (the large-argument difference log Gamma(a + b) - log Gamma(a) is
// formed directly).
double lbeta(double a, double b);

// log(Gamma(a + b) / Gamma(a)) for a > 0 and a + b > 0 (b of either sign,
// a + b never rounded), relative accuracy kept for large a and small b
// (the ratios Gamma(n + alpha) / Gamma(n + beta) of large rules).
double lgamma_ratio(double a, double b);

// The error function and its complement, erfc relative deep into its tail
// (subnormal results included: erfc(x) = 0 only beyond 27.2).
double erf(double x);
double erfc(double x);

// sin(pi x) and cos(pi x) with the argument reduced exactly.
double sinpi(double x);
double cospi(double x);

}  // namespace special
}  // namespace veltrane

#endif
