// The built-in laws' standard log-densities, up to an additive constant,
// in double-double from the library's own exp, log and log1p (SPECIAL/):
// the same bits on every platform. A term c log d with c = 0 is left out
// (0 times -inf at d = 0 is no density). Distances to a finite end come
// from the Point (y - lo, hi - y without cancellation), so that a factor
// d^gamma keeps its relative accuracy next to the end.
#include "LAWS/densities/Densities.h"

#include <cmath>

#include "LAWS/LawTable.h"
#include "SPECIAL/Special.h"
#include "veltrane_laws.h"

namespace veltrane {
namespace laws {

namespace {

using special::kInf;

const Shape& S(const void* c) { return *static_cast<const Shape*>(c); }

// c log d, 0 where c = 0 (d >= 0).
DD CLog(DD c, DD d) {
    if (c.hi == 0.0 && c.lo == 0.0) return D(0.0);
    if (!(d.hi > 0.0)) return D(c.hi > 0.0 ? -kInf : kInf);
    return c * special::log_dd(d);
}

DD MinusHalfSquare(DD y) { return special::Square(y) * -0.5; }

bool Normal(const Point& p, const void*, DD* f) {
    *f = MinusHalfSquare(p.y);
    return true;
}

bool Flat(const Point&, const void*, DD* f) {
    *f = D(0.0);
    return true;
}

bool Exponential(const Point& p, const void*, DD* f) {
    *f = -p.to_lo;
    return true;
}

// gamma(a) and its truncations: (a - 1) log y - y; k1 = a - 1.
bool Gamma(const Point& p, const void* c, DD* f) {
    const Shape& s = S(c);
    const DD y = s.lower_is_zero ? p.to_lo : p.y;
    *f = CLog(s.k1, y) - y;
    return true;
}

// chi2(df): (df/2 - 1) log y - y/2; k1 = df/2 - 1.
bool Chi2(const Point& p, const void* c, DD* f) {
    *f = CLog(S(c).k1, p.to_lo) - special::Scale(p.to_lo, 0.5);
    return true;
}

// beta(a, b) and its truncations: (a - 1) log y + (b - 1) log(1 - y);
// k1 = a - 1, k2 = b - 1.
bool Beta(const Point& p, const void* c, DD* f) {
    const Shape& s = S(c);
    const DD y = s.lower_is_zero ? p.to_lo : p.y;
    const DD yb = s.upper_is_one ? p.to_hi : 1.0 - p.y;
    *f = CLog(s.k1, y) + CLog(s.k2, yb);
    return true;
}

// -(log y)^2 / (2 s^2) - log y; k1 = 1/(2 s^2).
bool Lognormal(const Point& p, const void* c, DD* f) {
    if (!(p.to_lo.hi > 0.0)) {
        *f = D(-kInf);
        return true;
    }
    const DD l = special::log_dd(p.to_lo);
    *f = -(special::Square(l) * S(c).k1) - l;
    return true;
}

// -((df + 1)/2) log(1 + y^2/df); k1 = (df + 1)/2.
bool StudentT(const Point& p, const void* c, DD* f) {
    const Shape& s = S(c);
    *f = -(s.k1 * special::log1p_dd(special::Square(p.y) / s.p[0]));
    return true;
}

// -|y| - 2 log(1 + e^-|y|).
bool Logistic(const Point& p, const void*, DD* f) {
    const DD z = p.y.hi < 0.0 ? -p.y : p.y;
    *f = -z - special::log1p_dd(special::exp_dd(-z)) * 2.0;
    return true;
}

// (c - 1) log y - y^c; k1 = c - 1.
bool Weibull(const Point& p, const void* c, DD* f) {
    const Shape& s = S(c);
    if (!(p.to_lo.hi > 0.0)) {
        *f = D(s.k1.hi > 0.0 ? -kInf : kInf);
        return true;
    }
    const DD l = special::log_dd(p.to_lo);
    *f = CLog(s.k1, p.to_lo) - special::exp_dd(l * s.p[0]);
    return true;
}

bool Laplace(const Point& p, const void*, DD* f) {
    *f = p.y.hi < 0.0 ? p.y : -p.y;
    return true;
}

// -(y + e^-y).
bool GumbelR(const Point& p, const void*, DD* f) {
    *f = -(p.y + special::exp_dd(-p.y));
    return true;
}

// y - e^y.
bool GumbelL(const Point& p, const void*, DD* f) {
    *f = p.y - special::exp_dd(p.y);
    return true;
}

// -(a + 1) log y - 1/y; k1 = a + 1.
bool InvGamma(const Point& p, const void* c, DD* f) {
    if (!(p.to_lo.hi > 0.0)) {
        *f = D(-kInf);
        return true;
    }
    *f = -(S(c).k1 * special::log_dd(p.to_lo)) - 1.0 / p.to_lo;
    return true;
}

// chi(df), rayleigh (df = 2), halfnorm (df = 1): (df - 1) log y - y^2/2;
// k1 = df - 1.
bool Chi(const Point& p, const void* c, DD* f) {
    *f = CLog(S(c).k1, p.to_lo) + MinusHalfSquare(p.to_lo);
    return true;
}

EndSpec Edge(DD exponent) { return EndSpec{End::kEdge, exponent, false}; }
EndSpec Fast() { return EndSpec{End::kFast, D(0.0), false}; }
EndSpec Algebraic(DD tau) { return EndSpec{End::kAlgebraic, tau, false}; }

void Set(Measure* m, double lo, double hi, EndSpec lower, EndSpec upper, double center, double width,
         LogDensity f) {
    m->lo = lo;
    m->hi = hi;
    m->lower = lower;
    m->upper = upper;
    m->center = center;
    m->width = width;
    m->has_kink = false;
    m->kink = 0.0;
    m->log_density = f;
    m->agreement = 0.25;
}

double Max(double a, double b) { return a > b ? a : b; }
double Min(double a, double b) { return a < b ? a : b; }

}  // namespace

void StandardMeasure(int law, const double* p, Shape* s, Measure* m) {
    // The shape parameters only: the caller's array holds parameter_count
    // values, loc and scale last.
    const veltrane_law_info* info = LawInfo(law);
    const std::size_t shapes = info != nullptr ? info->parameter_count - 2 : 0;
    for (std::size_t i = 0; i < 4; ++i) s->p[i] = i < shapes ? p[i] : 0.0;
    s->k1 = D(0.0);
    s->k2 = D(0.0);
    s->lower_is_zero = true;
    s->upper_is_one = true;
    m->context = s;
    const DD zero = D(0.0);
    switch (law) {
        case VELTRANE_LAW_NORM: Set(m, -kInf, kInf, Fast(), Fast(), 0.0, 1.0, Normal); break;
        case VELTRANE_LAW_UNIFORM: Set(m, 0.0, 1.0, Edge(zero), Edge(zero), 0.5, 0.25, Flat); break;
        case VELTRANE_LAW_EXPON: Set(m, 0.0, kInf, Edge(zero), Fast(), 1.0, 1.0, Exponential); break;
        case VELTRANE_LAW_CHI2:
            // chi2(df) standard is gamma(df/2) of scale 2: its density in y/2.
            s->k1 = special::TwoSum(0.5 * p[0], -1.0);
            Set(m, 0.0, kInf, Edge(s->k1), Fast(), Max(p[0], 2.0), 2.0 * special::Sqrt(D(Max(p[0], 1.0))).hi, Chi2);
            break;
        case VELTRANE_LAW_GAMMA:
        case VELTRANE_LAW_TRUNCGAMMA: {
            const double a = p[0];
            const double lo = law == VELTRANE_LAW_GAMMA ? 0.0 : p[1];
            const double hi = law == VELTRANE_LAW_GAMMA ? kInf : p[2];
            s->k1 = special::TwoSum(a, -1.0);
            s->lower_is_zero = lo == 0.0;
            const EndSpec lower = lo == 0.0 ? Edge(s->k1) : Edge(zero);
            if (hi < kInf) {
                Set(m, lo, hi, lower, Edge(zero), 0.5 * lo + 0.5 * hi, 0.25 * (hi - lo), Gamma);
            } else {
                Set(m, lo, kInf, lower, Fast(), Max(lo, a) + 1.0, special::Sqrt(D(Max(a, 1.0))).hi, Gamma);
            }
            break;
        }
        case VELTRANE_LAW_BETA:
        case VELTRANE_LAW_TRUNCBETA: {
            const double lo = law == VELTRANE_LAW_BETA ? 0.0 : p[2];
            const double hi = law == VELTRANE_LAW_BETA ? 1.0 : p[3];
            s->k1 = special::TwoSum(p[0], -1.0);
            s->k2 = special::TwoSum(p[1], -1.0);
            s->lower_is_zero = lo == 0.0;
            s->upper_is_one = hi == 1.0;
            Set(m, lo, hi, Edge(lo == 0.0 ? s->k1 : zero), Edge(hi == 1.0 ? s->k2 : zero), 0.5 * lo + 0.5 * hi,
                0.25 * (hi - lo), Beta);
            break;
        }
        case VELTRANE_LAW_TRUNCNORM: {
            const double a = p[0], b = p[1];
            const EndSpec lower = a > -kInf ? Edge(zero) : Fast();
            const EndSpec upper = b < kInf ? Edge(zero) : Fast();
            double center = 0.0, width = 1.0;
            if (a > -kInf && b < kInf) {
                center = 0.5 * a + 0.5 * b;
                width = Min(1.0, 0.25 * (b - a));
            }
            if (a >= 0.0) {
                width = Min(width, 1.0 / Max(a, 1.0));
                center = b < kInf ? Min(center, a + width) : a + width;
            } else if (b <= 0.0) {
                width = Min(width, 1.0 / Max(-b, 1.0));
                center = a > -kInf ? Max(center, b - width) : b - width;
            } else if (a > -kInf && b < kInf) {
                center = Min(Max(0.0, a + width), b - width);
            }
            Set(m, a, b, lower, upper, center, width, Normal);
            break;
        }
        case VELTRANE_LAW_LOGNORM:
            s->k1 = 1.0 / special::Scale(special::TwoSquare(p[0]), 2.0);
            Set(m, 0.0, kInf, Edge(zero), Fast(), 1.0, 1.0, Lognormal);
            break;
        case VELTRANE_LAW_T: {
            const DD tau = special::TwoSum(p[0], 1.0);
            s->k1 = special::Scale(tau, 0.5);
            Set(m, -kInf, kInf, Algebraic(tau), Algebraic(tau), 0.0, 1.0, StudentT);
            break;
        }
        case VELTRANE_LAW_LOGISTIC: Set(m, -kInf, kInf, Fast(), Fast(), 0.0, 1.0, Logistic); break;
        case VELTRANE_LAW_WEIBULL_MIN:
            s->k1 = special::TwoSum(p[0], -1.0);
            Set(m, 0.0, kInf, Edge(s->k1), Fast(), 1.0, 1.0, Weibull);
            // y^(c-1) e^(-y^c): under y ~ t^2 the second factor has t^(2c),
            // smooth only for a whole 2c.
            m->lower.graded = 2.0 * p[0] != std::floor(2.0 * p[0]);
            break;
        case VELTRANE_LAW_LAPLACE:
            Set(m, -kInf, kInf, Fast(), Fast(), 0.0, 1.0, Laplace);
            m->has_kink = true;
            break;
        case VELTRANE_LAW_GUMBEL_R: Set(m, -kInf, kInf, Fast(), Fast(), 0.5, 1.0, GumbelR); break;
        case VELTRANE_LAW_GUMBEL_L: Set(m, -kInf, kInf, Fast(), Fast(), -0.5, 1.0, GumbelL); break;
        case VELTRANE_LAW_INVGAMMA: {
            const double a = p[0];
            s->k1 = special::TwoSum(a, 1.0);
            Set(m, 0.0, kInf, Edge(zero), Algebraic(s->k1), 1.0 / (a + 1.0), 1.0 / a, InvGamma);
            break;
        }
        case VELTRANE_LAW_TRUNCEXPON:
            Set(m, 0.0, p[0], Edge(zero), Edge(zero), 0.5 * p[0], 0.25 * p[0], Exponential);
            break;
        case VELTRANE_LAW_HALFNORM:
        case VELTRANE_LAW_RAYLEIGH:
        case VELTRANE_LAW_CHI: {
            const double df = law == VELTRANE_LAW_HALFNORM ? 1.0 : (law == VELTRANE_LAW_RAYLEIGH ? 2.0 : p[0]);
            s->k1 = special::TwoSum(df, -1.0);
            Set(m, 0.0, kInf, Edge(s->k1), Fast(), special::Sqrt(D(Max(df, 1.0))).hi, 1.0, Chi);
            break;
        }
        default: Set(m, -kInf, kInf, Fast(), Fast(), 0.0, 1.0, Normal); break;
    }
}

}  // namespace laws
}  // namespace veltrane
