// The discrete measure of a level.
//
// The support is cut into a core, where the integrands p_k(y)^2 f(y) of
// the coefficients carry their mass, and, at an end where f decays like a
// power, a tail beyond it.
//  - Core. Each piece is the image of a variable with equal panels:
//        both ends finite edges:  y = A + W s^2 (3 - 2s), s in [0, 1], W = B - A;
//        one finite edge e:       y = e + w sinh^2 t  (or e - w sinh^2 t), t in [0, t1];
//        no finite end:           y = C + w sinh t, t in [t0, t1], split at a kink
//                                 of f (which is then the center C).
//    At a finite edge the maps cluster panels quadratically, where
//    orthogonal polynomials crowd their zeros like Chebyshev's and where f
//    may be singular: an edge where f ~ d^gamma becomes the variable to the
//    power 2 gamma + 1 times a smooth function, and the panel there is
//    Gauss-Jacobi with that exponent; the distance d to the edge is formed
//    directly (w sinh^2 t, W s^2 (3 - 2s)), never as y - e. Away from edges
//    the sinh maps make panels grow in proportion to |y|: the zeros of the
//    polynomials of laws with exponential or heavier tails spread over a
//    range that grows with the degree (to 10^6 for weibull_min(0.5) at
//    n = 200) while they crowd near the bulk, and a uniform grid over that
//    range would need the bulk's resolution everywhere.
//  - Cuts. An infinite end where f decays faster than every power is cut
//    where y^(2n+1) f(y) has fallen 2^-130 C(2n, n)^-1 below its peak (a
//    scan in double from the law's log-density); the solver then tests the
//    cut with a probe (Stieltjes.cpp) and moves it out until the probe
//    holds. An end where f ~ |y|^-tau is cut at twice the peak of
//    y^(2n) f(y) (at least 8 widths out), beyond the oscillations of every
//    p_k, k < n.
//  - Tails. Beyond a cut E of an algebraic end, y = E + D (1 - u)/u,
//    u in (0, 1], carries y^j f(y) dy = u^(tau - j - 2) times a smooth
//    function: the first panel is Gauss-Jacobi with the exponent
//    tau - 2n - 1 of the highest degree j = 2n - 1 the solver integrates
//    (above -1 exactly while the moment of order 2n - 1 exists), and every
//    lower degree is that weight times a polynomial.
// Each piece and tail has a power of two of equal panels in its variable,
// doubled from level to level; each panel has kPanelNodes nodes. A point's
// square-root weight is
//     v = sqrt(omega h y'(t)) exp((log f(y) - log f(center) - g log tau) / 2)
// with omega the base weight, h the panel's length, tau the node in the
// Jacobi panel's own variable and g its exponent (0 elsewhere): no weight
// underflows before its square root does.
#include "LAWS/stieltjes/Discretization.h"

#include <cmath>
#include <cstdint>

#include "SPECIAL/Ln2.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace laws {

