// Following a hypergeometric polynomial along its differential equation
// (the idea of Glaser, Liu and Rokhlin: the equation gives every Taylor
// coefficient of the solution at any point from the value and the first
// derivative there, so the solution is carried from point to point by
// local series, and each zero costs O(1) operations).
//
// 1. Start. At a point below the first zero, with y and y' there
//    (StartValue.h: the series at 0 close to 0, or the three-term
//    recurrence shortly before the turning point where the polynomial
//    first grows by many orders of magnitude).
// 2. Steps. At a point t0 with y0 = y(t0) and y1 = y'(t0) the scaled
//    coefficients A_k = c_k h^k of y(t0 + theta h) follow from the equation
//    by the three-term recurrence
//      A_(k+2) = -((q1 k + r0) h A_(k+1) / (k + 2)
//                  + (n - k)(g + kappa k) h^2 A_k / ((k + 1)(k + 2))) / q0,
//    with q0 = q(t0), q1 = q'(t0), r0 = r(t0) ((n - k)(g + kappa k) is
//    lambda + k (k - 1) q''/2 + k r', factored). The step is h = sigma /
//    omega with omega = |r0| / (2 q0) + sqrt(lambda / q0), the rate at which
//    the coefficients of an oscillating or growing solution can grow, so
//    the terms fall like sigma^k / k! and kTerms of them reach far below a
//    unit of the last place; h is also at most half the distance to each
//    singular point (0 and, for Jacobi, 1), where the other solution of the
//    equation, which rounding excites, is singular. sigma < pi / 2 keeps
//    any two zeros in different steps.
// 3. Zeros. A step across which y changes sign holds one zero; Newton's
//    method on the series, kept inside the bracket the signs give
//    (bisection where a step would leave it), finds it, and the march
//    restarts there with y = 0.
// 4. Amplitude. Rounding in each step changes the amplitude of the carried
//    solution by a few units of 2^-53, and such errors would add up over
//    the n steps like a random walk (3e-14 relative in the weights at
//    n = 10^4). The march therefore carries
//      F = q y'^2 + lambda y^2,   F' = (q' - 2 r) y'^2
//    (from the equation), in double-double, advancing it each step by the
//    integral of (q' - 2 r) y'^2 over the step (12 points at the
//    Gauss-Legendre nodes on the series: y'^2 has twice the series'
//    frequency, about 2 sigma radians over a step, which 12 points
//    integrate to double precision; the weights carry a second word, see
//    StepQuadrature.h, so the rule has no bias of its own).
//    That increment is small next to F where the steps are many, so its
//    rounding does not accumulate, and after each step y and y' are scaled
//    together (which leaves their ratio, and so the zeros, alone) to the
//    carried F. At a zero, F = q y'^2 is what the weight needs.
//
// Positions are carried in double-double: a position rounded to double at
// every step would move each later zero by the sum of those roundings, of
// order sqrt(n) ulps of t, which is many spacings' worth of phase in the
// interior. Values carry a power-of-two scale apart (y 2^e, F 2^(2e)), so
// that neither the growth of Laguerre polynomials nor the size of
// large-exponent Jacobi polynomials can overflow.
#include "LARGE/RootMarch.h"

#include <cmath>

#include "LARGE/StartValue.h"
#include "LARGE/StepQuadrature.h"
#include "SPECIAL/Scaling.h"

