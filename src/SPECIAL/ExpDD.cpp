// e^x - 1 and e^x in double-double; the kernel of exp and expm1.
//
// Method.
//  1. Reduction (ReduceByLn2): k = nearest integer to x / ln 2, then
//     r = x - k ln 2 with ln 2 split into three doubles, the first two
//     products exact (TwoProd), so r carries about 150 bits of x - k ln 2
//     and |r| <= ln 2 / 2 (plus the rounding of x / ln 2).
//  2. Kernel (ExpM1Reduced): s = r / 2^5, exact, |s| < 0.0109, and
//         e^s - 1 = s (1 + s/2 + s^2/6 + ... + s^12/13!),
//     whose first omitted term, s^13/14!, is below 2^-131 of the sum. The
//     coefficients 1/8! .. 1/13! and their Horner steps are doubles (their
//     terms are below 2^-40 of the sum, so a relative error of 2^-52 in
//     them is below 2^-92 of 2^-40); 1/2! .. 1/7! are double-double and
//     their steps double-double.
//  3. Squaring back: e^(2s) - 1 = (e^s - 1)(2 + (e^s - 1)), five times.
//     Each step keeps the relative error of the value (it adds the error of
//     one dd product and one dd sum, about 10 u^2), so the kernel's error
//     stays below 2^-101 with no cancellation: this is why the kernel is
//     e^r - 1 and not e^r, whose squaring would lose the small values of
//     e^r - 1.
//  4. e^x = (1 + (e^r - 1)) 2^k and e^x - 1 = (1 + (e^r - 1)) 2^k - 1 for
//     |x| > ln 2 / 2, where the subtraction loses at most a factor
//     e^{0.35}/(e^{0.35} - 1) < 3.4 of relative accuracy, none for x > 1.
//     For |x| <= ln 2 / 2 the kernel alone (k = 0).
//
// Ranges: exp_dd keeps its relative bound for x.hi in [-670, 709.78], where
// the second word of the result is a normal number; below, down to -745,
// the second word loses bits (the leading word stays within an ulp);
// expm1_dd the same above -670 (below, -1 plus a small second word);
// beyond, the double functions' limits (0, -1, inf), second word zero.
#include "SPECIAL/ExpCore.h"
#include "SPECIAL/Scaling.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace special {

namespace {

// ln 2 = kLn2Hi + kLn2Mid + kLn2Lo to 2^-160.
const double kLn2Hi = 0x1.62e42fefa39efp-1;
const double kLn2Mid = 0x1.abc9e3b39803fp-56;
const double kLn2Lo = 0x1.7b57a079a1934p-111;
const double kInvLn2 = 0x1.71547652b82fep+0;

// 1/n!, n = 2..7, in double-double.
const DD kInvFactorial[8] = {
    {0.0, 0.0},
    {0.0, 0.0},
    {0x1.0000000000000p-1, 0.0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
};
// 1/n!, n = 8..13, rounded to double.
const double kInvFactorial8 = 0x1.a01a01a01a01ap-16;
const double kInvFactorial9 = 0x1.71de3a556c734p-19;
const double kInvFactorial10 = 0x1.27e4fb7789f5cp-22;
const double kInvFactorial11 = 0x1.ae64567f544e4p-26;
const double kInvFactorial12 = 0x1.1eed8eff8d898p-29;
const double kInvFactorial13 = 0x1.6124613a86d09p-33;

}  // namespace

Reduced ReduceByLn2(DD x) {
    const double k = NearestInteger(x.hi * kInvLn2);
    // Grouping fixed: the two exact products first, then the third word.
    DD r = Sub(x, TwoProd(k, kLn2Hi));
    r = Sub(r, TwoProd(k, kLn2Mid));
    r = Add(r, -(k * kLn2Lo));
    return Reduced{k, r};
}

DD ExpM1Reduced(DD r) {
    const DD s = Scale(r, 0x1p-5);
    // Grouping fixed: Horner from the highest term, in double, then dd.
    const double t = s.hi;
    const double tail =
        ((((kInvFactorial13 * t + kInvFactorial12) * t + kInvFactorial11) * t + kInvFactorial10) * t +
         kInvFactorial9) * t + kInvFactorial8;
    DD q = DD{tail, 0.0};
    for (int n = 7; n >= 2; --n) q = Add(Mul(q, s), kInvFactorial[n]);
    q = Add(Mul(q, s), 1.0);
    DD e = Mul(q, s);
    for (int i = 0; i < 5; ++i) e = Mul(e, Add(e, 2.0));  // e^(2s) - 1 = e (2 + e)
    return e;
}

DD exp_dd(DD x) {
    if (x.hi != x.hi) return DD{x.hi, 0.0};
    if (x.hi > 0x1.62e42fefa39efp+9) return DD{kInf, 0.0};
    if (x.hi < -0x1.75p+9) return DD{0.0, 0.0};
    const Reduced red = ReduceByLn2(x);
    const DD e = Add(ExpM1Reduced(red.r), 1.0);
    const int k = static_cast<int>(red.k);  // |k| <= 1077: the range tests above
    if (k > 1023 || k < -1022) {
        const double step = k > 0 ? Pow2(1023) : Pow2(-1022);
        const DD half = Scale(e, step);
        return Scale(half, Pow2(k > 0 ? k - 1023 : k + 1022));
    }
    return Scale(e, Pow2(k));
}

DD expm1_dd(DD x) {
    if (x.hi != x.hi) return DD{x.hi, 0.0};
    if (x.hi > 0x1.62e42fefa39efp+9) return DD{kInf, 0.0};
    if (x.hi < -0x1.75p+9) return DD{-1.0, 0.0};
    if (x.hi >= -0.3465 && x.hi <= 0.3465) return ExpM1Reduced(x);
    const DD e = exp_dd(x);
    return Add(e, -1.0);
}

double exp(double x) {
    if (x != x) return x;
    if (x > 0x1.62e42fefa39efp+9) return kInf;  // the last x with a finite e^x
    if (x < -0x1.75p+9) return 0.0;                 // below -745.13: rounds to +0
    if (x > -0x1p-60 && x < 0x1p-60) return 1.0;    // e^x = 1 + x within 2^-60: rounds to 1
    const Reduced red = ReduceByLn2(DD{x, 0.0});
    const DD e = Add(ExpM1Reduced(red.r), 1.0);
    return ScaleToDouble(e, static_cast<int>(red.k));
}

double expm1(double x) {
    if (x != x) return x;
    if (x > 0x1.62e42fefa39efp+9) return kInf;
    if (x < -38.0) return -1.0;                          // e^x < 2^-54: -1 + e^x rounds to -1
    if (x > -0x1p-60 && x < 0x1p-60) return x;           // x + x^2/2 rounds to x (zeros keep their sign)
    return ToDouble(expm1_dd(DD{x, 0.0}));
}

}  // namespace special
}  // namespace veltrane
