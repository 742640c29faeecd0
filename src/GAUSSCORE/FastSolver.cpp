// The master solver with its evaluations scheduled in lanes.
//
// GaussMaster.cpp defines the method: three phases driven by QQp, each
// decision taken in a fixed order. Nearly all of the time goes into QQp, n
// recurrence steps per evaluation, and a step is a short chain of dependent
// divisions: one evaluation at a time leaves the divider idle most of the
// time. This solver takes the same decisions in the same order but hands
// the evaluations to QQpLanes in batches of up to MaxLanes points, each
// lane computing exactly what QQp computes. Since QQp's results at a point
// depend on the point alone, evaluating a point earlier, later, or beside
// others changes no bit; only which points are evaluated together is
// chosen here.
//
//   1. Doubling search. The points 2, 4, 8, ... are known in advance. They
//      are evaluated a batch at a time and consumed in order, exactly as the
//      loop would, stopping at the first count >= n; the points evaluated
//      past the stop are ignored.
//   2. Isolation. The loop runs in Isolation, which takes counts from a
//      table and, where the table has none, guesses the loop's next points
//      and has them evaluated in one batch (Isolation.cpp).
//   3. Refinement and weights. Once isolated, the nodes are independent:
//      each lane runs one node's refinement (NodeRefinement, the loop of
//      GaussMaster.cpp one evaluation at a time) and then its weight
//      evaluation; a lane whose node is complete takes the next node. Each
//      node refines in (B_(i-1), B_i] as in the plain loop. Nodes the
//      isolation has passed are refined in the same batches as its guesses,
//      so that neither waits for the other.
//
// Where the time goes (benchmark rules, AVX2): a batch of 32 lanes costs
// about 1.25 ns per lane and step in the Jacobi mode, where the divider's
// throughput (three divisions per step, about 4.7 cycles per register of
// four) is the limit, and about 0.5 ns in the Laguerre mode; at n = 10 the
// number of batches, about 10, bounded below by the longest refinement, is.
//
// No storage beyond a fixed set of batches and machines on the stack: the
// bounds and counts of the plain solver stay in the caller's arrays, and the
// nodes are taken kMaxLanes at a time however large n is.
#include "FastSolver.h"

#include <cfloat>
#include <cmath>

#include "Isolation.h"
#include "QQpLanes.h"
#include "Refinement.h"
#include "SolveSteps.h"
#include "SolverContext.h"

