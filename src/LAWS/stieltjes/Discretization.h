// The discrete measure of a level: composite panel rules over the support
// (see Discretization.cpp for the maps and panels), as points y_i and the
// square roots of their weights, v_i = sqrt(lambda_i), both in
// double-double and both in caller storage.
#ifndef VELTRANE_LAWS_STIELTJES_DISCRETIZATION_H
#define VELTRANE_LAWS_STIELTJES_DISCRETIZATION_H

#include <cstddef>
#include <cstdint>

#include "LAWS/stieltjes/Measure.h"
#include "LAWS/stieltjes/PanelRule.h"

namespace veltrane {
namespace laws {

// The nodes of every Gauss-Legendre panel.
constexpr int kPanelNodes = 20;

// The base rules a discretization uses: Gauss-Legendre, and the Gauss-Jacobi
// rules of the singular ends (the law's edges and algebraic tails).
struct BaseRules {
    DD legendre_t[kPanelNodes], legendre_w[kPanelNodes];
    DD lower_t[kPanelNodes], lower_w[kPanelNodes];  // at the lower end
    DD upper_t[kPanelNodes], upper_w[kPanelNodes];  // at the upper end
    DD lower_g, upper_g;                            // their exponents
    bool lower_jacobi, upper_jacobi;
};

// How a core piece is parametrised (Discretization.cpp).
enum class PieceMap {
    kCubic,       // both ends finite edges: y = A + W s^2 (3 - 2s), s in [0, 1]
    kSinh,        // no edge: y = C + w sinh t, t in [t0, t1]
    kSinhSquare,  // a finite edge e: y = e +- w sinh^2 t, t in [0, t1]
};

struct Piece {
    PieceMap map;
    bool upper_edge;  // kSinhSquare: the edge is the support's upper end
    double t0, t1;    // the variable's range (kCubic: 0, 1)
};

// The layout of the support for a count n: the core's pieces (their cut
// where an end is infinite: kFast where the integrand of degree 2n has
// fallen far below its peak, kAlgebraic twice beyond that peak, with a
// tail map beyond), the panel counts at level 0, and the base rules. The
// cuts move out by Extend when the tail test asks for more.
struct Layout {
    int pieces;
    Piece piece[2];
    int core_panels;          // per piece, at level 0
    int tail_panels;          // per algebraic tail, at level 0
    double log_f_center;      // log f at the center: the weights' scale
    double map_width;         // w of the sinh maps
    BaseRules rules;
};

// The layout for n coefficients; false if the density fails at the center
// or vanishes there.
bool MakeLayout(const Measure& m, int n, Layout* layout);

// Moves the cut of a fast-decaying infinite end (lower or upper) out by a
// quarter of its distance from the center.
void Extend(const Measure& m, bool upper, Layout* layout);

// The number of points at a level (every panel count times 2^level).
std::size_t PointCount(const Measure& m, const Layout& layout, int level);

// The largest shift of a square-root weight (below, the weight is 0).
constexpr double kMaxShift = 100000.0;

// The points and square-root weights of a level into y[0 .. count-1] and
// v[0 .. count-1], each weight sqrt(lambda_i) = v_i 2^-shift_i (shift_i >= 0,
// v_i within the double range), followed by the probes of the fast-decaying ends
// (their weights f(Y) |Y - center|, never part of the measure).
// Returns false if the density fails at a point (the status of the call).
bool FillLevel(const Measure& m, const Layout& layout, int level, DD* y, DD* v, std::int32_t* shift);

// The number of probes (fast-decaying infinite ends).
int ProbeCount(const Measure& m);

}  // namespace laws
}  // namespace veltrane

#endif
