// log x and log(1 + x) in double: a fast phase in double arithmetic that
// knows its error, and the double-double logarithm (LogDD.cpp) where that
// error could change the rounding (Ziv's strategy, as in CORE-MATH and
// crlibm). log1p is the fast logarithm of a = RN(1 + x) plus b/a, with b
// the exact remainder of 1 + x (see log1p below).
//
// Fast phase, for normal x > 0, x != 1:
//  1. x = 2^e m, m in [sqrt(1/2), sqrt(2)) (exact scalings); j = the
//     integer nearest 64 (m - 1), in [-19, 27]; F = 1 + j/64 and f = m - F,
//     both exact (|f| <= 1/128, a multiple of ulp(m)).
//  2. u = f/F as uh + ul: uh = RN(f/F), ul from the exact remainder
//     f - uh F (TwoProd), so uh + ul is f/F to 2^-104; |u| < 0.0112.
//  3. log(1 + u) = uh - uh^2/2 + uh^3 (1/3 - uh/4 + ... - uh^7/10)
//     + ul (1 - uh): uh^2 exact (TwoSquare), the series through u^10 (the
//     first omitted term below 2^-70 of u), its tail in double (below
//     2^-15 of u, so its rounding is below 2^-68 of it).
//  4. log x = e ln 2 + log F + log(1 + u): e L1 exact (L1 = ln 2 to 42
//     bits), log F a double-double from the table (LogTable.h), the four
//     leading terms summed by TwoSums, the small words added in double.
//     Relative error of hi + lo below 2^-64 (no cancellation beyond a
//     factor 2: for e = 0 and j = 0 the sum is u's own series); the test
//     uses 2^-61.
//  5. Rounding test: hi + (lo +- 2^-61 hi) both rounding to hi makes hi
//     RN(log x). Otherwise (about one argument in 128), and for subnormal,
//     zero, negative, infinite and NaN arguments, the double-double
//     logarithm rounded once.
// Error: the accurate phase's, within 0.5 + 2^-54 ulp; the two phases give
// the same double wherever the fast one passes its test.
#include "SPECIAL/LogTable.h"
#include "SPECIAL/Phases.h"
#include "SPECIAL/Scaling.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace special {

namespace {

const double kL1 = 0x1.62e42fefa3800p-1;  // ln 2 to 42 bits: e L1 exact for |e| < 2^11
const double kL2 = 0x1.ef35793c76730p-45;
const double kSqrt2 = 0x1.6a09e667f3bcdp+0;
const double kEps = 0x1p-61;

// The fast phase (1. to 4.) for a normal finite x > 0: hi + lo within
// 2^-64 of log x, relatively.
DD FastLog(double x) {
    int e = ExponentOf(x);
    double m = MulPow2(x, -e);  // [1, 2), exact
    if (m > kSqrt2) {
        m = 0.5 * m;
        ++e;
    }
    const double j = NearestInteger((m - 1.0) * 64.0);  // m - 1 exact
    const double big_f = 1.0 + j * 0x1p-6;
    const double f = m - big_f;  // exact
    const double uh = f / big_f;
    const DD q = TwoProd(uh, big_f);
    const double ul = ((f - q.hi) - q.lo) / big_f;  // f - q.hi exact (Sterbenz)
    const DD sq = TwoSquare(uh);
    // Grouping fixed: Horner from 1/10 down to 1/3, then times uh^3.
    const double series =
        ((((((((-0x1.999999999999ap-4 * uh + 0x1.c71c71c71c71cp-4) * uh - 0x1.0000000000000p-3) * uh +
              0x1.2492492492492p-3) * uh - 0x1.5555555555555p-3) * uh + 0x1.999999999999ap-3) * uh -
           0x1.0000000000000p-2) * uh + 0x1.5555555555555p-2)) * (uh * sq.hi);
    const double ed = static_cast<double>(e);
    const DD tab = kLogTable[static_cast<int>(j) - kLogTableLow];
    // Grouping fixed: the four leading terms by TwoSums, largest
    // magnitudes first, then every small word.
    const DD s1 = TwoSum(ed * kL1, tab.hi);
    const DD s2 = TwoSum(s1.hi, uh);
    const DD s3 = TwoSum(s2.hi, -0.5 * sq.hi);
    const double small = ((s1.lo + s2.lo) + s3.lo) +
                         ((ed * kL2 + tab.lo) + (((-0.5 * sq.lo + ul) - uh * ul) + series));
    return FastTwoSum(s3.hi, small);
}

// Whether every value within kEps of hi + lo, relatively, rounds to hi.
bool RoundsToHi(DD y) {
    const double eps = y.hi * kEps;
    return y.hi + (y.lo + eps) == y.hi && y.hi + (y.lo - eps) == y.hi;
}

}  // namespace

double LogAccurate(double x) { return log_dd(DD{x, 0.0}).hi; }

double Log1pAccurate(double x) {
    if (x > -0x1p-60 && x < 0x1p-60) return x;  // x - x^2/2 rounds to x (zeros keep their sign)
    return log1p_dd(DD{x, 0.0}).hi;
}

double log(double x) {
    if (x == 1.0) return 0.0;
    if (!(x >= 0x1p-1022) || x == kInf) return LogAccurate(x);  // subnormal, 0, negative, inf, NaN
    const DD y = FastLog(x);
    return RoundsToHi(y) ? y.hi : LogAccurate(x);
}

// log(1 + x) = log(a) + log(1 + b/a) with a + b = 1 + x exactly (TwoSum):
// |b/a| <= 2^-53, so log(1 + b/a) = b/a to 2^-106 of it, and the fast
// logarithm of a carries log(1 + x) to 2^-63 (log a and b/a cancel by at
// most a factor 2: for a != 1, |log a| >= 2^-53 >= 2 |b/a|).
double log1p(double x) {
    if (!(x > -1.0) || x == kInf || (x > -0x1p-60 && x < 0x1p-60)) return Log1pAccurate(x);
    const DD a = TwoSum(1.0, x);  // a >= 2^-53: normal
    const DD la = FastLog(a.hi);
    const DD y = TwoSum(la.hi, la.lo + a.lo / a.hi);
    const DD z = FastTwoSum(y.hi, y.lo);
    return RoundsToHi(z) ? z.hi : Log1pAccurate(x);
}

}  // namespace special
}  // namespace veltrane
