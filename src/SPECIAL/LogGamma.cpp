// log Gamma(x) for x > 0, in double-double and in double.
//
// Method, by region of x (double-double throughout):
//  1. x >= 20: Stirling's series,
//         log Gamma(x) = (x - 1/2) log x - x + log(2 pi)/2 + S(x),
//     S(x) = sum_{k=1..14} B_2k / (2k (2k-1) x^(2k-1)): at x = 20 the first
//     omitted term is below 2^-104 of the result, and it falls fast with x.
//     S's first four coefficients are double-double, the rest doubles
//     (their terms are below 2^-60 of the result). For x.hi > 2^900 the
//     product (x - 1/2) log x is formed on scaled operands (MulWide).
//  2. 0 < x < 20 away from 1 and 2: the recurrence upward,
//         log Gamma(x) = log Gamma(x + n) - log(x (x+1) ... (x+n-1)),
//     n the least integer with x + n >= 20, the product in double-double
//     (below 20!, no overflow; every factor x + i formed exactly or to
//     2^-106). Both terms carry an absolute error of about 2^-100 times
//     their size (below 40), so the result's absolute error is about
//     2^-94: relative 2^-74 or better outside the windows of 3.
//  3. |x - 1| < 2^-20 and |x - 2| < 2^-20, where log Gamma vanishes: the
//     Taylor series about the zero, z = x - 1 or x - 2 exact,
//         log Gamma(1 + z) = -gamma z + sum_{k>=2} (-1)^k zeta(k)/k z^k,
//         log Gamma(2 + z) = (1 - gamma) z + sum_{k>=2} (-1)^k (zeta(k) - 1)/k z^k,
//     through z^7 (the next term below 2^-140 relative), so the relative
//     error stays at a few units of 2^-106 however close x is to the zero:
//     log Gamma(1) = log Gamma(2) = +0 exactly.
//  4. x < 2^-600: log Gamma(x) = -log x - gamma x + O(x^2), and gamma x is
//     below 2^-608 of -log x: -log x.
// The double result is the double-double one rounded once: within
// 0.5 + 2^-40 ulp (measured 0.5). Overflow beyond x = 2.5563e305 gives
// +inf; lgamma(+0) = +inf, lgamma(+inf) = +inf, NaN for x < 0 and NaN
// (the poles and the sign of Gamma on the negative axis are not served).
#include "SPECIAL/LogGammaCore.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace special {

namespace {

const DD kHalfLog2Pi = {0x1.d67f1c864beb5p-1, -0x1.65b5a1b7ff5dfp-55};

// B_2k / (2k (2k-1)), k = 1..4 in double-double, k = 5..14 in double.
const DD kStirling1 = {0x1.5555555555555p-4, 0x1.5555555555555p-58};
const DD kStirling2 = {-0x1.6c16c16c16c17p-9, 0x1.f49f49f49f49fp-64};
const DD kStirling3 = {0x1.a01a01a01a01ap-11, 0x1.a01a01a01a01ap-71};
const DD kStirling4 = {-0x1.3813813813814p-11, 0x1.fb1fb1fb1fb20p-65};

// Taylor coefficients about 1: (-1)^k zeta(k)/k (k = 1: -gamma).
const DD kNear1[8] = {
    {0.0, 0.0},
    {-0x1.2788cfc6fb619p-1, 0x1.6cb90701fbfabp-58},
    {0x1.a51a6625307d3p-1, 0x1.1873d8912200cp-56},
    {-0x1.9a4d55beab2d7p-2, 0x1.4c26d1b465993p-59},
    {0x1.151322ac7d848p-2, 0x1.b5f91211196e5p-57},
    {-0x1.a8b9c17aa6149p-3, -0x1.2e826a4fdae1ap-58},
    {0x1.5b40cb100c306p-3, 0x1.4a79940f15696p-59},
    {-0x1.2703a1dcea3aep-3, -0x1.6307fd0794ac4p-57},
};
// About 2: (-1)^k (zeta(k) - 1)/k (k = 1: 1 - gamma).
const DD kNear2[8] = {
    {0.0, 0.0},
    {0x1.b0ee6072093cep-2, 0x1.6cb90701fbfabp-58},
    {0x1.4a34cc4a60fa6p-2, 0x1.1873d8912200cp-56},
    {-0x1.13e001a557607p-4, 0x1.fb68be2f8821fp-58},
    {0x1.51322ac7d8483p-6, 0x1.afc89088cb729p-60},
    {-0x1.e404fc218f5f2p-8, 0x1.e4a627cf1eb34p-62},
    {0x1.7add6eadb6c30p-9, -0x1.5b7828c7fd7f4p-64},
    {-0x1.38ac5c2bf8e08p-10, 0x1.8a4c1cfd9cec8p-65},
};

// sum_{k=1..7} c_k z^k by Horner, z exact.
DD TaylorAboutZero(const DD c[8], double z) {
    DD p = c[7];
    for (int k = 6; k >= 1; --k) p = Add(Mul(p, z), c[k]);
    return Mul(p, z);
}

// log Gamma for x.hi >= kStirlingFrom.
DD Stirling(DD x) {
    const DD l = log_dd(x);
    // Grouping fixed: ((x - 1/2) log x - x) + log(2 pi)/2 + S(x).
    const DD product = MulWide(Add(x, -0.5), l);
    if (product.hi == kInf) return product;  // log Gamma(x) overflows
    DD v = Sub(product, x);
    v = Add(v, kHalfLog2Pi);
    return Add(v, StirlingCorrection(x));
}

}  // namespace

