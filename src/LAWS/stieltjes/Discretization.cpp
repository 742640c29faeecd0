// The discrete measure of a level.
//
// The support is cut into a core, where the integrands p_k(y)^2 f(y) of
// the coefficients carry their mass, and, at an end where f decays like a
// power, a tail beyond it:
//  - Core: [A, B], split at a kink of f if it has one; each piece is the
//    image of s in [0, 1] under a map that clusters panels quadratically
//    at a finite end of the support, where orthogonal polynomials crowd
//    their zeros like Chebyshev's and where f may be singular:
//        no finite end:       y = A + W s
//        finite lower end A:  y = A + W s^2
//        finite upper end B:  y = B - W (1 - s)^2
//        both:                y = A + W s^2 (3 - 2s)
//    with W = B - A. Under these maps an end where f ~ d^gamma becomes
//    s^(2 gamma + 1) times a smooth function, and the panel at that end is
//    Gauss-Jacobi with that exponent; both d and 1 - s are carried without
//    cancellation (the density sees d, not y - lo rounded).
//  - An infinite end where f decays faster than every power is cut where
//    y^(2n+1) f(y) has fallen 2^-130 C(2n, n)^-1 below its peak (a
//    scan in double, from the law's log-density); the coefficients' solver
//    then tests the cut with a probe (Stieltjes.cpp) and moves it out until
//    the probe holds.
//  - An infinite end where f ~ |y|^-tau: the core ends 8 widths out, and
//    the tail y = C + D/u, u in (0, 1], carries y^j f(y) dy = u^(tau - j - 2)
//    times a smooth function: its first panel is Gauss-Jacobi with the
//    exponent tau - 2n - 1 of the highest degree j = 2n - 1 the solver
//    integrates (above -1 exactly while the moment of order 2n - 1 exists),
//    and every lower degree is that weight times a polynomial.
// Each piece and tail has a power of two of equal panels in its variable,
// doubled from level to level; each panel has kPanelNodes nodes. A point's
// square-root weight is
//     v = sqrt(omega h y'(s)) exp((log f(y) - log f(center) - g log t) / 2)
// with omega the base weight, h the panel's length, t the node in the
// Jacobi panel's own variable and g its exponent (0 elsewhere): no weight
// underflows before its square root does.
#include "LAWS/stieltjes/Discretization.h"

#include <cmath>

#include "SPECIAL/Special.h"

