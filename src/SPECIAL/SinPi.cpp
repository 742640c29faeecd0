// sin(pi x) and cos(pi x).
//
// Method.
//  1. Exact reduction. |x| >= 2^52 is an integer (an even one from 2^53):
//     sin(pi x) = +-0, cos(pi x) = +-1 by its parity. Below, j = the
//     integer nearest 2|x| (2|x| is exact) and r = |x| - j/2, exact, with
//     |r| <= 1/4; the quadrant j mod 4 picks +-sin(pi r) or +-cos(pi r).
//  2. z = pi r in double-double (pi to 106 bits times an exact r: the
//     leading product exact, so z carries about 104 bits).
//  3. On |z| <= pi/4 the Taylor series, through z^19/19! and z^18/18!
//     (the first omitted terms below 2^-72 of the result): the three
//     leading coefficients of each (1/3!, 1/5!, 1/7!; 1/2!, 1/4!, 1/6!)
//     and their Horner steps in double-double, the tails from 1/9! and
//     1/8! in double. The tails' terms are below 2^-14 of the result, so
//     their rounding adds below 2^-66 relatively; a tail of 1/5! in double
//     added 2^-61 (0.003 ulp, seen in a random sweep).
//  4. One rounding to double: within 0.5 + 2^-12 ulp.
// Tiny arguments (|x| < 2^-900) give pi x rounded once (ScaleToDouble),
// subnormal results included.
//
// Signs (IEEE 754-2019): sin(pi n) is +0 for n > 0 and -0 for n < 0 (and
// sinpi(-0) = -0); cos(pi (n + 1/2)) is +0. sinpi is odd and cospi even by
// construction (both work on |x|).
#include <cstdint>

#include "SPECIAL/Special.h"

namespace veltrane {
namespace special {

namespace {

const DD kPi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
// Leading Taylor coefficients in double-double: 1/3!, 1/5!, 1/7! and
// 1/2!, 1/4!, 1/6! (signs applied where used).
const DD kInv6 = {0x1.5555555555555p-3, 0x1.5555555555555p-57};
const DD kInv120 = {0x1.1111111111111p-7, 0x1.1111111111111p-63};
const DD kInv5040 = {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73};
const DD kInv24 = {0x1.5555555555555p-5, 0x1.5555555555555p-59};
const DD kInv720 = {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65};

// sin z for z = pi r, |r| <= 1/4.
double SinKernel(DD z) {
    const DD z2 = Square(z);
    const double t = z2.hi;
    // Grouping fixed: Horner from 1/19! in double down to 1/9!, then the
    // double-double steps 1/7!, 1/5!, 1/3!.
    const double s =
        (((((-0x1.2f49b46814157p-57 * t + 0x1.952c77030ad4ap-49) * t - 0x1.ae7f3e733b81fp-41) * t +
           0x1.6124613a86d09p-33) * t - 0x1.ae64567f544e4p-26) * t + 0x1.71de3a556c734p-19);
    DD p = Add(Neg(kInv5040), t * s);
    p = Add(Mul(z2, p), kInv120);
    p = Add(Mul(z2, p), Neg(kInv6));
    return ToDouble(Add(z, Mul(Mul(z, z2), p)));
}

// cos z for z = pi r, |r| <= 1/4.
double CosKernel(DD z) {
    const DD z2 = Square(z);
    const double t = z2.hi;
    // Grouping fixed: Horner from 1/18! in double down to 1/8!, then the
    // double-double steps 1/6!, 1/4!, 1/2!.
    const double c =
        ((((-0x1.6827863b97d97p-53 * t + 0x1.ae7f3e733b81fp-45) * t - 0x1.93974a8c07c9dp-37) * t +
          0x1.1eed8eff8d898p-29) * t - 0x1.27e4fb7789f5cp-22) * t + 0x1.a01a01a01a01ap-16;
    DD p = Add(Neg(kInv720), t * c);
    p = Add(Mul(z2, p), kInv24);
    p = Add(Mul(z2, p), -0.5);
    return ToDouble(Add(Mul(z2, p), 1.0));
}

// |x| = j/2 + r: the quadrant j mod 4 and r, for |x| < 2^52.
struct Quadrant {
    int q;
    double r;
};

Quadrant Reduce(double ax) {
    const double twice = 2.0 * ax;  // exact
    // Nearest integer to 2|x| < 2^53: for 2|x| >= 2^52 it is 2|x| itself.
    const double n = twice >= 0x1p52 ? twice : (twice + 0x1p52) - 0x1p52;
    const double r = ax - 0.5 * n;  // exact: |r| <= 1/4, n/2 a multiple of 1/2 near ax
    const std::uint64_t ni = static_cast<std::uint64_t>(n);  // n in [0, 2^53]: exact
    return Quadrant{static_cast<int>(ni & 3u), r};
}

}  // namespace

double sinpi(double x) {
    if (!(x - x == 0.0)) return kNaN;  // inf, NaN
    const double ax = x < 0.0 ? -x : x;
    const double sign = x < 0.0 || (x == 0.0 && 1.0 / x < 0.0) ? -1.0 : 1.0;
    if (ax >= 0x1p52) return sign * 0.0;
    if (ax < 0x1p-900) {
        if (ax == 0.0) return x;
        return sign * ScaleToDouble(Mul(kPi, ax * 0x1p600), -600);
    }
    const Quadrant red = Reduce(ax);
    const DD z = Mul(kPi, red.r);
    double v;
    switch (red.q) {
        case 0: v = SinKernel(z); break;
        case 1: v = CosKernel(z); break;
        case 2: v = -SinKernel(z); break;
        default: v = -CosKernel(z); break;
    }
    if (v == 0.0) return sign * 0.0;  // sin(pi n): the zero takes the sign of x
    return sign * v;
}

double cospi(double x) {
    if (!(x - x == 0.0)) return kNaN;
    const double ax = x < 0.0 ? -x : x;
    if (ax >= 0x1p53) return 1.0;  // an even integer
    if (ax >= 0x1p52) {
        const std::uint64_t n = static_cast<std::uint64_t>(ax);  // exact, below 2^53
        return (n & 1u) != 0 ? -1.0 : 1.0;
    }
    const Quadrant red = Reduce(ax);
    const DD z = Mul(kPi, red.r);
    double v;
    switch (red.q) {
        case 0: v = CosKernel(z); break;
        case 1: v = -SinKernel(z); break;
        case 2: v = -CosKernel(z); break;
        default: v = SinKernel(z); break;
    }
    return v == 0.0 ? 0.0 : v;  // cos(pi (n + 1/2)) = +0
}

}  // namespace special
}  // namespace veltrane
