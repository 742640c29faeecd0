// Double-double arithmetic: a number is the unevaluated sum hi + lo of two
// doubles with |lo| <= ulp(hi)/2 (hi = RN(hi + lo)), about 106 bits of
// significand. The routines are built from the error-free transformations
// of Dekker and Knuth, as in Hida, Li and Bailey's QD library, written
// without a fused multiply-add: the product's error term comes from
// Veltkamp's split, so every result is the same on every processor and
// compiler that rounds each operation once, to nearest even, in the order
// written (-ffp-contract=off; no fast-math).
//
// Notation: u = 2^-53 (half an ulp of 1), RN() rounding to nearest even.
// Bounds are relative and hold when nothing overflows and every partial
// result stays normal (magnitudes in [2^-969, 2^996] keep every error term
// of a product representable, and a split from overflowing). Subnormal
// operands or results are allowed but lose the second word's accuracy.
//
//   TwoSum(a, b)       s + e = a + b exactly, s = RN(a + b); any finite a, b
//                      whose sum does not overflow (Knuth, 6 operations).
//   FastTwoSum(a, b)   the same in 3 operations, when a = 0 or the exponent
//                      of a is at least that of b (|a| >= |b| is enough)
//                      (Dekker).
//   Split(a)           a = hi + lo exactly, hi with at most 26 significant
//                      bits and lo with at most 26, for |a| <= 2^995
//                      (Veltkamp: (2^27 + 1) a must not overflow).
//   TwoProd(a, b)      p + e = a b exactly, p = RN(a b), for |a|, |b| <=
//                      2^995 and |a b| >= 2^-969 (or a b = 0), so that the
//                      error term is a normal double (Dekker, 17 operations).
//   Add(x, y)          relative error <= 3u^2 + 13u^3 (the accurate
//                      double-word sum: Joldes, Muller and Popescu, "Tight
//                      and rigorous error bounds for basic building blocks
//                      of double-word arithmetic", ACM TOMS 44(2), 2017).
//   Mul(x, y)          relative error <= 7u^2 (the three cross products
//                      summed in double after the exact leading product).
//   Mul(x, d)          dd times a double, relative error <= 3u^2.
//   Div(x, y)          relative error <= 8u^2: three quotient digits, each
//                      from the leading words, with exact remainders.
//   Div(x, d)          dd over a double, relative error <= 4u^2: one
//                      correction digit from the exact remainder.
//   Sqrt(x)            relative error <= 4u^2: one Newton correction of
//                      sqrt(hi), x >= 0 (x = 0 gives 0).
// The bounds of Mul, Div and Sqrt are the analysis of these sequences with
// the margin rounded up; tests/special/ checks every routine against
// 50-digit references.
//
// Every routine is inline and constexpr-free on purpose: the compiler must
// emit the operations as written (no constant folding changes a rounded
// result, but keeping one form keeps the machine code comparable).
#ifndef VELTRANE_SPECIAL_DOUBLEDOUBLE_H
#define VELTRANE_SPECIAL_DOUBLEDOUBLE_H

#include <cmath>
#include <limits>

