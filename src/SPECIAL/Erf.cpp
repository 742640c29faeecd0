// erf x and erfc x = 1 - erf x.
//
// Method (double-double throughout, one rounding at the end):
//  1. |x| < 2.5: the series of positive terms
//         erf x = (2x/sqrt(pi)) e^(-x^2) sum_{n>=0} (2x^2)^n / (1 3 5 ... (2n+1)),
//     x^2 exact (TwoSquare), each term the last times 2x^2/(2n+1), summed
//     until a term is below 2^-104 of the sum (54 terms at 2.5). No
//     cancellation: every term is positive, so the sum's relative error is
//     a few units of 2^-106 per term's share. erfc x = 1 - erf x there
//     (for |x| < 2.5 erfc x > 4e-4: the subtraction loses at most 12 of the
//     106 bits).
//  2. x >= 2.5: the continued fraction
//         erfc x = (e^(-x^2)/sqrt(pi)) / (x + (1/2)/(x + 1/(x + (3/2)/(x + ...)))),
//     evaluated backward from depth N = 12 + floor(340/x^2) (63 at 2.5,
//     13 at 27; the truncation is below 2^-70 relative, checked against
//     mpmath over [2.5, 27.3]). The backward recurrence is stable: a
//     rounding at level k reaches the value damped by the levels above it,
//     so levels N..6 are in double and the last five in double-double.
//     e^(-x^2) is e^r 2^k from the exponential's reduction of -x^2 (exact
//     in double-double), and the product is rounded once with the 2^k
//     applied (ScaleToDouble): erfc keeps its relative accuracy to its
//     last subnormal result near x = 27.2; beyond 27.5 it is +0.
//     erf x = 1 - erfc x there, and 1 beyond x = 6 (erfc 6 < 2^-54).
//  3. x < 0: erf is odd; erfc x = 1 + erf |x| for x > -2.5, 2 - erfc |x|
//     beyond, and 2 below x = -6.
//  4. |x| < 2^-500: erf x = 2x/sqrt(pi) rounded once (subnormal results
//     included), erfc x = 1.
// Error: within 0.5 + 2^-20 ulp for erf, and for erfc wherever its result
// is normal; a subnormal erfc within half a unit of 2^-1074 plus as much.
#include "SPECIAL/ExpCore.h"
#include "SPECIAL/Scaling.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace special {

namespace {

const DD kTwoOverSqrtPi = {0x1.20dd750429b6dp+0, 0x1.1ae3a914fed80p-56};
const DD kOneOverSqrtPi = {0x1.20dd750429b6dp-1, 0x1.1ae3a914fed80p-57};

const double kSeriesBelow = 2.5;
// The continued fraction's levels evaluated in double-double (the rest in
// double): each level damps the error of the one below by about
// k / (2 x^2), so five levels keep the double tail's rounding below 2^-70
// of the result at x = 2.5 (with two it reached 2^-61).
constexpr int kLevelsDD = 5;

// erf x for 0 <= x < 2.5 (x >= 2^-500), by the series of 1.
DD ErfSeries(double x) {
    const DD x2 = TwoSquare(x);
    const DD ratio = Scale(x2, 2.0);
    DD term{1.0, 0.0};
    DD sum{1.0, 0.0};
    for (int n = 1; term.hi > sum.hi * 0x1p-104; ++n) {
        term = Div(Mul(term, ratio), static_cast<double>(2 * n + 1));
        sum = Add(sum, term);
    }
    // Grouping fixed: ((2/sqrt(pi)) x) e^(-x^2), then the sum.
    const DD scale = Mul(Mul(kTwoOverSqrtPi, x), exp_dd(Neg(x2)));
    return Mul(scale, sum);
}

// erfc x = value 2^k for x >= 2.5, by the continued fraction of 2.
struct Scaled {
    DD value;
    int k;
};

Scaled ErfcFraction(double x) {
    const int depth = 12 + static_cast<int>(340.0 / (x * x));  // x >= 2.5: depth <= 66
    double r = x;
    for (int k = depth; k > kLevelsDD; --k) r = x + (0.5 * k) / r;
    // Grouping fixed: the last levels in double-double.
    DD level{r, 0.0};
    for (int k = kLevelsDD; k >= 1; --k) level = Add(Div(DD{0.5 * k, 0.0}, level), x);
    const DD level1 = level;
    const Reduced red = ReduceByLn2(Neg(TwoSquare(x)));
    const DD e = Add(ExpM1Reduced(red.r), 1.0);
    const DD v = Div(Mul(e, kOneOverSqrtPi), level1);
    return Scaled{v, static_cast<int>(red.k)};
}

// erfc x in double-double for 2.5 <= x < 6 (a normal result).
DD ErfcFractionDD(double x) {
    const Scaled s = ErfcFraction(x);
    return Scale(s.value, Pow2(s.k));  // k in [-52, -9]: exact
}

}  // namespace

double erf(double x) {
    if (x != x) return x;
    const double ax = x < 0.0 ? -x : x;
    const double sign = x < 0.0 ? -1.0 : 1.0;
    if (ax == 0.0) return x;
    if (ax >= 6.0) return sign;
    if (ax < 0x1p-500) return sign * ScaleToDouble(Mul(kTwoOverSqrtPi, ax * 0x1p600), -600);
    if (ax < kSeriesBelow) return sign * ToDouble(ErfSeries(ax));
    return sign * ToDouble(Add(Neg(ErfcFractionDD(ax)), 1.0));
}

double erfc(double x) {
    if (x != x) return x;
    if (x >= 27.5) return 0.0;
    if (x <= -6.0) return 2.0;
    const double ax = x < 0.0 ? -x : x;
    if (ax < 0x1p-500) return 1.0;
    if (x >= kSeriesBelow) {
        const Scaled s = ErfcFraction(x);
        return ScaleToDouble(s.value, s.k);
    }
    if (x >= 0.0) return ToDouble(Add(Neg(ErfSeries(x)), 1.0));
    if (ax < kSeriesBelow) return ToDouble(Add(ErfSeries(ax), 1.0));
    return ToDouble(Add(Neg(ErfcFractionDD(ax)), 2.0));
}

}  // namespace special
}  // namespace veltrane