namespace veltrane {
namespace laws {

namespace {

constexpr double kAlgebraicCoreWidths = 8.0;

bool Finite(double a) { return std::isfinite(a); }

int PowerOfTwoAtLeast(int a) {
    int p = 1;
    while (p < a) p *= 2;
    return p;
}

// The density at y with both distances to the ends; false on failure.
bool LogF(const Measure& m, DD y, DD to_lo, DD to_hi, DD* log_f) {
    Point p{y, to_lo, to_hi};
    return m.log_density(p, m.context, log_f);
}

DD DistanceFromLo(const Measure& m, DD y) { return Finite(m.lo) ? y - m.lo : y; }
DD DistanceToHi(const Measure& m, DD y) { return Finite(m.hi) ? m.hi - y : -y; }

// The cut of a fast-decaying end: the first y = center +- width 2^(j/4)
// beyond the peak of (2n + 1) log(1 + |y - center|/width) + log f(y) where
// that has fallen by drop below the peak.
double FastCut(const Measure& m, int n, bool upper) {
    const double sign = upper ? 1.0 : -1.0;
    // log(2^130 C(2n, n)) <= 90.2 + 2n log 2.
    const double drop = 90.2 + 1.3863 * n;
    double peak = -special::kInf;
    double d = m.width;
    const double step = 0x1.306fe0a31b715p+0;  // 2^(1/4)
    for (int j = 0; j < 800; ++j, d = d * step) {
        const double yd = m.center + sign * d;
        const DD y = D(yd);
        DD lf;
        if (!LogF(m, y, DistanceFromLo(m, y), DistanceToHi(m, y), &lf)) return yd;
        if (!(lf.hi > -special::kInf)) return yd;
        const double h = (2.0 * n + 1.0) * special::log1p(d / m.width) + lf.hi;
        if (h > peak) peak = h;
        if (h < peak - drop && d > 2.0 * m.width) return yd;
    }
    return m.center + sign * d;
}

// v for a point of base weight omega times jacobian (both DD, positive),
// density log_f, Jacobi node t and exponent g (g applies when jacobi).
bool SquareRootWeight(DD scale_w, DD log_f, double log_f_center, bool jacobi, DD g, DD t, DD* v) {
    if (!(log_f.hi > -special::kInf)) {
        *v = D(0.0);
        return true;
    }
    DD e = log_f - log_f_center;
    if (jacobi) e = e - g * special::log_dd(t);
    e = e * 0.5;
    if (e.hi < -650.0) {
        *v = D(0.0);
        return true;
    }
    if (!(e.hi < 700.0)) return false;
    *v = special::Sqrt(scale_w) * special::exp_dd(e);
    return true;
}

enum class Map { kLinear, kLower, kUpper, kBoth };

// One core piece [A, B] with P panels.
bool FillPiece(const Measure& m, const Layout& layout, double a, double b, int panels, DD* y, DD* v,
               std::size_t* at) {
    const bool at_lo = Finite(m.lo) && a == m.lo;
    const bool at_hi = Finite(m.hi) && b == m.hi;
    const Map map = at_lo ? (at_hi ? Map::kBoth : Map::kLower) : (at_hi ? Map::kUpper : Map::kLinear);
    const BaseRules& r = layout.rules;
    const DD w = special::TwoSum(b, -a);
    const double inv_p = 1.0 / panels;  // a power of two: exact
    const DD a_from_lo = Finite(m.lo) ? special::TwoSum(a, -m.lo) : D(0.0);
    const DD b_to_hi = Finite(m.hi) ? special::TwoSum(m.hi, -b) : D(0.0);
    for (int j = 0; j < panels; ++j) {
        const bool jac_lo = at_lo && j == 0 && r.lower_jacobi;
        const bool jac_hi = at_hi && j == panels - 1 && r.upper_jacobi;
        const DD* bt = jac_lo ? r.lower_t : (jac_hi ? r.upper_t : r.legendre_t);
        const DD* bw = jac_lo ? r.lower_w : (jac_hi ? r.upper_w : r.legendre_w);
        for (int i = 0; i < kPanelNodes; ++i) {
            // t from the panel's left, tb from its right; a Jacobi panel at
            // the upper end has its node measured from the right.
            const DD t = jac_hi ? 1.0 - bt[i] : bt[i];
            const DD tb = jac_hi ? bt[i] : 1.0 - bt[i];
            const DD s = special::Scale(t + static_cast<double>(j), inv_p);
            const DD sb = special::Scale(tb + static_cast<double>(panels - 1 - j), inv_p);
            DD phi, phib, dphi;
            switch (map) {
                case Map::kLinear: phi = s; phib = sb; dphi = D(1.0); break;
                case Map::kLower: phi = s * s; phib = sb * (1.0 + s); dphi = s * 2.0; break;
                case Map::kUpper: phi = s * (1.0 + sb); phib = sb * sb; dphi = sb * 2.0; break;
                case Map::kBoth:
                    phi = (s * s) * (1.0 + sb * 2.0);
                    phib = (sb * sb) * (1.0 + s * 2.0);
                    dphi = (s * sb) * 6.0;
                    break;
            }
            const DD off_lo = w * phi;
            const DD off_hi = w * phib;
            const DD yy = phi.hi <= 0.5 ? off_lo + a : b - off_hi;
            const DD to_lo = Finite(m.lo) ? a_from_lo + off_lo : yy;
            const DD to_hi = Finite(m.hi) ? b_to_hi + off_hi : -yy;
            DD lf;
            if (!LogF(m, yy, to_lo, to_hi, &lf)) return false;
            const DD scale_w = (bw[i] * inv_p) * (w * dphi);
            const bool jac = jac_lo || jac_hi;
            const DD g = jac_lo ? r.lower_g : r.upper_g;
            DD vv;
            if (!SquareRootWeight(scale_w, lf, layout.log_f_center, jac, g, bt[i], &vv)) return false;
            y[*at] = yy;
            v[*at] = vv;
            ++*at;
        }
    }
    return true;
}

// The algebraic tail beyond cut (upper) or below it: y = center +- D/u.
bool FillTail(const Measure& m, const Layout& layout, bool upper, int panels, DD* y, DD* v, std::size_t* at) {
    const BaseRules& r = layout.rules;
    const double cut = upper ? layout.core_hi : layout.core_lo;
    const DD dist = upper ? special::TwoSum(cut, -m.center) : special::TwoSum(m.center, -cut);
    const double inv_p = 1.0 / panels;
    const DD g = upper ? r.upper_g : r.lower_g;
    const DD* jt = upper ? r.upper_t : r.lower_t;
    const DD* jw = upper ? r.upper_w : r.lower_w;
    for (int j = 0; j < panels; ++j) {
        const bool jac = j == 0;
        const DD* bt = jac ? jt : r.legendre_t;
        const DD* bw = jac ? jw : r.legendre_w;
        for (int i = 0; i < kPanelNodes; ++i) {
            const DD u = special::Scale(bt[i] + static_cast<double>(j), inv_p);
            const DD off = dist / u;
            const DD yy = upper ? off + m.center : m.center - off;
            DD lf;
            if (!LogF(m, yy, DistanceFromLo(m, yy), DistanceToHi(m, yy), &lf)) return false;
            const DD scale_w = (bw[i] * inv_p) * (off / u);
            DD vv;
            if (!SquareRootWeight(scale_w, lf, layout.log_f_center, jac, g, bt[i], &vv)) return false;
            y[*at] = yy;
            v[*at] = vv;
            ++*at;
        }
    }
    return true;
}

bool Probe(const Measure& m, const Layout& layout, bool upper, DD* y, DD* v) {
    const double cut = upper ? layout.core_hi : layout.core_lo;
    const DD yy = D(cut);
    DD lf;
    if (!LogF(m, yy, DistanceFromLo(m, yy), DistanceToHi(m, yy), &lf)) return false;
    const DD dist = upper ? special::TwoSum(cut, -m.center) : special::TwoSum(m.center, -cut);
    *y = yy;
    return SquareRootWeight(dist, lf, layout.log_f_center, false, D(0.0), D(1.0), v);
}

}  // namespace

int ProbeCount(const Measure& m) {
    return (m.lower.kind == End::kFast ? 1 : 0) + (m.upper.kind == End::kFast ? 1 : 0);
}

bool MakeLayout(const Measure& m, int n, Layout* layout) {
    const DD c = D(m.center);
    DD lf;
    if (!LogF(m, c, DistanceFromLo(m, c), DistanceToHi(m, c), &lf)) return false;
    if (!(lf.hi > -special::kInf) || !Finite(lf.hi)) return false;
    layout->log_f_center = lf.hi;
    switch (m.lower.kind) {
        case End::kEdge: layout->core_lo = m.lo; break;
        case End::kFast: layout->core_lo = FastCut(m, n, false); break;
        case End::kAlgebraic: layout->core_lo = m.center - kAlgebraicCoreWidths * m.width; break;
    }
    switch (m.upper.kind) {
        case End::kEdge: layout->core_hi = m.hi; break;
        case End::kFast: layout->core_hi = FastCut(m, n, true); break;
        case End::kAlgebraic: layout->core_hi = m.center + kAlgebraicCoreWidths * m.width; break;
    }
    layout->pieces = (m.has_kink && m.kink > layout->core_lo && m.kink < layout->core_hi) ? 2 : 1;
    layout->core_panels = PowerOfTwoAtLeast((n + 9) / 10 > 2 ? (n + 9) / 10 : 2);
    layout->tail_panels = 2;
    BaseRules& r = layout->rules;
    PanelRule(kPanelNodes, D(0.0), r.legendre_t, r.legendre_w);
    const EndSpec* ends[2] = {&m.lower, &m.upper};
    for (int e = 0; e < 2; ++e) {
        const EndSpec& end = *ends[e];
        bool jacobi = false;
        DD g = D(0.0);
        if (end.kind == End::kEdge && !(end.exponent.hi == 0.0 && end.exponent.lo == 0.0)) {
            jacobi = true;
            g = end.exponent * 2.0 + 1.0;
        } else if (end.kind == End::kAlgebraic) {
            jacobi = true;
            g = end.exponent - (2.0 * n + 1.0);
        }
        if (jacobi) PanelRule(kPanelNodes, g, e == 0 ? r.lower_t : r.upper_t, e == 0 ? r.lower_w : r.upper_w);
        (e == 0 ? r.lower_g : r.upper_g) = g;
        (e == 0 ? r.lower_jacobi : r.upper_jacobi) = jacobi;
    }
    return true;
}

void Extend(const Measure& m, bool upper, Layout* layout) {
    if (upper) {
        layout->core_hi = layout->core_hi + 0.25 * (layout->core_hi - m.center);
    } else {
        layout->core_lo = layout->core_lo - 0.25 * (m.center - layout->core_lo);
    }
}

std::size_t PointCount(const Measure& m, const Layout& layout, int level) {
    const std::size_t scale = std::size_t(1) << level;
    std::size_t panels = static_cast<std::size_t>(layout.pieces) * static_cast<std::size_t>(layout.core_panels);
    const int tails = (m.lower.kind == End::kAlgebraic ? 1 : 0) + (m.upper.kind == End::kAlgebraic ? 1 : 0);
    panels += static_cast<std::size_t>(tails) * static_cast<std::size_t>(layout.tail_panels);
    return panels * scale * kPanelNodes;
}

bool FillLevel(const Measure& m, const Layout& layout, int level, DD* y, DD* v) {
    const int core = layout.core_panels << level;
    const int tail = layout.tail_panels << level;
    std::size_t at = 0;
    if (m.lower.kind == End::kAlgebraic && !FillTail(m, layout, false, tail, y, v, &at)) return false;
    if (layout.pieces == 2) {
        if (!FillPiece(m, layout, layout.core_lo, m.kink, core, y, v, &at)) return false;
        if (!FillPiece(m, layout, m.kink, layout.core_hi, core, y, v, &at)) return false;
    } else if (!FillPiece(m, layout, layout.core_lo, layout.core_hi, core, y, v, &at)) {
        return false;
    }
    if (m.upper.kind == End::kAlgebraic && !FillTail(m, layout, true, tail, y, v, &at)) return false;
    if (m.lower.kind == End::kFast && !Probe(m, layout, false, y + at, v + at)) return false;
    if (m.lower.kind == End::kFast) ++at;
    if (m.upper.kind == End::kFast && !Probe(m, layout, true, y + at, v + at)) return false;
    return true;
}

}  // namespace laws
}  // namespace veltrane
