// The starting point of the march and the polynomial's values there.
//
// 1. Series. At 0 the polynomial is its own hypergeometric series,
//    c_(k+1) / c_k = -(n - k)(g + kappa k) / ((k + 1)(k + a)), summed at
//    t_s = a / (2 lambda), where the ratio of consecutive terms is at most
//    1/2 and falls like 1/k, so the sum has no cancellation. t_s lies below
//    the first zero: the reciprocals of the zeros sum to lambda / a, so
//    t_1 > a / lambda = 2 t_s.
// 2. Recurrence. Between t_s and the turning point t_L (the smaller zero of
//    4 lambda q - r^2) the polynomial only grows, by some 10^(alpha) at
//    large alpha; marched through, every step's rounding would stay in
//    the amplitude, an error of about the logarithm of that growth in
//    units of 2^-53. Where t_L lies well above t_s, the march starts
//    instead at t_L - 2 l, with l = (4 q^2 / (4 lambda q - r^2)')^(1/3) the
//    length of the Airy layer about t_L (the first zero lies about 2.3 l
//    above t_L), and y, y' there come from the three-term recurrence of
//    the normalised polynomials y_k = y_k(t), y_k(0) = 1, in double-double:
//      Jacobi, s = alpha + beta, for k >= 2,
//        2 (k + alpha)(k + s)(2k + s - 2) y_k
//          = (2k + s - 1) ((2k + s)(2k + s - 2)(1 - 2t) + (alpha - beta) s) y_(k-1)
//            - 2 (k - 1)(k + beta - 1)(2k + s) y_(k-2),
//        y_1 = 1 - (s + 2) t / (alpha + 1),
//        -2 (2n + s) t (1 - t) y_n' = n ((alpha - beta) - (2n + s)(1 - 2t)) y_n + 2n (n + beta) y_(n-1);
//      Laguerre,
//        (k + alpha) y_k = (2k - 1 + alpha - t) y_(k-1) - (k - 1) y_(k-2),  t y_n' = n (y_n - y_(n-1)).
//    Below every zero all y_k are positive and the recurrence computes its
//    dominant solution, so it is stable; were any y_k not positive, a zero
//    would lie below the point (the sign changes of y_0 .. y_n count the
//    zeros of y_n below t), and the point moves down by twice as many
//    layer widths, at most four times, before the series serves.
#include "LARGE/StartValue.h"

#include <cmath>

