// The master solver, plain: every evaluation in turn, in the order the
// method is written. GaussMasterPlain's results are the solver's results;
// GaussMaster itself dispatches to the scheduled solver (FastSolver.cpp),
// which reproduces them bit for bit.
//
// Each node is a root of the degree-n polynomial p_n of QQp. The solver
// finds all n of them in three phases, driven by the sign-change count m(z),
// the number of roots below z:
//
//   1. Doubling search. z = 2, 4, 8, ... until m(z) >= n. Root j takes as
//      its bound B_j the first power of two with more than j roots below it,
//      and as its count C_j the count there.
//   2. Isolation. For each i, while C_i > i+1, bisect between the previous
//      bound and B_i; a midpoint with m <= i raises the lower end, any other
//      becomes the bound of roots i .. m-1. Afterwards (B_(i-1), B_i] holds
//      root i alone (B_(-1) = 0).
//   3. Refinement. Newton from the midpoint of the isolating interval, each
//      candidate accepted only inside the current interval [lo, hi], and
//      bisection by the count where a candidate is missing or rejected. The
//      loop ends after the first accepted step whose measure s falls below
//      1e-12 of the new point.
//
// While the solve runs, x[i] holds B_i and w[i] holds C_i (as an exact
// double); the final node and weight replace them.
//
// Newton steps. Laguerre mode: q = dp/dz and z' = z + p/(-q). Jacobi mode:
// q = (1-t) dp/dt, so Newton's step in t = z/(1+z) is t' = t + (1-t) d with
// d = p/(-q), which in z reads z' = (d + z)/(1 - d); its first-order length
// in z is s = (1+z) d.
//
// Ending the refinement. Followed literally, the loop can cycle: a Newton
// sequence from the midpoint runs toward a neighbouring root, steps outside
// the interval, the rejection moves one end to the last point reached, and
// from the new midpoint the same points repeat. The loop therefore switches
// to narrowing, where every evaluated point first moves lo or hi by its count
// (m > i: hi = z, else lo = z), as soon as a missing or rejected candidate
// leaves both ends where they were (the literal loop has begun to repeat
// exactly) or once the node has had kNarrowAfter evaluations. In either mode
// a midpoint equal to lo or hi (the interval can no longer be halved) ends
// the refinement there, with that midpoint as the node. Wherever the literal
// loop ends, none of this changes a bit. As a last resort, beyond
// kBisectAfter evaluations candidates are ignored, so that pure bisection
// ends every refinement within a few thousand evaluations whatever the
// rounding does.
//
// Weights. w_i = f / ((q*q) z) with q the derivative quantity at the node and
// f the normalisation constant:
//   Laguerre: f = C(n+a, n) = prod_(k=2..n) ((k+a)/k) * (a+1)
//   Jacobi:   f = (a+1)(b+1) prod_(k=2..n) ((k+a)(k+b) / (k (k+a+b)))
// f and q carry a power-of-two scale of their own where the plain values
// would overflow; the weight is then formed from normalised mantissas and
// the scales combined once at the end, so that it is 0 or subnormal only
// where its true value is.
#include "GAUSSCORE/definition/GaussMasterPlain.h"

#include <cfloat>
#include <cmath>

#define VELTRANE_LANES_TARGET
#include "GAUSSCORE/definition/Admissible.h"
#include "GAUSSCORE/definition/NewtonStep.h"
#include "GAUSSCORE/definition/Normalisation.h"
#include "GAUSSCORE/definition/QQp.h"
#include "GAUSSCORE/definition/SolveSteps.h"
#include "GAUSSCORE/definition/SolverContext.h"

namespace veltrane {
namespace {

using namespace steps;  // the midpoint, normalisation, weight and admissible exponents

// Refines root i inside (lo, hi] from the midpoint; returns the node.
double Refine(const SolverContext& ctx, std::int32_t i, double lo, double hi) {
    const Mode mode = ModeOf(ctx);
    double z = Midpoint(lo, hi);
    if (z == lo || z == hi) return z;
    bool narrowing = false;
    for (int evaluations = 1;; ++evaluations) {
        double p, q;
        std::int32_t scale;
        const std::int32_t m = QQp(ctx, z, &p, &q, &scale);
        if (evaluations > kNarrowAfter) narrowing = true;
        if (narrowing) {
            if (m > i) hi = z; else lo = z;
        }

        bool have = false;
        double candidate = 0.0;
        double step = 0.0;
        if (q != 0.0 && !std::isnan(q) && evaluations <= kBisectAfter) {
            double d;
            NewtonQuantities<ScalarRegister>(mode, p, q, z, z + 1.0, &d, &candidate, &step);
            have = mode == Mode::kLaguerre || (d != 1.0 && !std::isnan(d));
        }
        if (have && lo <= candidate && candidate <= hi) {  // a NaN candidate fails both
            z = candidate;
            if (kConvergence * std::fabs(z) > std::fabs(step)) return z;
            continue;
        }

        if (m > i) {
            if (hi == z) narrowing = true;
            hi = z;
        } else {
            if (lo == z) narrowing = true;
            lo = z;
        }
        z = Midpoint(lo, hi);
        if (z == lo || z == hi) return z;
    }
}

}  // namespace

void GaussMasterPlain(std::int32_t n, double alpha, double beta, std::int32_t flag, double* x, double* w) {
    const Mode mode = ModeOfFlag(flag);
    if (!ExponentsAdmissible(mode, alpha, beta)) {
        FillNaN(n, x, w);
        return;
    }
    if (n <= 0) return;
    const SolverContext ctx{n, flag, alpha, beta};
    double p, q;
    std::int32_t scale;

    for (std::int32_t i = 0; i < n; ++i) w[i] = 0.0;

    // Phase 1: doubling search. A search that reaches the largest Real
    // without finding n roots below it has roots beyond the range of a Real.
    double z = 1.0;
    std::int32_t k = 0;
    std::int32_t m = 0;
    do {
        if (z == DBL_MAX) {
            FillNaN(n, x, w);
            return;
        }
        z = 2.0 * z;
        if (std::isinf(z)) z = DBL_MAX;
        m = QQp(ctx, z, &p, &q, &scale);
        for (std::int32_t j = k; j < m; ++j) {
            x[j] = z;
            w[j] = static_cast<double>(m);
        }
        k = m;
    } while (m < n);

    // Phase 2: isolation. A midpoint equal to an end means roots that
    // coincide in double precision; they share the bound and the refinement
    // gives them the same node.
    double lo = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        while (CountAt(w, i) > i + 1) {
            z = Midpoint(lo, x[i]);
            if (z == lo || z == x[i]) break;
            m = QQp(ctx, z, &p, &q, &scale);
            if (m <= i) lo = z;
            for (std::int32_t j = i; j < m; ++j) {
                x[j] = z;
                w[j] = static_cast<double>(m);
            }
        }
        lo = x[i];
    }

    std::int32_t fscale;
    const double f = Normalisation(n, alpha, beta, mode, &fscale);

    // Phase 3: refinement and weights. lo is the isolating bound B_(i-1),
    // not the previous refined node.
    lo = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        const double bound = x[i];
        z = Refine(ctx, i, lo, bound);
        lo = bound;
        QQp(ctx, z, &p, &q, &scale);
        x[i] = z;
        w[i] = NodeWeight(f, fscale, q, scale, z);
    }
}

}  // namespace veltrane
