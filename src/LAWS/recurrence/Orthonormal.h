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
// derivative only to a few digits). Their lane forms evaluate L points in
// one pass over the table, each point with exactly the operations of its
// own evaluation: which points share a pass changes no bit.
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
    double dsum;        // its derivative, 2 sum q_k q_k', the same scale
    double hsum;        // half its second derivative, sum (q_k'^2 + q_k q_k''), the same scale
    std::int32_t scale;
};

inline bool WithinStateBound(double v) { return std::fabs(v) <= kStateBound; }  // false for NaN

// One step of the double recurrence from the state (q0, q1, d0, d1) with
// c = z - a_k; r = r_(k+1), read only where divide. Grouping fixed:
// (c q_k - s_k q_(k-1)) first, then the division by s_(k+1) as a product
// by its reciprocal.
inline void StepDouble(double c, double s, double r, bool divide, double q0, double q1, double d0, double d1,
                       double* q2, double* d2) {
    double q = c * q1 - s * q0;
    double d = (c * d1 + q1) - s * d0;
    if (divide) {
        q = q * r;
        d = d * r;
    }
    *q2 = q;
    *d2 = d;
}

// The step again after rescaling the state until its result is within the
// bound: the rule a step follows whenever its first result is not.
inline void RescaledStepDouble(double c, double s, double r, bool divide, double* q0, double* q1, double* d0,
                               double* d1, double* q2, double* d2) {
    for (int tries = 1; tries < 8; ++tries) {
        *q0 *= kStateDown;
        *q1 *= kStateDown;
        *d0 *= kStateDown;
        *d1 *= kStateDown;
        StepDouble(c, s, r, divide, *q0, *q1, *d0, *d1, q2, d2);
        if (WithinStateBound(*q2) && WithinStateBound(*d2)) return;
    }
}

// The double recurrence at count <= L points at once (lanes: the steps of
// different points interleave, each point's operations those of L = 1).
template <std::size_t L>
inline void EvaluateDoubleLanes(const OrthonormalTable& t, const double* z, std::size_t count, DoubleEvaluation* out) {
    double q0[L], q1[L], d0[L], d1[L];
    std::size_t changes[L];
    for (std::size_t l = 0; l < count; ++l) {
        q0[l] = 0.0;
        q1[l] = 1.0;
        d0[l] = 0.0;
        d1[l] = 0.0;
        changes[l] = 0;
    }
    const std::size_t n = t.n;
    for (std::size_t k = 0; k < n; ++k) {
        const bool divide = k + 1 < n;
        const double a = t.a_hi[k];
        const double s = t.s_hi[k];
        const double r = divide ? t.r_hi[k + 1] : 0.0;
        for (std::size_t l = 0; l < count; ++l) {
            double q2, d2;
            StepDouble(z[l] - a, s, r, divide, q0[l], q1[l], d0[l], d1[l], &q2, &d2);
            if (!(WithinStateBound(q2) && WithinStateBound(d2))) {
                RescaledStepDouble(z[l] - a, s, r, divide, &q0[l], &q1[l], &d0[l], &d1[l], &q2, &d2);
            }
            changes[l] += (q2 < 0.0) != (q1[l] < 0.0) ? 1 : 0;
            q0[l] = q1[l];
            q1[l] = q2;
            d0[l] = d1[l];
            d1[l] = d2;
        }
    }
    for (std::size_t l = 0; l < count; ++l) out[l] = DoubleEvaluation{n - changes[l], q1[l], d1[l]};
}

inline DoubleEvaluation EvaluateDouble(const OrthonormalTable& t, double z) {
    DoubleEvaluation e;
    EvaluateDoubleLanes<1>(t, &z, 1, &e);
    return e;
}

