// log B(a, b) = log Gamma(a) + log Gamma(b) - log Gamma(a + b), a, b > 0.
//
// Method (double-double throughout; a >= b after a swap, B is symmetric):
//  1. a = 1 or b = 1: B(1, c) = 1/c, so -log c.
//  2. a < 20 (both small): the three log Gammas (LogGamma.cpp) with a + b
//     formed exactly in double-double, never rounded to a double.
//  3. a >= 20: the large-argument difference formed directly,
//         D = log Gamma(a + b) - log Gamma(a)
//           = (a - 1/2) log1p(b/a) + b log(a + b) - b + S(a + b) - S(a),
//     from Stirling's formula at both points (S the series' correction,
//     LogGammaCore.h), and log B = log Gamma(b) - D. The difference of the
//     two large log Gammas, each about a log a, is never formed: for a =
//     10^6 and b = 1/2 they agree to 13 digits, and their difference is
//     what D carries with full relative accuracy (LogGammaIncrement,
//     LogGammaRatio.cpp).
// The result is rounded once. Its error is about 2^-100 times the size of
// the largest term (|log Gamma(b)| or |D|), i.e. within an ulp of the
// result unless log B itself nearly vanishes (B(a, b) close to 1, as at
// a = 1, b = 1 + t), where the bound is absolute, near 2^-100 max(1, |D|).
// Special values: a or b NaN or negative: NaN; a or b zero: +inf; a or b
// +inf (the other finite): -inf.
#include "SPECIAL/LogGammaCore.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace special {

double lbeta(double a, double b) {
    if (a != a || b != b || a < 0.0 || b < 0.0) return kNaN;
    if (a == 0.0 || b == 0.0) return kInf;
    if (a == kInf || b == kInf) return -kInf;
    if (a < b) {
        const double t = a;
        a = b;
        b = t;
    }
    // 0 - log: B(1, 1) = 1 gives +0, not -0.
    if (b == 1.0) return 0.0 - log(a);
    if (a == 1.0) return 0.0 - log(b);
    if (a < kStirlingFrom) {
        const DD v = Sub(Add(lgamma_dd(DD{a, 0.0}), lgamma_dd(DD{b, 0.0})), lgamma_dd(TwoSum(a, b)));
        return ToDouble(v);
    }
    return ToDouble(Sub(lgamma_dd(DD{b, 0.0}), LogGammaIncrement(a, b)));
}

}  // namespace special
}  // namespace veltrane