DD MulWide(DD x, DD y) {
    const double big = 0x1p900;
    if (x.hi > big || x.hi < -big) {
        const DD p = Mul(Scale(x, 0x1p-200), y);
        if (p.hi >= 0x1p824 || p.hi <= -0x1p824) return DD{p.hi > 0.0 ? kInf : -kInf, 0.0};
        return Scale(p, 0x1p200);
    }
    if (y.hi > big || y.hi < -big) return MulWide(y, x);
    return Mul(x, y);
}

DD StirlingCorrection(DD x) {
    // Beyond 2^900 (where a double-double quotient's products would
    // overflow) S(x) = 1/(12 x) to 2^-1800 relative, and below 2^-900.
    if (x.hi > 0x1p900) return DD{(1.0 / x.hi) / 12.0, 0.0};
    const DD w = Div(DD{1.0, 0.0}, x);
    const DD z = Square(w);
    const double t = z.hi;
    // Grouping fixed: Horner in 1/x^2 from k = 14, doubles through k = 5.
    const double tail =
        ((((((((((-0x1.1a198ae1c4ab8p+15 * t + 0x1.12234e81b4e82p+11) * t - 0x1.39b2525cccc1bp+7) * t +
               0x1.ace44322ce006p+3) * t - 0x1.6476701181f3ap+0) * t + 0x1.6fe96381e0680p-3) * t -
            0x1.e4286cb0f5398p-6) * t + 0x1.a41a41a41a41ap-8) * t - 0x1.f6ab0d9993c7dp-10) * t +
         0x1.b951e2b18ff23p-11));
    DD p = Add(kStirling4, t * tail);
    p = Add(Mul(p, z), kStirling3);
    p = Add(Mul(p, z), kStirling2);
    p = Add(Mul(p, z), kStirling1);
    return Mul(p, w);
}

DD lgamma_dd(DD x) {
    if (x.hi != x.hi || x.hi < 0.0) return DD{kNaN, 0.0};
    if (x.hi == 0.0 || x.hi == kInf) return DD{kInf, 0.0};
    if (x.hi < 0x1p-600) return Neg(log_dd(x));
    if (x.hi >= kStirlingFrom) return Stirling(x);
    const double z1 = x.hi - 1.0, z2 = x.hi - 2.0;  // exact near 1 and 2
    if (x.lo == 0.0 && z1 > -0x1p-20 && z1 < 0x1p-20) return TaylorAboutZero(kNear1, z1);
    if (x.lo == 0.0 && z2 > -0x1p-20 && z2 < 0x1p-20) return TaylorAboutZero(kNear2, z2);
    // Upward to x + n >= 20, the product of the factors in double-double.
    DD product = x;
    DD shifted = Add(x, 1.0);
    while (shifted.hi < kStirlingFrom) {
        product = Mul(product, shifted);
        shifted = Add(shifted, 1.0);
    }
    return Sub(Stirling(shifted), log_dd(product));
}

double lgamma(double x) {
    if (x == 1.0 || x == 2.0) return 0.0;
    return lgamma_dd(DD{x, 0.0}).hi;
}

}  // namespace special
}  // namespace veltrane