#include "SPECIAL/Scaling.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace large {
namespace {

using special::Add;
using special::DD;
using special::Mul;
using special::TwoSum;

double SeriesPoint(const HypergeometricOde& ode) {
    const double ts = 0.5 * ode.a / (ode.n * ode.g);
    return ts > 0.25 ? 0.25 : ts;
}

void Series(const HypergeometricOde& ode, StartValue& start) {
    const double ts = SeriesPoint(ode);
    double term = 1.0;
    double y0 = 1.0;
    double y1 = 0.0;
    for (int k = 0; k < 400 && static_cast<double>(k) < ode.n; ++k) {
        const double dk = static_cast<double>(k);
        term = -(term * (((ode.n - dk) * (ode.g + ode.kappa * dk)) * ts)) / ((dk + 1.0) * (dk + ode.a));
        y0 += term;
        y1 += (dk + 1.0) * term;
        if (std::fabs(term) < 0x1p-70 * std::fabs(y0) && k > 2) break;
    }
    start = StartValue{ts, y0, y1 / ts, 0};
}

// y_n and y_(n-1) at t by the recurrence, scaled by 2^e; false where some
// y_k is not positive (a zero lies below t).
bool Recurrence(const HypergeometricOde& ode, double t, DD& yn, DD& ym, std::int64_t& e) {
    const double a = ode.a;  // alpha + 1
    const double b = ode.b;  // beta + 1 (Jacobi)
    // alpha + beta and alpha - beta exactly: the recurrence's coefficient
    // (2k + s)(2k + s - 2)(1 - 2t) + (alpha - beta) s cancels next to 1.
    const DD s = Add(DD{ode.mu, ode.mu_lo}, -2.0);
    const DD one_minus_2t = TwoSum(1.0, -2.0 * t);
    const DD amb = TwoSum(a, -b);
    const std::size_t n = static_cast<std::size_t>(ode.n);
    DD prev{1.0, 0.0};
    DD cur = ode.kappa == 0.0 ? special::Div(DD{a - t, 0.0}, a)
                              : special::Sub(DD{1.0, 0.0}, special::Div(Mul(DD{ode.mu, ode.mu_lo}, t), a));
    e = 0;
    if (!(cur.hi > 0.0)) return false;
    for (std::size_t k = 2; k <= n; ++k) {
        const double dk = static_cast<double>(k);
        DD next;
        if (ode.kappa == 0.0) {
            // (k + alpha) y_k = (2k - 1 + alpha - t) y_(k-1) - (k - 1) y_(k-2).
            const DD c = Add(TwoSum(2.0 * dk - 2.0, a), -t);
            const DD lhs = TwoSum(dk - 1.0, a);
            next = special::Div(special::Sub(special::Mul(c, cur), Mul(prev, dk - 1.0)), lhs);
        } else {
            const DD k2s = Add(s, 2.0 * dk);   // 2k + s
            const DD k2s2 = Add(k2s, -2.0);    // 2k + s - 2
            const DD k2s1 = Add(k2s, -1.0);    // 2k + s - 1
            const DD d = Mul(Mul(Mul(TwoSum(dk - 1.0, a), 2.0), Add(s, dk)), k2s2);
            const DD inner = Add(Mul(Mul(k2s, k2s2), one_minus_2t), Mul(amb, s));
            const DD c = Mul(k2s1, inner);
            const DD f = Mul(Mul(TwoSum(dk - 2.0, b), 2.0 * (dk - 1.0)), k2s);
            next = special::Div(special::Sub(special::Mul(c, cur), special::Mul(f, prev)), d);
        }
        if (!(next.hi > 0.0) || !std::isfinite(next.hi)) return false;
        prev = cur;
        cur = next;
        // y_k grows or decays by orders of magnitude (by 10^-300 at alpha
        // = 10^7 before the first zero): rescaled both ways.
        if (cur.hi > 0x1p600) {
            cur = special::Scale(cur, 0x1p-600);
            prev = special::Scale(prev, 0x1p-600);
            e += 600;
        } else if (cur.hi < 0x1p-600) {
            cur = special::Scale(cur, 0x1p600);
            prev = special::Scale(prev, 0x1p600);
            e -= 600;
        }
    }
    yn = cur;
    ym = prev;
    return true;
}

// The recurrence's start at t: y and y' there, false where a zero lies
// below t.
bool FromRecurrence(const HypergeometricOde& ode, double t, StartValue& start) {
    DD yn, ym;
    std::int64_t e;
    if (!Recurrence(ode, t, yn, ym, e)) return false;
    const double dn = ode.n;
    DD yp;
    if (ode.kappa == 0.0) {
        yp = special::Div(Mul(special::Sub(yn, ym), dn), t);
    } else {
        const double a = ode.a;
        const double b = ode.b;
        const DD n2s = Add(Add(DD{ode.mu, ode.mu_lo}, -2.0), 2.0 * dn);
        // -2 (2n + s) t (1 - t) y' = n ((a - b) - (2n + s)(1 - 2t)) y_n + 2n (n + b - 1) y_(n-1).
        const DD bracket = special::Sub(TwoSum(a, -b), Mul(n2s, TwoSum(1.0, -2.0 * t)));
        const DD rhs = Add(Mul(Mul(bracket, dn), yn), Mul(Mul(TwoSum(dn - 1.0, b), 2.0 * dn), ym));
        const DD lhs = Mul(Mul(Mul(n2s, -2.0), t), TwoSum(1.0, -t));
        yp = special::Div(rhs, lhs);
    }
    start = StartValue{t, yn.hi, yp.hi, e};
    return std::isfinite(yp.hi);
}

}  // namespace

double TurningPoint(const HypergeometricOde& ode) {
    const double a = ode.a;
    const double lambda = ode.n * ode.g;
    if (ode.kappa == 0.0) {
        // (a - t)^2 = 4 n t, the smaller root in the form without cancellation.
        return (2.0 * (a * a)) / ((2.0 * a + 4.0 * ode.n) + 4.0 * std::sqrt(ode.n * (ode.n + a)));
    }
    // (a - mu t)^2 = 4 lambda t (1 - t): discriminant 16 lambda (lambda + a b).
    const double b = ode.b;
    return (2.0 * (a * a)) / ((4.0 * lambda + 2.0 * (a * ode.mu)) + 4.0 * std::sqrt(lambda * (lambda + a * b)));
}

bool Start(const HypergeometricOde& ode, StartValue& start) {
    const double ts = SeriesPoint(ode);
    const double tl = TurningPoint(ode);
    const double lambda = ode.n * ode.g;
    const double q = ode.kappa == 0.0 ? tl : tl * (1.0 - tl);
    // (4 lambda q - r^2)' = 4 lambda q' + 2 mu r at t_L.
    const double slope = 4.0 * lambda * (1.0 - 2.0 * ode.kappa * tl) + 2.0 * ode.mu * (ode.a - ode.mu * tl);
    double layer = 0.0;
    if (slope > 0.0) layer = special::exp(special::log((4.0 * (q * q)) / slope) / 3.0);
    // Two widths of the layer below t_L, then four, eight, sixteen where a
    // zero still lies below.
    double widths = 2.0;
    for (int tries = 0; tries < 4 && layer > 0.0; ++tries, widths *= 2.0) {
        const double t = tl - widths * layer;
        if (!(t > 4.0 * ts)) break;
        if (FromRecurrence(ode, t, start)) return true;
    }
    Series(ode, start);
    return true;
}

}  // namespace large
}  // namespace veltrane