namespace veltrane {
namespace special {

// Infinity and a quiet NaN as doubles (C's INFINITY and NAN are floats).
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct DD {
    double hi;
    double lo;
};

// s + e = a + b exactly. Grouping fixed: each parenthesis is one rounding
// that the proof counts.
inline DD TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    const double e = (a - (s - bb)) + (b - bb);
    return DD{s, e};
}

// s + e = a + b exactly, provided a = 0 or exponent(a) >= exponent(b).
inline DD FastTwoSum(double a, double b) {
    const double s = a + b;
    const double e = b - (s - a);
    return DD{s, e};
}

// a = hi + lo with 26-bit halves, |a| <= 2^995.
inline DD Split(double a) {
    const double t = 134217729.0 * a;  // 2^27 + 1
    const double hi = t - (t - a);
    return DD{hi, a - hi};
}

// p + e = a b exactly (ranges above). The four partial products of the
// halves are exact; the grouping subtracts p from the largest first, so
// every partial sum is exact too.
inline DD TwoProd(double a, double b) {
    const double p = a * b;
    const DD as = Split(a);
    const DD bs = Split(b);
    const double e = (((as.hi * bs.hi - p) + as.hi * bs.lo) + as.lo * bs.hi) + as.lo * bs.lo;
    return DD{p, e};
}

// s + e = a^2 exactly, the ranges of TwoProd.
inline DD TwoSquare(double a) {
    const double p = a * a;
    const DD as = Split(a);
    const double cross = as.hi * as.lo;
    const double e = ((as.hi * as.hi - p) + (cross + cross)) + as.lo * as.lo;
    return DD{p, e};
}

inline DD FromDouble(double a) { return DD{a, 0.0}; }

// The double nearest hi + lo: hi itself for a normalised number.
inline double ToDouble(DD x) { return x.hi + x.lo; }

inline DD Neg(DD x) { return DD{-x.hi, -x.lo}; }

// Accurate sum: both pairs of words added exactly, then renormalised twice.
inline DD Add(DD x, DD y) {
    const DD s = TwoSum(x.hi, y.hi);
    const DD t = TwoSum(x.lo, y.lo);
    const DD u = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(u.hi, u.lo + t.lo);
}

inline DD Sub(DD x, DD y) { return Add(x, Neg(y)); }

// dd + double, relative error <= 2u^2.
inline DD Add(DD x, double b) {
    const DD s = TwoSum(x.hi, b);
    return FastTwoSum(s.hi, s.lo + x.lo);
}

inline DD Add(double a, double b) { return TwoSum(a, b); }

// Product: the leading product exact, the cross terms rounded in double
// (the lo x lo term is below u^2 and left out). Grouping fixed.
inline DD Mul(DD x, DD y) {
    const DD p = TwoProd(x.hi, y.hi);
    const double cross = x.hi * y.lo + x.lo * y.hi;
    return FastTwoSum(p.hi, p.lo + cross);
}

inline DD Mul(DD x, double b) {
    const DD p = TwoProd(x.hi, b);
    return FastTwoSum(p.hi, p.lo + x.lo * b);
}

inline DD Mul(double a, double b) { return TwoProd(a, b); }

inline DD Square(DD x) {
    const DD p = TwoSquare(x.hi);
    const double cross = x.hi * x.lo;
    return FastTwoSum(p.hi, p.lo + (cross + cross));
}

// Multiplication by a power of two 2^k with the scale given as the double
// 2^k: exact while both words stay normal.
inline DD Scale(DD x, double power_of_two) { return DD{x.hi * power_of_two, x.lo * power_of_two}; }

// Quotient by three leading-word digits: q1 = RN(x.hi / y.hi), the
// remainder r = x - q1 y in dd (its leading part cancels exactly), and the
// same twice more. The digits overlap by at most a few bits, so the final
// FastTwoSums keep about 106 correct bits. y nonzero; x / y normal.
inline DD Div(DD x, DD y) {
    const double q1 = x.hi / y.hi;
    DD r = Sub(x, Mul(y, q1));
    const double q2 = r.hi / y.hi;
    r = Sub(r, Mul(y, q2));
    const double q3 = r.hi / y.hi;
    const DD q = FastTwoSum(q1, q2);
    return Add(q, q3);
}

// Quotient by a double: q1 = RN(x.hi / b), the remainder x - q1 b with
// q1 b exact (TwoProd), one correction digit. Relative error <= 4u^2.
inline DD Div(DD x, double b) {
    const double q1 = x.hi / b;
    const DD p = TwoProd(q1, b);
    // Grouping fixed: x.hi - p.hi is exact (Sterbenz), then the small words.
    const double remainder = ((x.hi - p.hi) - p.lo) + x.lo;
    return FastTwoSum(q1, remainder / b);
}

// Square root: s = RN(sqrt(hi)) (correctly rounded by IEEE 754), then one
// Newton correction (x - s^2) / (2 s) with s^2 exact. x >= 0.
inline DD Sqrt(DD x) {
    if (x.hi <= 0.0) {
        return DD{x.hi == 0.0 ? 0.0 : std::sqrt(x.hi), 0.0};
    }
    const double s = std::sqrt(x.hi);
    const DD s2 = TwoSquare(s);
    // Grouping fixed: (x.hi - s2.hi) is exact (Sterbenz), then the two
    // small words.
    const double residual = ((x.hi - s2.hi) - s2.lo) + x.lo;
    return FastTwoSum(s, residual / (s + s));
}

// Comparisons of normalised numbers: the leading words decide unless equal.
inline bool Less(DD x, DD y) { return x.hi < y.hi || (x.hi == y.hi && x.lo < y.lo); }
inline bool LessEqual(DD x, DD y) { return x.hi < y.hi || (x.hi == y.hi && x.lo <= y.lo); }
inline bool Equal(DD x, DD y) { return x.hi == y.hi && x.lo == y.lo; }

}  // namespace special
}  // namespace veltrane

#endif
