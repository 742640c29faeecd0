// The orthonormal recurrence the general solver runs on, and its two
// evaluators.
//
// From monic coefficients (alpha_k, beta_k) the orthonormal polynomials
// q_k = p_k / sqrt(beta_1 ... beta_k) of the normalised law satisfy
//     s_(k+1) q_(k+1)(z) = (z - a_k) q_k(z) - s_k q_(k-1)(z),   q_0 = 1,
// with a_k = alpha_k and s_k = sqrt(beta_k) (s_0 = 0). The table holds a_k,
// s_k and r_k = 1/s_k in double-double, all multiplied by one power of two
// 2^-e that brings the largest |a_k| or s_k into [1/2, 1) (RecurrenceRule.cpp):
// the nodes scale by the same power exactly, and no difference z - a_k can
// overflow. Step k (k = 0 .. n-1) forms q_(k+1) = ((z - a_k) q_k - s_k q_(k-1))
// r_(k+1), except the last, which leaves u_n = s_n q_n undivided (s_n is not
// given and not needed: u_n has the roots of p_n). Its derivative runs
// beside it: u' = (z - a_k) q_k' + q_k - s_k q_(k-1)'.
//
// Sign-change count. The q_k have positive leading coefficients, so along
// q_0 .. q_(n-1), u_n the number of sign changes (q < 0 one class, anything
// else the other, as in the classical solver) is the number of roots above
// z, and n minus it the number below (Sturm's theorem for the symmetric
// tridiagonal matrix J of a_k and s_k; a zero q_k sits between neighbours of
// opposite signs and counts once either way).
//
// Rescaling. The recurrence is linear and homogeneous in its state
// (q_(k-1), q_k and their derivatives). When a step's result leaves
// [-2^500, 2^500] (outside the support the q_k grow geometrically), the state
// is multiplied by 2^-512 and the step taken again: exact, so every ratio,
// sign and comparison is unchanged. The bound 2^500 also keeps the sum of
// squares of the weight below 2^1017 for n <= 2^17.
//
// EvaluateDouble runs on the leading words (the isolation and the first
// Newton phase); EvaluateDD runs the value in double-double with the
// derivative and the sum of squares in double (the final Newton steps and
// the weight: a Newton step needs the value to full accuracy, the
// derivative only to a few digits).
#ifndef VELTRANE_LAWS_RECURRENCE_ORTHONORMAL_H
#define VELTRANE_LAWS_RECURRENCE_ORTHONORMAL_H

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "SPECIAL/DoubleDouble.h"

namespace veltrane {
namespace laws {

struct OrthonormalTable {
    std::size_t n;
    const double* a_hi;  // a_k, k = 0 .. n-1
    const double* a_lo;
    const double* s_hi;  // s_k, s_0 = 0
    const double* s_lo;
    const double* r_hi;  // r_k = 1/s_k for k >= 1, r_0 = 0 (unread)
    const double* r_lo;
};

constexpr double kStateBound = 0x1p+500;   // a step's result beyond this rescales the state
constexpr double kStateDown = 0x1p-512;    // the rescaling factor
constexpr std::int32_t kStateDownBits = 512;

struct DoubleEvaluation {
    std::size_t below;  // roots of p_n below z
    double u;           // u_n(z), up to the state's power-of-two scale
    double du;          // u_n'(z), the same scale
};

struct DDEvaluation {
    special::DD u;      // u_n(z), scaled by 2^(-512 scale)
    double du;          // u_n'(z), the same scale
    double sum;         // sum over k < n of q_k(z)^2, scaled by 2^(-1024 scale)
    std::int32_t scale;
};

inline bool WithinStateBound(double v) { return std::fabs(v) <= kStateBound; }  // false for NaN

inline DoubleEvaluation EvaluateDouble(const OrthonormalTable& t, double z) {
    double q0 = 0.0, q1 = 1.0, d0 = 0.0, d1 = 0.0;
    std::size_t changes = 0;
    bool negative = false;
    const std::size_t n = t.n;
    for (std::size_t k = 0; k < n; ++k) {
        const double c = z - t.a_hi[k];
        const bool divide = k + 1 < n;
        double q2 = 0.0, d2 = 0.0;
        for (int tries = 0; tries < 8; ++tries) {
            // Grouping fixed: (c q_k - s_k q_(k-1)) first, then the division
            // by s_(k+1) as a product by its reciprocal.
            q2 = c * q1 - t.s_hi[k] * q0;
            d2 = (c * d1 + q1) - t.s_hi[k] * d0;
            if (divide) {
                q2 = q2 * t.r_hi[k + 1];
                d2 = d2 * t.r_hi[k + 1];
            }
            if (WithinStateBound(q2) && WithinStateBound(d2)) break;
            q0 *= kStateDown;
            q1 *= kStateDown;
            d0 *= kStateDown;
            d1 *= kStateDown;
        }
        const bool now_negative = q2 < 0.0;
        if (now_negative != negative) ++changes;
        negative = now_negative;
        q0 = q1;
        q1 = q2;
        d0 = d1;
        d1 = d2;
    }
    return DoubleEvaluation{n - changes, q1, d1};
}

inline DDEvaluation EvaluateDD(const OrthonormalTable& t, double z) {
    using special::DD;
    DD q0{0.0, 0.0}, q1{1.0, 0.0};
    double d0 = 0.0, d1 = 0.0, sum = 0.0;
    std::int32_t scale = 0;
    const std::size_t n = t.n;
    for (std::size_t k = 0; k < n; ++k) {
        sum += q1.hi * q1.hi;  // q_k^2, k ascending
        const DD c = special::Add(special::TwoSum(z, -t.a_hi[k]), -t.a_lo[k]);
        const bool divide = k + 1 < n;
        DD q2{0.0, 0.0};
        double d2 = 0.0;
        for (int tries = 0; tries < 8; ++tries) {
            q2 = special::Sub(special::Mul(c, q1), special::Mul(DD{t.s_hi[k], t.s_lo[k]}, q0));
            d2 = (c.hi * d1 + q1.hi) - t.s_hi[k] * d0;  // grouping fixed, as in EvaluateDouble
            if (divide) {
                q2 = special::Mul(q2, DD{t.r_hi[k + 1], t.r_lo[k + 1]});
                d2 = d2 * t.r_hi[k + 1];
            }
            if (WithinStateBound(q2.hi) && WithinStateBound(d2)) break;
            q0 = special::Scale(q0, kStateDown);
            q1 = special::Scale(q1, kStateDown);
            d0 *= kStateDown;
            d1 *= kStateDown;
            sum = (sum * kStateDown) * kStateDown;  // 2^-1024 in two exact steps
            ++scale;
        }
        q0 = q1;
        q1 = q2;
        d0 = d1;
        d1 = d2;
    }
    return DDEvaluation{q1, d1, sum, scale};
}

}  // namespace laws
}  // namespace veltrane

#endif
