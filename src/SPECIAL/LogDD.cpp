// log x and log(1 + x) in double-double; the kernel of log and log1p.
//
// Method.
//  1. Reduction: x = 2^e m with m in [sqrt(1/2), sqrt(2)), both words of x
//     scaled by the same power of two (exact); subnormal leading words are
//     first scaled by 2^108. Then log x = e ln 2 + log m, e ln 2 formed
//     from the three-word ln 2 with exact products.
//  2. A double first guess y0 of log m from f = m - 1 (exact, Sterbenz):
//     log m = 2 atanh(s), s = f / (2 + f), |s| < 0.1716, by the series
//     2 s (1 + s^2/3 + ... + s^24/25), truncated below 2^-60 relative.
//     y0 is within a few units of 2^-53 of log m.
//  3. One Newton step for e^y = m, written around 1 so that small results
//     keep their relative accuracy: with F = m - 1 (double-double, exact)
//     and E = e^-y0 - 1 (expm1_dd),
//         m e^-y0 - 1 = (F + E) + F E,
//         y = y0 + ((F + E) + F E).
//     The step squares the guess's relative error (to about 2^-100 |y|^2),
//     and its correction is formed without cancellation of leading words:
//     F + E is about y - y0 + O(y^2), every term small in the same measure.
//  4. log(1 + x) for 1 + x in [sqrt(1/2), sqrt(2)): the same step with
//     F = x itself (no rounding of 1 + x), the guess from s = x / (2 + x).
//     Elsewhere log(1 + x) = log(1 + x formed in double-double).
//
// Error: relative below 2^-100 for every positive finite x (log_dd) and
// x > -1 (log1p_dd); measured in tests/special/.
#include "SPECIAL/Ln2.h"
#include "SPECIAL/Scaling.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace special {

namespace {

const double kSqrt2 = 0x1.6a09e667f3bcdp+0;

// 2 atanh(s) = 2 s sum s^(2j) / (2j + 1), j = 0..12, in double:
// the guess for the Newton step. |s| < 0.1716 (s^26/27 < 2^-70).
double AtanhGuess(double s) {
    const double z = s * s;
    // Grouping fixed: Horner from the highest term.
    double p = 0x1.47ae147ae147bp-5;  // 1/25
    p = p * z + 0x1.642c8590b2164p-5;  // 1/23
    p = p * z + 0x1.8618618618618p-5;  // 1/21
    p = p * z + 0x1.af286bca1af28p-5;  // 1/19
    p = p * z + 0x1.e1e1e1e1e1e1ep-5;  // 1/17
    p = p * z + 0x1.1111111111111p-4;  // 1/15
    p = p * z + 0x1.3b13b13b13b14p-4;  // 1/13
    p = p * z + 0x1.745d1745d1746p-4;  // 1/11
    p = p * z + 0x1.c71c71c71c71cp-4;  // 1/9
    p = p * z + 0x1.2492492492492p-3;  // 1/7
    p = p * z + 0x1.999999999999ap-3;  // 1/5
    p = p * z + 0x1.5555555555555p-2;  // 1/3
    const double twice = s + s;
    return twice + twice * (z * p);
}

// log(1 + F) from the guess y0 by one Newton step (3. above).
DD LogNewton(DD f, double y0) {
    const DD e = expm1_dd(DD{-y0, 0.0});
    // Grouping fixed: (F + E) + F E, then y0 + correction.
    const DD correction = Add(Add(f, e), Mul(f, e));
    return Add(correction, y0);
}

}  // namespace

DD log_dd(DD x) {
    if (x.hi != x.hi || x.hi < 0.0) return DD{kNaN, 0.0};
    if (x.hi == 0.0) return DD{-kInf, 0.0};
    if (x.hi == kInf) return DD{kInf, 0.0};
    int e = 0;
    if (x.hi < 0x1p-1022) {
        x = Scale(x, 0x1p108);
        e = -108;
    }
    int ex = ExponentOf(x.hi);
    // Two steps (2^-1023 is not normal), the larger first: a subnormal
    // trailing word is scaled up exactly before the halving.
    DD m = Scale(Scale(x, Pow2(1 - ex)), 0.5);
    if (m.hi > kSqrt2) {
        m = Scale(m, 0.5);
        ++ex;
    }
    e += ex;
    const double fh = m.hi - 1.0;  // exact: m.hi in [0.70, 1.42]
    const DD f = TwoSum(fh, m.lo);
    const DD logm = LogNewton(f, AtanhGuess(fh / (2.0 + fh)));
    if (e == 0) return logm;
    const double ed = static_cast<double>(e);
    // Grouping fixed: e ln 2 from the exact products, largest first.
    DD eln2 = Add(TwoProd(ed, kLn2Hi), TwoProd(ed, kLn2Mid));
    eln2 = Add(eln2, ed * kLn2Lo);
    return Add(eln2, logm);
}

DD log1p_dd(DD x) {
    if (x.hi != x.hi || x.hi < -1.0) return DD{kNaN, 0.0};
    if (x.hi == -1.0) return x.lo > 0.0 ? log_dd(Add(x, 1.0)) : DD{x.lo < 0.0 ? kNaN : -kInf, 0.0};
    if (x.hi == kInf) return DD{kInf, 0.0};
    // 1 + x in [sqrt(1/2), sqrt(2)): the step with F = x.
    if (x.hi > -0x1.2bec333018867p-2 && x.hi < 0x1.a827999fcef32p-2) {
        if (x.hi == 0.0) return x;
        return LogNewton(x, AtanhGuess(x.hi / (2.0 + x.hi)));
    }
    return log_dd(Add(x, 1.0));
}


}  // namespace special
}  // namespace veltrane
