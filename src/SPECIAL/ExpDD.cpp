// e^x - 1 and e^x in double-double: the kernel of expm1, of exp's accurate
// phase (Exp.cpp has the fast one) and of the logarithm's Newton step.
//
// Method.
//  1. Reduction (ReduceByLn2): k = nearest integer to x / ln 2, then
//     r = x - k ln 2 with ln 2 split into three doubles, the first two
//     products exact (TwoProd), so r carries about 150 bits of x - k ln 2
//     and |r| <= ln 2 / 2 (plus the rounding of x / ln 2).
//  2. Kernel (ExpM1Reduced): c = j/64 with j the integer nearest 64 r
//     (|j| <= 23), s = r - c in double-double, |s| <= 1/128 + 2^-60, and
//         e^s - 1 = s (1 + s/2 + s^2/6 + ... + s^10/11!),
//     whose first omitted term, s^12/12!, is below 2^-106 of the sum. The
//     coefficients 1/7! .. 1/11! and their Horner steps are doubles (their
//     terms are below 2^-54 of the sum, so their rounding is below 2^-107
//     of it); 1/2! .. 1/6! are double-double and their steps double-double.
//  3. e^r - 1 = (e^c - 1) + e^c (e^s - 1), both e^c - 1 and e^c from a
//     table of double-doubles (ExpTable.h, tools/gen_special_tables.py).
//     For j = 0 the series alone, so small r keeps its relative accuracy;
//     otherwise |r| >= 1/128 and the two terms cannot cancel (the table
//     term is at least twice the other), so the relative error stays a few
//     units of 2^-106. The kernel is e^r - 1, not e^r, so that expm1 and
//     the logarithm's Newton step (LogDD.cpp) keep small values exact to
//     their last bits.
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
#include "SPECIAL/ExpTable.h"
#include "SPECIAL/Ln2.h"
#include "SPECIAL/Phases.h"
#include "SPECIAL/Scaling.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace special {

namespace {

const double kInvLn2 = 0x1.71547652b82fep+0;

// 1/n!, n = 2..6, in double-double.
const DD kInvFactorial[7] = {
    {0.0, 0.0},
    {0.0, 0.0},
    {0x1.0000000000000p-1, 0.0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
};
// 1/n!, n = 7..11, rounded to double.
const double kInvFactorial7 = 0x1.a01a01a01a01ap-13;
const double kInvFactorial8 = 0x1.a01a01a01a01ap-16;
const double kInvFactorial9 = 0x1.71de3a556c734p-19;
const double kInvFactorial10 = 0x1.27e4fb7789f5cp-22;
const double kInvFactorial11 = 0x1.ae64567f544e4p-26;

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
    const double j = NearestInteger(r.hi * 64.0);  // |j| <= 23 for |r.hi| <= 0.35
    const DD s = Add(r, -(j * 0x1p-6));  // j/64 exact
    // Grouping fixed: Horner from the highest term, in double, then dd.
    const double t = s.hi;
    const double tail =
        (((kInvFactorial11 * t + kInvFactorial10) * t + kInvFactorial9) * t + kInvFactorial8) * t + kInvFactorial7;
    DD q = DD{tail, 0.0};
    for (int n = 6; n >= 2; --n) q = Add(Mul(q, s), kInvFactorial[n]);
    q = Add(Mul(q, s), 1.0);
    const DD series = Mul(q, s);  // e^s - 1
    if (j == 0.0) return series;
    const int index = static_cast<int>(j) + kExpTableHalf;
    // Grouping fixed: (e^c - 1) + e^c (e^s - 1).
    return Add(kExpM1Table[index], Mul(kExpTable[index], series));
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

double ExpAccurate(double x) {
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
