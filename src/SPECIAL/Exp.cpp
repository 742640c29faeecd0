// e^x in double: a fast phase in double arithmetic that knows its error,
// and the double-double kernel (ExpDD.cpp) where that error could change
// the rounding, as CORE-MATH and crlibm split their evaluations (Ziv).
//
// Fast phase.
//  1. t = the integer nearest x 64/ln 2 (|t| < 2^17), x = t ln2/64 + r with
//     ln2/64 = C1 + C2 + C3: C1 has 33 significant bits, so t C1 is exact
//     and x - t C1 is exact (Sterbenz); t C2 rounds by at most 2^-74 and
//     t C3 is below 2^-72. r = rh + rl (a TwoSum), |r| <= ln2/128 + 2^-60,
//     absolute error below 2^-73.
//  2. e^r - 1 = rh + (rl + rh rl + rh^2 (1/2 + rh/6 + ... + rh^4/720)):
//     the first omitted term r^7/7! is below 2^-65, the roundings of the
//     terms after rh below 2^-67 together.
//  3. e^x = 2^k T (1 + p) with t = 64 k + j, T = 2^(j/64) a double-double
//     (ExpTable.h): T_hi + T_hi p_hi exactly (TwoProd, FastTwoSum), the
//     small products added in double, renormalised to hi + lo. Relative
//     error of hi + lo: below 2^-63 in all (the bound eps = 2^-61 used
//     below keeps a factor four of margin).
//  4. Rounding test: if hi + (lo +- eps hi) both round to hi, every value
//     within the error bound rounds to hi, which is then RN(e^x), scaled by
//     2^k exactly. Otherwise (about one argument in 128) the accurate
//     phase: the double-double kernel, rounded once.
// Subnormal results (x < -708.4) go to the accurate phase, which rounds
// onto the subnormal grid with its second word (ScaleToDouble).
// Error: the accurate phase's, within 0.5 + 2^-54 ulp; the two phases
// return the same double wherever the fast one passes its test.
#include <cstdint>

#include "SPECIAL/ExpCore.h"
#include "SPECIAL/ExpTable.h"
#include "SPECIAL/Phases.h"
#include "SPECIAL/Scaling.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace special {

namespace {

const double kInvLn2Over64 = 0x1.71547652b82fep+6;  // 64 / ln 2
const double kC1 = 0x1.62e42fee00000p-7;            // ln2/64 to 33 bits
const double kC2 = 0x1.a39ef35793c76p-39;
const double kC3 = 0x1.cc01f97b57a08p-93;
const double kEps = 0x1p-61;
const double kLastFinite = 0x1.62e42fefa39efp+9;       // e^x finite up to here
const double kFirstNormal = -0x1.6232bdd7abcd2p+9;     // ln 2^-1022: below, subnormal results

}  // namespace

double exp(double x) {
    if (x != x) return x;
    if (x > kLastFinite) return kInf;
    if (x < -0x1.75p+9) return 0.0;                  // below -745.13: rounds to +0
    if (x > -0x1p-60 && x < 0x1p-60) return 1.0;     // e^x = 1 + x within 2^-60: rounds to 1
    if (x < kFirstNormal + 0.01) return ExpAccurate(x);  // results near or below 2^-1022
    const double t = NearestInteger(x * kInvLn2Over64);
    // Grouping fixed: x - t C1 exact, then the two small products.
    const DD r = TwoSum(x - t * kC1, -(t * kC2));
    const double rh = r.hi;
    const double rl = r.lo - t * kC3;
    const double poly =
        rh * rh * (0.5 + rh * (0x1.5555555555555p-3 + rh * (0x1.5555555555555p-5 +
                                                              rh * (0x1.1111111111111p-7 + rh * 0x1.6c16c16c16c17p-10))));
    const double pl = (rl + rh * rl) + poly;  // e^r - 1 = rh + pl
    const std::int64_t ti = static_cast<std::int64_t>(t);  // |t| < 2^17: exact
    const std::int64_t j = ti & 63;
    const int k = static_cast<int>((ti - j) / 64);
    const DD tab = kExp2Table[j];
    const DD lead = TwoProd(tab.hi, rh);
    const double small = tab.lo + (tab.hi * pl + (tab.lo * rh + lead.lo));
    const DD s = FastTwoSum(tab.hi, lead.hi);
    const DD y = FastTwoSum(s.hi, s.lo + small);
    const double e = y.hi * kEps;
    if (y.hi + (y.lo + e) == y.hi && y.hi + (y.lo - e) == y.hi) return MulPow2(y.hi, k);
    return ExpAccurate(x);
}

}  // namespace special
}  // namespace veltrane