namespace {

constexpr double kAlgebraicCoreWidths = 8.0;
constexpr double kExtendStep = 0.125;  // of the sinh maps' variable: |y| x e^(1/8) or e^(1/16)

bool Finite(double a) { return std::isfinite(a); }

int PowerOfTwoAtLeast(int a) {
    int p = 1;
    while (p < a) p *= 2;
    return p;
}

bool LogF(const Measure& m, DD y, DD to_lo, DD to_hi, DD* log_f) {
    Point p{y, to_lo, to_hi};
    return m.log_density(p, m.context, log_f);
}

DD DistanceFromLo(const Measure& m, DD y) { return Finite(m.lo) ? y - m.lo : y; }
DD DistanceToHi(const Measure& m, DD y) { return Finite(m.hi) ? m.hi - y : -y; }

// asinh x in double, from the library's log (an end of a map's range: any
// nearby double will do, the map is evaluated from it).
double Asinh(double x) {
    const double a = x < 0.0 ? -x : x;
    const double r = a > 0x1p26 ? special::log(a) + 0x1.62e42fefa39efp-1 : special::log(a + std::sqrt(a * a + 1.0));
    return x < 0.0 ? -r : r;
}

// sinh t and cosh t in double-double from E = e^|t| - 1:
// sinh |t| = E (E + 2) / (2 (E + 1)), cosh t = (E + 1)/2 + 1/(2 (E + 1)),
// with no cancellation at small t. |t| <= 700.
void SinhCosh(DD t, DD* sh, DD* ch) {
    const bool negative = t.hi < 0.0;
    const DD a = negative ? -t : t;
    const DD e = special::expm1_dd(a);
    const DD e1 = e + 1.0;
    const DD s = special::Scale((e * (e + 2.0)) / e1, 0.5);
    *ch = special::Scale(e1 + 1.0 / e1, 0.5);
    *sh = negative ? -s : s;
}

// The scan of an infinite end (upper or lower) from the center outward:
// y = center +- width 2^(j/4) and h(y) = degree log(1 + |y - center|/width)
// + log f(y). fast: the first y beyond the peak of h where h has fallen
// by drop; otherwise twice the distance of the peak (at least 8 widths).
double Cut(const Measure& m, int degree, bool upper, bool fast) {
    const double sign = upper ? 1.0 : -1.0;
    // log(2^130 C(2n, n)) <= 90.2 + 2n log 2, degree = 2n + 1.
    const double drop = 90.2 + 0.6932 * (degree - 1);
    double peak = -special::kInf;
    double peak_d = m.width;
    double d = m.width;
    const double step = 0x1.306fe0a31b715p+0;  // 2^(1/4)
    for (int j = 0; j < 800; ++j, d = d * step) {
        const double yd = m.center + sign * d;
        const DD y = D(yd);
        DD lf;
        if (!LogF(m, y, DistanceFromLo(m, y), DistanceToHi(m, y), &lf) || !(lf.hi > -special::kInf)) break;
        const double h = degree * special::log1p(d / m.width) + lf.hi;
        if (h > peak) {
            peak = h;
            peak_d = d;
        }
        if (fast && h < peak - drop && d > 2.0 * m.width) return yd;
        if (!fast && h < peak - 200.0) break;
    }
    if (fast) return m.center + sign * d;
    const double out = peak_d * 2.0 > kAlgebraicCoreWidths * m.width ? peak_d * 2.0 : kAlgebraicCoreWidths * m.width;
    return m.center + sign * out;
}

// v 2^shift for a point of base weight times jacobian scale_w (positive),
// density log_f, Jacobi node t and exponent g (where jacobi). A weight far
// below the double range keeps its value as v 2^shift with v near 2^-430:
// p_k v grows back into range at the far points where it matters.
bool SquareRootWeight(DD scale_w, DD log_f, double log_f_center, bool jacobi, DD g, DD t, DD* v,
                      std::int32_t* shift) {
    *shift = 0;
    if (!(log_f.hi > -special::kInf)) {
        *v = D(0.0);
        return true;
    }
    DD e = log_f - log_f_center;
    if (jacobi) e = e - g * special::log_dd(t);
    e = e * 0.5;
    if (!(e.hi < 700.0)) return false;
    if (e.hi < -300.0) {
        if (e.hi < -kMaxShift * 0.69314718055994530942) {
            *v = D(0.0);
            return true;
        }
        // e + k ln 2 with k ln 2 from the three words of ln 2 (exact products).
        const double k = std::floor((-e.hi - 300.0) * 1.4426950408889634074);
        e = (e + special::TwoProd(k, special::kLn2Hi)) + special::TwoProd(k, special::kLn2Mid);
        *shift = static_cast<std::int32_t>(k);
    }
    *v = special::Sqrt(scale_w) * special::exp_dd(e);
    return true;
}

// A point of a piece: y, its distances to the support's finite ends, and
// dy/d(variable).
struct MapPoint {
    DD y, to_lo, to_hi, dy;
};

// The end of a piece at its variable's end (upper: t1, else t0), and the
// distance D of the tail map there.
void PieceEnd(const Measure& m, const Layout& layout, const Piece& pc, bool upper, DD* e, DD* d) {
    const double w = layout.map_width;
    DD sh, ch;
    // A kSinhSquare piece has its edge at t = 0 and its cut at t1, whichever
    // end of the support the edge is.
    SinhCosh(D(upper || pc.map == PieceMap::kSinhSquare ? pc.t1 : pc.t0), &sh, &ch);
    if (pc.map == PieceMap::kSinh) {
        const DD off = sh * w;
        *e = off + m.center;
        *d = upper ? off : -off;
    } else {
        const DD off = (sh * sh) * w;
        *e = pc.upper_edge ? m.hi - off : off + m.lo;
        *d = off;
    }
}

// The panel at a graded edge is cut into kGradedPanels panels of lengths
// 2^-(kGradedPanels-1), 2^-(kGradedPanels-1), 2^-(kGradedPanels-2), ... 1/2
// of it from the edge, the innermost Gauss-Jacobi, the others
// Gauss-Legendre: a density with a second, weaker singularity at the edge
// (weibull_min's e^(-y^c) is 1 - y^c + ..., which the Jacobi factor does
// not remove when 2c is not a whole number) converges geometrically on
// such panels, each the same problem at its own scale, and the innermost
// holds a share of the mass far below the double-double unit.
constexpr int kGradedPanels = 40;

// One core piece with P panels.
bool FillPiece(const Measure& m, const Layout& layout, const Piece& pc, int panels, DD* y, DD* v,
               std::int32_t* shift, std::size_t* at) {
    const BaseRules& r = layout.rules;
    const double inv_p = 1.0 / panels;  // a power of two: exact
    const double w = layout.map_width;
    const DD span = special::TwoSum(pc.t1, -pc.t0);
    const DD width = special::TwoSum(m.hi, -m.lo);  // kCubic only (both finite)
    for (int j = 0; j < panels; ++j) {
        bool edge_lo = false, edge_hi = false;
        if (pc.map == PieceMap::kCubic) {
            edge_lo = j == 0 && r.lower_jacobi;
            edge_hi = j == panels - 1 && r.upper_jacobi;
        } else if (pc.map == PieceMap::kSinhSquare && j == 0) {
            edge_lo = !pc.upper_edge && r.lower_jacobi;
            edge_hi = pc.upper_edge && r.upper_jacobi;
        }
        // In the variable u of the piece ([0, 1] for kCubic, t for the sinh
        // maps over span), the panel is [j, j + 1]/P; an edge panel of a
        // kSinhSquare piece is at u = 0 (the edge) whichever end it is.
        const bool from_right = pc.map == PieceMap::kCubic && edge_hi;
        const bool graded = (edge_lo && m.lower.graded) || (edge_hi && m.upper.graded);
        const int subpanels = graded ? kGradedPanels : 1;
        for (int sp = 0; sp < subpanels; ++sp) {
            // The sub-panel [offset, offset + length] of the panel, measured
            // from its edge (or its left end); the innermost is Jacobi.
            double offset = 0.0, length = 1.0;
            if (graded && sp > 0) {
                offset = std::ldexp(1.0, sp - kGradedPanels);
                length = offset;
            } else if (graded) {
                length = std::ldexp(1.0, 1 - kGradedPanels);
            }
            const bool jac = (edge_lo || edge_hi) && sp == 0;
            const DD* bt = jac ? (edge_lo ? r.lower_t : r.upper_t) : r.legendre_t;
            const DD* bw = jac ? (edge_lo ? r.lower_w : r.upper_w) : r.legendre_w;
            const DD g = edge_lo ? r.lower_g : r.upper_g;
            for (int i = 0; i < kPanelNodes; ++i) {
                const DD e = bt[i] * length + offset;  // from the panel's edge (or left end)
                MapPoint q;
                if (pc.map == PieceMap::kCubic) {
                    // s from the piece's left, sb from its right.
                    const DD t = from_right ? 1.0 - e : e;
                    const DD tb = from_right ? e : 1.0 - e;
                    const DD s = special::Scale(t + static_cast<double>(j), inv_p);
                    const DD sb = special::Scale(tb + static_cast<double>(panels - 1 - j), inv_p);
                    const DD phi = (s * s) * (1.0 + sb * 2.0);
                    const DD phib = (sb * sb) * (1.0 + s * 2.0);
                    q.to_lo = width * phi;
                    q.to_hi = width * phib;
                    q.y = phi.hi <= 0.5 ? q.to_lo + m.lo : m.hi - q.to_hi;
                    q.dy = width * ((s * sb) * 6.0);
                } else {
                    const DD t = (span * special::Scale(e + static_cast<double>(j), inv_p)) + pc.t0;
                    DD sh, ch;
                    SinhCosh(t, &sh, &ch);
                    if (pc.map == PieceMap::kSinh) {
                        q.y = sh * w + m.center;
                        q.to_lo = DistanceFromLo(m, q.y);
                        q.to_hi = DistanceToHi(m, q.y);
                        q.dy = ch * w;
                    } else {
                        const DD d = (sh * sh) * w;
                        q.dy = (sh * ch) * (2.0 * w);
                        if (pc.upper_edge) {
                            q.y = m.hi - d;
                            q.to_hi = d;
                            q.to_lo = DistanceFromLo(m, q.y);
                        } else {
                            q.y = d + m.lo;
                            q.to_lo = d;
                            q.to_hi = DistanceToHi(m, q.y);
                        }
                    }
                    q.dy = q.dy * span;
                }
                DD lf;
                if (!LogF(m, q.y, q.to_lo, q.to_hi, &lf)) return false;
                const DD scale_w = (bw[i] * (length * inv_p)) * q.dy;
                if (!SquareRootWeight(scale_w, lf, layout.log_f_center, jac, g, bt[i], v + *at, shift + *at)) {
                    return false;
                }
                y[*at] = q.y;
                ++*at;
            }
        }
    }
    return true;
}

// The piece holding the support's upper (lower) end of the core.
const Piece& EndPiece(const Layout& layout, bool upper) {
    return upper ? layout.piece[layout.pieces - 1] : layout.piece[0];
}

// The algebraic tail beyond the core's upper end (or below its lower end).
bool FillTail(const Measure& m, const Layout& layout, bool upper, int panels, DD* y, DD* v, std::int32_t* shift,
              std::size_t* at) {
    const BaseRules& r = layout.rules;
    const Piece& pc = EndPiece(layout, upper);
    DD e, dist;
    PieceEnd(m, layout, pc, upper, &e, &dist);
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
            const DD off = (dist * (1.0 - u)) / u;
            const DD yy = upper ? e + off : e - off;
            DD lf;
            if (!LogF(m, yy, DistanceFromLo(m, yy), DistanceToHi(m, yy), &lf)) return false;
            const DD scale_w = (bw[i] * inv_p) * (dist / (u * u));
            if (!SquareRootWeight(scale_w, lf, layout.log_f_center, jac, g, bt[i], v + *at, shift + *at)) return false;
            y[*at] = yy;
            ++*at;
        }
    }
    return true;
}