// One step of the double-double value with the first and second
// derivatives in double, as StepDouble groups them:
//     u'' = (z - a_k) q_k'' + 2 q_k' - s_k q_(k-1)''.
inline void StepDD(special::DD c, special::DD s, special::DD r, bool divide, special::DD q0, special::DD q1,
                   double d0, double d1, double h0, double h1, special::DD* q2, double* d2, double* h2) {
    special::DD q = special::Sub(special::Mul(c, q1), special::Mul(s, q0));
    double d = (c.hi * d1 + q1.hi) - s.hi * d0;
    double h = (c.hi * h1 + 2.0 * d1) - s.hi * h0;  // grouping fixed, as the value's
    if (divide) {
        q = special::Mul(q, r);
        d = d * r.hi;
        h = h * r.hi;
    }
    *q2 = q;
    *d2 = d;
    *h2 = h;
}

// The double-double recurrence at count <= L points; at the start of step
// k, sum gains q_k^2, dsum 2 q_k q_k' and hsum q_k'^2 + q_k q_k'' (the
// Taylor coefficients of the Christoffel sum, NodeSolve::Polish), and a
// rescaling multiplies them by 2^-1024 (two exact steps).
template <std::size_t L>
inline void EvaluateDDLanes(const OrthonormalTable& t, const double* z, std::size_t count, DDEvaluation* out) {
    using special::DD;
    DD q0[L], q1[L];
    double d0[L], d1[L], h0[L], h1[L], sum[L], dsum[L], hsum[L];
    std::int32_t scale[L];
    for (std::size_t l = 0; l < count; ++l) {
        q0[l] = DD{0.0, 0.0};
        q1[l] = DD{1.0, 0.0};
        d0[l] = d1[l] = h0[l] = h1[l] = 0.0;
        sum[l] = dsum[l] = hsum[l] = 0.0;
        scale[l] = 0;
    }
    const std::size_t n = t.n;
    for (std::size_t k = 0; k < n; ++k) {
        const bool divide = k + 1 < n;
        const DD s{t.s_hi[k], t.s_lo[k]};
        const DD r = divide ? DD{t.r_hi[k + 1], t.r_lo[k + 1]} : DD{0.0, 0.0};
        const double a_hi = t.a_hi[k];
        const double a_lo = t.a_lo[k];
        for (std::size_t l = 0; l < count; ++l) {
            const double q = q1[l].hi;
            sum[l] += q * q;  // k ascending; grouping fixed in all three
            dsum[l] += 2.0 * (q * d1[l]);
            hsum[l] += d1[l] * d1[l] + q * h1[l];
            const DD c = special::Add(special::TwoSum(z[l], -a_hi), -a_lo);
            DD q2;
            double d2, h2;
            StepDD(c, s, r, divide, q0[l], q1[l], d0[l], d1[l], h0[l], h1[l], &q2, &d2, &h2);
            for (int tries = 1; tries < 8 && !(WithinStateBound(q2.hi) && WithinStateBound(d2) && WithinStateBound(h2));
                 ++tries) {
                q0[l] = special::Scale(q0[l], kStateDown);
                q1[l] = special::Scale(q1[l], kStateDown);
                d0[l] *= kStateDown;
                d1[l] *= kStateDown;
                h0[l] *= kStateDown;
                h1[l] *= kStateDown;
                sum[l] = (sum[l] * kStateDown) * kStateDown;
                dsum[l] = (dsum[l] * kStateDown) * kStateDown;
                hsum[l] = (hsum[l] * kStateDown) * kStateDown;
                ++scale[l];
                StepDD(c, s, r, divide, q0[l], q1[l], d0[l], d1[l], h0[l], h1[l], &q2, &d2, &h2);
            }
            q0[l] = q1[l];
            q1[l] = q2;
            d0[l] = d1[l];
            d1[l] = d2;
            h0[l] = h1[l];
            h1[l] = h2;
        }
    }
    for (std::size_t l = 0; l < count; ++l) out[l] = DDEvaluation{q1[l], d1[l], sum[l], dsum[l], hsum[l], scale[l]};
}

inline DDEvaluation EvaluateDD(const OrthonormalTable& t, double z) {
    DDEvaluation e;
    EvaluateDDLanes<1>(t, &z, 1, &e);
    return e;
}

}  // namespace laws
}  // namespace veltrane

#endif
