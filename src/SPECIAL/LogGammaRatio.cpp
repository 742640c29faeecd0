// log(Gamma(a + b) / Gamma(a)), the logarithm of a ratio of Gammas whose
// arguments differ by b, for a > 0 and a + b > 0 (a + b formed exactly in
// double-double, never rounded to a double).
//
// Method.
//  1. a and a + b both at least 20: Stirling's formula at both points,
//     differenced term by term,
//         log Gamma(a + b) - log Gamma(a)
//           = (a - 1/2) log1p(b/a) + b log(a + b) - b + S(a + b) - S(a),
//     S the series' correction (LogGamma.cpp). Every term is small when b
//     is: (a - 1/2) log1p(b/a) is about b, log1p keeps its relative
//     accuracy for small b/a (a double-double quotient), and S(a + b) -
//     S(a) is about -b/(12 a^2). So the result keeps its relative accuracy
//     however large a is against b, where the two log Gammas, each about a
//     log a, would cancel to nothing (a = 10^8, b = 1/2: 16 digits of
//     each). Products of huge operands are formed scaled (MulWide); for
//     |b/a| below 2^-900, (a - 1/2) log1p(b/a) = b (1 - 1/(2a)).
//  2. Otherwise the difference of the two double-double log Gammas: they
//     are below 40 or so where either argument is below 20, and their
//     absolute error (about 2^-99) is then far below an ulp of the result
//     unless the result itself nearly vanishes (Gamma(a + b) close to
//     Gamma(a), as at a = 1, b = 1 + t), where the bound is absolute.
// The result is rounded once: within 0.5 + 2^-40 ulp outside that case.
// Special values: NaN for a NaN, infinite or non-positive a or a + b, or a
// NaN or infinite b; 0 for b = 0.
#include "SPECIAL/LogGammaCore.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace special {

DD LogGammaIncrement(double a, double b) {
    const DD s = TwoSum(a, b);
    const DD ratio = Div(DD{b, 0.0}, DD{a, 0.0});
    // Grouping fixed: ((a - 1/2) log1p(b/a) + (b log(a + b) - b)) + (S(a + b) - S(a)).
    const bool tiny = ratio.hi < 0x1p-900 && ratio.hi > -0x1p-900;
    const DD first = tiny ? Mul(TwoSum(1.0, -0.5 / a), b) : MulWide(Add(DD{a, 0.0}, -0.5), log1p_dd(ratio));
    const DD second = Add(MulWide(DD{b, 0.0}, log_dd(s)), -b);
    const DD series = Sub(StirlingCorrection(s), StirlingCorrection(DD{a, 0.0}));
    return Add(Add(first, second), series);
}

double lgamma_ratio(double a, double b) {
    if (!(a > 0.0) || a == kInf || !(b - b == 0.0)) return kNaN;  // NaN, a <= 0, infinities
    if (b == 0.0) return 0.0;
    const DD s = TwoSum(a, b);
    if (!(s.hi > 0.0) || (s.hi == 0.0 && s.lo <= 0.0)) return kNaN;
    if (a >= kStirlingFrom && s.hi >= kStirlingFrom) return ToDouble(LogGammaIncrement(a, b));
    return ToDouble(Sub(lgamma_dd(s), lgamma_dd(DD{a, 0.0})));
}

}  // namespace special
}  // namespace veltrane