bool Probe(const Measure& m, const Layout& layout, bool upper, DD* y, DD* v, std::int32_t* sh) {
    DD e, dist;
    PieceEnd(m, layout, EndPiece(layout, upper), upper, &e, &dist);
    DD lf;
    if (!LogF(m, e, DistanceFromLo(m, e), DistanceToHi(m, e), &lf)) return false;
    *y = e;
    return SquareRootWeight(dist, lf, layout.log_f_center, false, D(0.0), D(1.0), v, sh);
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
    layout->map_width = m.width;
    const int degree = 2 * n + 1;
    const bool lo_edge = m.lower.kind == End::kEdge;
    const bool hi_edge = m.upper.kind == End::kEdge;
    const double w = m.width;
    layout->pieces = 1;
    Piece& p0 = layout->piece[0];
    p0.upper_edge = false;
    p0.t0 = 0.0;
    p0.t1 = 1.0;
    if (lo_edge && hi_edge) {
        p0.map = PieceMap::kCubic;
    } else if (lo_edge || hi_edge) {
        p0.map = PieceMap::kSinhSquare;
        p0.upper_edge = hi_edge;
        const EndSpec& far = hi_edge ? m.lower : m.upper;
        const double cut = Cut(m, degree, !hi_edge, far.kind == End::kFast);
        const double dist = hi_edge ? m.hi - cut : cut - m.lo;
        p0.t1 = Asinh(std::sqrt(dist / w));
    } else {
        p0.map = PieceMap::kSinh;
        const double lo_cut = Cut(m, degree, false, m.lower.kind == End::kFast);
        const double hi_cut = Cut(m, degree, true, m.upper.kind == End::kFast);
        p0.t0 = Asinh((lo_cut - m.center) / w);
        p0.t1 = Asinh((hi_cut - m.center) / w);
        if (m.has_kink) {
            layout->pieces = 2;
            layout->piece[1] = p0;
            layout->piece[0].t1 = 0.0;
            layout->piece[1].t0 = 0.0;
        }
    }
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

void Extend(const Measure&, bool upper, Layout* layout) {
    if (upper) {
        layout->piece[layout->pieces - 1].t1 += kExtendStep;
    } else if (layout->piece[0].map == PieceMap::kSinh) {
        layout->piece[0].t0 -= kExtendStep;
    } else {
        layout->piece[0].t1 += kExtendStep;  // the edge is the upper end: the cut is at t1
    }
}

std::size_t PointCount(const Measure& m, const Layout& layout, int level) {
    const std::size_t scale = std::size_t(1) << level;
    std::size_t panels = static_cast<std::size_t>(layout.pieces) * static_cast<std::size_t>(layout.core_panels);
    const int tails = (m.lower.kind == End::kAlgebraic ? 1 : 0) + (m.upper.kind == End::kAlgebraic ? 1 : 0);
    panels += static_cast<std::size_t>(tails) * static_cast<std::size_t>(layout.tail_panels);
    std::size_t graded = 0;
    if (m.lower.kind == End::kEdge && m.lower.graded && layout.rules.lower_jacobi) graded += kGradedPanels - 1;
    if (m.upper.kind == End::kEdge && m.upper.graded && layout.rules.upper_jacobi) graded += kGradedPanels - 1;
    return (panels * scale + graded) * kPanelNodes;
}

bool FillLevel(const Measure& m, const Layout& layout, int level, DD* y, DD* v, std::int32_t* sh) {
    const int core = layout.core_panels << level;
    const int tail = layout.tail_panels << level;
    std::size_t at = 0;
    if (m.lower.kind == End::kAlgebraic && !FillTail(m, layout, false, tail, y, v, sh, &at)) return false;
    for (int k = 0; k < layout.pieces; ++k) {
        if (!FillPiece(m, layout, layout.piece[k], core, y, v, sh, &at)) return false;
    }
    if (m.upper.kind == End::kAlgebraic && !FillTail(m, layout, true, tail, y, v, sh, &at)) return false;
    if (m.lower.kind == End::kFast) {
        if (!Probe(m, layout, false, y + at, v + at, sh + at)) return false;
        ++at;
    }
    if (m.upper.kind == End::kFast && !Probe(m, layout, true, y + at, v + at, sh + at)) return false;
    return true;
}

}  // namespace laws
}  // namespace veltrane