namespace veltrane {
namespace large {
namespace {

using special::DD;

// Terms of each local series and the step in units of 1/omega: with
// sigma = 1.75 the last term is below sigma^kTerms / kTerms! < 1e-18 of the
// largest.
constexpr int kTerms = 24;
constexpr double kSigma = 1.75;

// The most Newton and bisection steps for one zero before the march gives up.
constexpr int kMaxRootIterations = 80;

struct Series {
    double A[kTerms + 1];
};

// The local series at t0 (position hi word th, 1 - t0 as om, r0 = r(t0))
// over the step h.
void Coefficients(const HypergeometricOde& ode, double th, double om, double r0, double h, double y0, double y1,
                  Series& s) {
    // q0 = t0 (1 - kappa t0); with kappa = 1 the factor 1 - t0 comes from
    // the double-double 1 - t, accurate next to 1.
    const double q0 = ode.kappa == 0.0 ? th : th * om;
    const double q1 = ode.kappa == 0.0 ? 1.0 : om - th;
    const double hq = h / q0;
    const double hhq = (h * h) / q0;
    // The factors of the recurrence first: they do not depend on A, so the
    // divisions leave the recurrence's chain of dependent operations.
    double p[kTerms - 1];
    double b[kTerms - 1];
    for (int k = 0; k + 2 <= kTerms; ++k) {
        const double dk = static_cast<double>(k);
        p[k] = ((q1 * dk + r0) * hq) / (dk + 2.0);
        b[k] = (((ode.n - dk) * (ode.g + ode.kappa * dk)) * hhq) / ((dk + 1.0) * (dk + 2.0));
    }
    s.A[0] = y0;
    s.A[1] = y1 * h;
    for (int k = 0; k + 2 <= kTerms; ++k) {
        s.A[k + 2] = -(p[k] * s.A[k + 1] + b[k] * s.A[k]);
    }
}

// The series and its theta-derivative at theta, Horner from the top.
inline void Evaluate(const Series& s, double theta, double& f, double& fp) {
    double v = s.A[kTerms];
    double d = static_cast<double>(kTerms) * s.A[kTerms];
    for (int k = kTerms - 1; k >= 1; --k) {
        v = v * theta + s.A[k];
        d = d * theta + static_cast<double>(k) * s.A[k];
    }
    f = v * theta + s.A[0];
    fp = d;  // sum of k A_k theta^(k-1), k = 1 .. kTerms
}

// The integral of (q' - 2 r) y'^2 over [t0, t0 + theta h]: c(t) = c0 + c1
// (t - t0) is linear, y' = (d/dtheta) / h.
double Increment(const Series& s, double c0, double c1, double h, double theta) {
    // The derivatives at the points by Horner's rule, all points at once
    // (the points are independent, so their chains overlap).
    double u[kStepPoints];
    double d[kStepPoints];
    for (int j = 0; j < kStepPoints; ++j) {
        u[j] = theta * kStepQuadrature[j].theta;
        d[j] = static_cast<double>(kTerms) * s.A[kTerms];
    }
    for (int k = kTerms - 1; k >= 1; --k) {
        const double ka = static_cast<double>(k) * s.A[k];
        for (int j = 0; j < kStepPoints; ++j) d[j] = d[j] * u[j] + ka;
    }
    double sum = 0.0;
    double correction = 0.0;
    for (int j = 0; j < kStepPoints; ++j) {
        const double g = (c0 + c1 * (u[j] * h)) * (d[j] * d[j]);
        sum += kStepQuadrature[j].weight_hi * g;
        correction += kStepQuadrature[j].weight_lo * g;
    }
    // Grouping fixed: the low words' sum joins last.
    return ((sum + correction) * theta) / h;
}

inline double SignOf(double v) { return v < 0.0 ? -1.0 : 1.0; }

// Rescales y0, y1 by 2^-k and F by 2^-2k so that |y1| (or |y0| if y1 is
// 0) lies in [1, 2); e gains k.
inline void Renormalise(double& y0, double& y1, DD& F, std::int64_t& e) {
    const double big = y1 != 0.0 ? y1 : y0;
    if (big == 0.0) return;
    const int k = special::ExponentOf(big);
    const double s = special::Pow2(-k);
    y0 *= s;
    y1 *= s;
    F = special::Scale(F, s * s);
    e += k;
}

}  // namespace

bool MarchZeros(const HypergeometricOde& ode, std::size_t count, double stop, ZeroSink& sink, std::size_t* taken) {
    *taken = 0;
    if (count == 0) return true;
    const double lambda = ode.n * ode.g;
    // c = q' - 2 r = (1 - 2 a) + 2 (mu - kappa) t.
    const double c_slope = 2.0 * (ode.mu - ode.kappa);

    // 1. The start (StartValue.cpp).
    StartValue start;
    if (!Start(ode, start)) return false;
    double y0 = start.y0;
    double y1 = start.y1;
    std::int64_t e = start.e;
    DD F{0.0, 0.0};
    Renormalise(y0, y1, F, e);  // first: y0^2 and y1^2 may underflow
    const double q_s = ode.kappa == 0.0 ? start.t : start.t * (1.0 - start.t);
    F = DD{q_s * (y1 * y1) + lambda * (y0 * y0), 0.0};

    DD t{start.t, 0.0};
    std::size_t found = 0;
    // A generous bound on the steps: about two per zero in the interior,
    // a few hundred more where the steps are limited by the singular points.
    const double max_steps = 40.0 * static_cast<double>(count) + 1e6;
    Series s;
    for (double step = 0.0; step < max_steps; step += 1.0) {
        const double th = t.hi;
        const double om = ode.kappa == 0.0 ? 1.0 : special::ToDouble(special::Sub(DD{1.0, 0.0}, t));
        const double q0 = ode.kappa == 0.0 ? th : th * om;
        // r(t0) = a - mu t0 from the double-double t0: with large exponents
        // the two terms nearly cancel where the zeros are, and r enters
        // every coefficient of the series.
        const double r0 = special::ToDouble(special::Sub(DD{ode.a, 0.0}, special::Mul(t, DD{ode.mu, ode.mu_lo})));
        const double omega = std::fabs(r0) / (2.0 * q0) + std::sqrt(lambda / q0);
        double h = kSigma / omega;
        if (h > 0.5 * th) h = 0.5 * th;
        if (ode.kappa != 0.0 && h > 0.5 * om) h = 0.5 * om;
        if (!(h > 0.0) || !std::isfinite(omega)) return false;
        // c = q' - 2 r at t0, from the accurate r0 (formed from its terms
        // it would cancel as r does).
        const double c0 = (ode.kappa == 0.0 ? 1.0 : om - th) - 2.0 * r0;

        Coefficients(ode, th, om, r0, h, y0, y1, s);
        double f1, fp1;
        Evaluate(s, 1.0, f1, fp1);
        if (!std::isfinite(f1) || !std::isfinite(fp1)) return false;
        const double ref = y0 != 0.0 ? SignOf(y0) : SignOf(y1);
        if (f1 != 0.0 && SignOf(f1) == ref) {
            F = special::Add(F, Increment(s, c0, c_slope, h, 1.0));
            t = special::Add(t, h);
            if (t.hi > stop) return true;
            y0 = f1;
            y1 = fp1 / h;
            const double tn = t.hi;
            const double qn = ode.kappa == 0.0 ? tn : tn * special::ToDouble(special::Sub(DD{1.0, 0.0}, t));
            const double carried = qn * (y1 * y1) + lambda * (y0 * y0);
            // y and y' scaled by sqrt(F / carried) = 1 + half: formed as a
            // correction, since a factor within an ulp or two of 1 rounds
            // to 1 and the amplitude would go uncorrected.
            const double delta = ((F.hi - carried) + F.lo) / carried;
            const double half = std::fabs(delta) < 0x1p-10 ? 0.5 * delta - 0.125 * (delta * delta)
                                                            : std::sqrt(1.0 + delta) - 1.0;
            y0 += y0 * half;
            y1 += y1 * half;
            Renormalise(y0, y1, F, e);
            continue;
        }

        // 3. A zero in (0, 1]: safeguarded Newton.
        double lo = 0.0;
        double hi = 1.0;
        double theta = 1.0;
        double f = f1;
        double fp = fp1;
        bool close = false;
        int it = 0;
        for (; it < kMaxRootIterations; ++it) {
            if (f == 0.0) break;
            if (SignOf(f) == ref) {
                lo = theta;
            } else {
                hi = theta;
            }
            double next = theta - f / fp;
            if (!(next > lo && next < hi)) {
                // At the root to rounding, Newton's step may land on the
                // bracket's end it has just set: theta is the zero.
                if (std::fabs(next - theta) < 0x1p-40) break;
                next = 0.5 * (lo + hi);
            }
            const double change = std::fabs(next - theta);
            theta = next;
            // One Newton step after the first one shorter than 2^-26
            // leaves an error far below the rounding of the series; that
            // last step needs no evaluation at its end (fp keeps its sign).
            if (close) break;
            Evaluate(s, theta, f, fp);
            if (change < 0x1p-26) close = true;
        }
        if (it == kMaxRootIterations || !std::isfinite(fp)) return false;

        F = special::Add(F, Increment(s, c0, c_slope, h, theta));
        t = special::Add(t, special::TwoProd(theta, h));
        if (t.hi > stop) return true;
        MarchedZero z;
        z.t = t;
        z.one_minus_t = ode.kappa == 0.0 ? DD{0.0, 0.0} : special::Sub(DD{1.0, 0.0}, t);
        const double qz = ode.kappa == 0.0 ? t.hi : t.hi * z.one_minus_t.hi;
        y0 = 0.0;
        y1 = SignOf(fp) * std::sqrt(F.hi / qz);
        if (!std::isfinite(y1) || !(F.hi > 0.0)) return false;
        {
            const int k = special::ExponentOf(F.hi);
            z.f = F.hi * special::Pow2(-k);
            z.fe = 2 * e + k;
        }
        Renormalise(y0, y1, F, e);
        sink.Take(found, z);
        ++found;
        *taken = found;
        if (found == count) return true;
    }
    return false;
}

}  // namespace large
}  // namespace veltrane