namespace veltrane {
namespace {

// How many doubling points the first batch takes: enough to pass the
// largest root in most requests (about 4n for Laguerre; for Jacobi, in
// x = t/(1-t), about 4n^2 / j^2 with j the first zero of a Bessel function,
// j^2 > 2 for beta >= -1/2). Only the number of batches depends on it.
int DoublingGuess(std::int32_t n, bool laguerre, int most) {
    int bits = 0;
    for (std::int32_t v = n; v > 0; v /= 2) ++bits;  // n < 2^bits
    const int guess = laguerre ? bits + 3 : 2 * bits + 1;
    return guess < most ? guess : most;
}

// Phase 1. Returns false when the search ran past the largest double
// without finding n roots (the arrays are then NaN). Every count it
// evaluates goes into the isolation's table: bisecting (0, 2^k] starts at
// 2^(k-1), a point of this search.
bool Doubling(LaneSet set, const SolverContext& ctx, double* x, double* w, LaneBatch* batch,
              Isolation* isolation) {
    const std::int32_t n = ctx.n1;
    const int most = MaxLanes(set);
    int take = DoublingGuess(n, ctx.confl1 != 0, most);
    double z = 1.0;
    std::int32_t k = 0;
    for (;;) {
        int lanes = 0;
        for (double t = z; lanes < take && t != DBL_MAX;) {
            t = 2.0 * t;
            if (std::isinf(t)) t = DBL_MAX;
            batch->z[lanes++] = t;
        }
        if (lanes == 0) {  // the loop is at DBL_MAX with fewer than n roots below
            steps::FillNaN(n, x, w);
            return false;
        }
        QQpLanes(set, ctx, lanes, batch);
        isolation->Record(batch->z, batch->count, lanes);
        for (int l = 0; l < lanes; ++l) {
            z = batch->z[l];
            const std::int32_t m = batch->count[l];
            for (std::int32_t j = k; j < m; ++j) {
                x[j] = z;
                w[j] = static_cast<double>(m);
            }
            k = m;
            if (m >= n) return true;
        }
        take = most;
    }
}

// Phases 2 and 3, overlapped. While the isolation runs, the nodes it has
// passed (whose bounds are final) are refined in the lanes its speculation
// leaves free, in ascending order, taking at most half the lanes. Once it
// has ended, the remaining nodes are taken from the top down: the
// refinements that take longest are mostly those of the largest nodes, and
// starting them first lets the other nodes fill the lanes beside them
// instead of leaving them to run alone at the end.
//
// Each node refines in (B_(i-1), B_i] as in the plain loop. A node started
// during the isolation reads B_(i-1) from `below`, kept as the nodes are
// started, since the node before it may already have written its result
// over x[i-1]; a node started from the top reads x[i-1], which no node has
// written yet (the node below it starts after it), except for the lowest of
// them, which reads `below` again.
void IsolateAndRefine(LaneSet set, const SolverContext& ctx, double f, std::int32_t fscale, double* x,
                      double* w, LaneBatch* batch, Isolation* isolation) {
    const std::int32_t n = ctx.n1;
    const bool laguerre = ctx.confl1 != 0;
    const int most = MaxLanes(set);
    NodeRefinement nodes[kMaxLanes];
    int active = 0;
    std::int32_t rising = 0;  // nodes [0, rising) started during the isolation
    double below = 0.0;       // B_(rising-1)
    std::int32_t top = n - 1;  // nodes (top, n) started after it
    bool isolating = true;
    for (;;) {
        if (isolating && isolation->Advance()) isolating = false;
        if (isolating) {
            const std::int32_t passed = isolation->Passed();
            while (rising < passed && active < most / 2) {
                nodes[active++].Start(rising, below, x[rising], laguerre);
                below = x[rising];
                ++rising;
            }
        } else {
            while (active < most && top >= rising) {
                const double lower = top == rising ? below : x[top - 1];
                nodes[active++].Start(top, lower, x[top], laguerre);
                --top;
            }
        }
        const int guessed = isolating ? isolation->Speculate(batch->z, most - active) : 0;
        int lanes = guessed;
        for (int l = 0; l < active; ++l) batch->z[lanes++] = nodes[l].Point();
        if (lanes == 0) return;
        QQpLanes(set, ctx, lanes, batch);
        if (guessed > 0) isolation->Record(batch->z, batch->count, guessed);
        int kept = 0;
        for (int l = 0; l < active; ++l) {
            NodeRefinement& node = nodes[l];
            const int at = guessed + l;
            if (node.Take(batch->count[at], batch->p[at], batch->q[at])) {
                const std::int32_t i = node.Index();
                x[i] = node.Node();
                w[i] = steps::NodeWeight(f, fscale, batch->q[at], batch->scale[at], node.Node());
            } else {
                if (kept != l) nodes[kept] = node;
                ++kept;
            }
        }
        active = kept;
    }
}

}  // namespace

void GaussMasterFast(LaneSet set, std::int32_t n, double alpha, double beta, std::int32_t flag, double* x,
                     double* w) {
    const bool laguerre = flag != 0;
    if (!steps::Admissible(alpha) || (!laguerre && !steps::Admissible(beta))) {
        steps::FillNaN(n, x, w);
        return;
    }
    if (n <= 0) return;
    const SolverContext ctx{n, flag, alpha, beta};
    for (std::int32_t i = 0; i < n; ++i) w[i] = 0.0;

    LaneBatch batch;
    Isolation isolation(n, x, w);
    if (!Doubling(set, ctx, x, w, &batch, &isolation)) return;
    std::int32_t fscale;
    const double f = steps::Normalisation(n, alpha, beta, laguerre, &fscale);
    IsolateAndRefine(set, ctx, f, fscale, x, w, &batch, &isolation);
}

}  // namespace veltrane
