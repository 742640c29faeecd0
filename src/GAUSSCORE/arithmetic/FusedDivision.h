// Division without the divider: the correctly rounded quotient a/b from a
// correctly rounded reciprocal y = RN(1/b), by two corrections with fused
// multiply-adds. This file (with FusedDivisionX86.h, the instructions) is
// the only place a fused multiply-add may appear, and every routine that
// holds one has "FusedDiv" in its name, so that a look at the binary can
// tell them from the rest (tests/gausscore/no_fma_outside_division.sh).
//
// The sequence, in binary64 with round-to-nearest-even, u = 2^-53, with
// the residuals taken negated (the same values up to sign, since rounding
// to nearest is symmetric, and the right sign for a zero dividend):
//
//     q0 = RN(a y)
//     s0 = RN(q0 b - a)     one fused multiply-add
//     q1 = RN(q0 - s0 y)    one fused multiply-add
//     s1 = RN(q1 b - a)
//     q2 = RN(q1 - s1 y)    = RN(a/b)
//
// Preconditions (the caller makes sure of them, and divides with the
// divider wherever one fails):
//   (P1) 1 <= b <= 2^1000 and y = RN(1/b) (so y is a normal number in
//        [2^-1000, 1]);
//   (P2) a is +0 or -0, or a is finite with |a| >= 2^-900 and
//        |a|/b >= 2^-1000.
// Subnormal, infinite and NaN dividends fail (P2); divisors outside
// [1, 2^1000] (zeros, subnormals, infinities, NaN included) fail (P1). No
// significand is excluded: the exception of Markstein's theorem for
// reciprocals (the significand of all ones) concerns the iteration that
// forms y, and y here comes from the divider.
//
// Why q2 = RN(a/b). Write v = a/b.
//  0. A zero dividend: q0 = a y is a zero of a's sign, which is a/b; q0 b
//     is a zero of the same sign, so s0 = q0 b - a, a sum of two zeros of
//     opposite signs, is +0, and q1 = q0 - (+0) y = q0; likewise q2 = q0.
//  1. Otherwise no underflow and no overflow. By (P2) every quotient is
//     normal (|v| >= 2^-1000, and q0, q1, q2 lie within a few ulps of v,
//     below). Since y <= 1, |q0| <= |a|; for b = 1 every step is exact; for
//     b > 1, |v| <= |a|/(1 + 2^-52) and q1, q2 stay <= |a|, so nothing
//     overflows. a is a multiple of ulp(a), and b q of 2^(e_b + e_q - 104)
//     with e_b + e_q >= e_a - 1, so a nonzero residual has magnitude at
//     least 2^(e_a - 105) >= 2^-1005: a normal number, whose rounding errs
//     by at most u relatively (the products inside a fused multiply-add
//     are exact).
//  2. q1 is within one ulp of v. y = (1/b)(1 + d), |d| <= u, so q0 = v(1 +
//     d)(1 + d0) with |d0| <= u. The exact q0 - s0 y equals v + (v - q0)((1
//     + d)(1 + d1) - 1), |d1| <= u, which is within (2u + u^2)^2 |v| <
//     2^-51 ulp(v) of v. Rounding it to q1 adds at most half an ulp of it,
//     so |q1 - v| < ulp(v) (where v lies so close below a power of two that
//     the sum crosses it, q1 is that power of two, again within the bound).
//  3. q2 = RN(v). With y within half an ulp of 1/b and q1 within one ulp
//     of v, in the absence of underflow and overflow, the residual a - b q1
//     is exactly representable and RN(q1 + (a - b q1) y) = RN(a/b):
//     Markstein's theorem (P. Markstein, "Computation of elementary
//     functions on the IBM RISC System/6000 processor", IBM J. Res. Dev.
//     34(1), 1990; the Handbook of Floating-Point Arithmetic, Muller et al.,
//     in its chapter on the fused multiply-add, division; the exactness of
//     the residual also in Cornea, Harrison and Tang, "Scientific Computing
//     on Itanium-based Systems", 2002). q2 is that value, negated twice.
//
// The caller forms q0 itself (it tests (P2) on it) and hands it in.
// tests/gausscore/FusedDivision_test.cpp compares the sequence with the
// divider on 10^8 random operand pairs and on the hard cases.
//
// The including file defines VELTRANE_LANES_TARGET, and its register type
// V has FusedDivMultiplySub(x, y, z) = RN(x y - z) and
// FusedDivNegMultiplyAdd(x, y, z) = RN(z - x y), each one fused operation.
#ifndef VELTRANE_GAUSSCORE_FUSEDDIVISION_H
#define VELTRANE_GAUSSCORE_FUSEDDIVISION_H

#ifndef VELTRANE_LANES_TARGET
#error "define VELTRANE_LANES_TARGET before including FusedDivision.h"
#endif

#include <cfloat>

namespace veltrane {
namespace lanes {

// The kernels' two ways of dividing (LaneKernel.h).
struct HardwareDivision {
    static constexpr bool kFused = false;
};
struct FusedDivision {
    static constexpr bool kFused = true;
};

// Whether (a, b) satisfies (P1) and (P2). The kernels check stronger
// conditions that imply these (LaneKernel.h); this is the statement the
// tests hold the sequence to.
inline bool FusedDivAdmits(double a, double b) {
    if (!(b >= 1.0 && b <= 0x1p1000)) return false;
    if (a == 0.0) return true;
    const double m = a < 0.0 ? -a : a;
    return m >= 0x1p-900 && m <= DBL_MAX && m >= b * 0x1p-1000;  // b 2^-1000: exact, normal
}

// RN(a/b) from y = RN(1/b) and q0 = RN(a y), under (P1) and (P2).
template <class V>
VELTRANE_LANES_TARGET inline typename V::T FusedDivQuotient(typename V::T a, typename V::T b, typename V::T y,
                                                            typename V::T q0) {
    const typename V::T s0 = V::FusedDivMultiplySub(q0, b, a);
    const typename V::T q1 = V::FusedDivNegMultiplyAdd(s0, y, q0);
    const typename V::T s1 = V::FusedDivMultiplySub(q1, b, a);
    return V::FusedDivNegMultiplyAdd(s1, y, q1);
}

}  // namespace lanes
}  // namespace veltrane

#endif
