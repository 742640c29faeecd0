// The master solver with its evaluations scheduled in lanes.
//
// GaussMasterPlain.cpp defines the method: three phases driven by QQp, each
// decision taken in a fixed order. Nearly all of the time goes into QQp, n
// recurrence steps per evaluation, and a step is a short chain of dependent
// divisions: one evaluation at a time leaves the divider idle most of the
// time. This solver takes the same decisions in the same order but hands
// the evaluations to QQpLanes in batches of up to Dispatch::Lanes points, each
// lane computing exactly what QQp computes. Since QQp's results at a point
// depend on the point alone, evaluating a point earlier, later, or beside
// others changes no bit; only which points are evaluated together is
// chosen here.
//
//   1. Doubling search. The points 2, 4, 8, ... are known in advance. They
//      are evaluated a batch at a time and consumed in order, exactly as the
//      loop would, stopping at the first count >= n; the points evaluated
//      past the stop are ignored. The padding of the first batch's last
//      register takes 1, 1/2, 1/4, ..., where root 0's descent will bisect;
//      in the Jacobi mode from 5 nodes the descent goes on, in whole
//      registers up to 16 lanes, past an estimate of the smallest root, so
//      that the isolation's first batch of guesses is not needed
//      (DescentFloor).
//   2. Isolation. The loop runs in Isolation, which takes counts from the
//      table and, where the table has none, guesses the loop's next points
//      and has them evaluated in one batch (Isolation.cpp).
//   3. Refinement and weights. Once isolated, the nodes are independent:
//      each lane runs one node's refinement (NodeRefinement, the loop of
//      GaussMasterPlain.cpp one evaluation at a time) and then its weight
//      evaluation, which it already has where the node is the point it
//      has just evaluated (nearly half the nodes: a batch fewer wherever
//      the last node to end is one of them); a lane whose node is complete
//      takes the next node. Each
//      node refines in (B_(i-1), B_i] as in the plain loop. Nodes the
//      isolation has passed are refined in the same batches as its guesses,
//      so that neither waits for the other. Once the last nodes fit one
//      register, a second one evaluates the points that the bisecting
//      ones among them will reach if their counts go as guessed
//      (GuessBisections), and the table hands those on.
//
// The table of known evaluations (EvaluationTable.h), shared by the three
// phases, keeps whole evaluations (count, p, q, scale), and a node that
// starts takes its evaluations from it for as long as it has them. The
// isolation's batches give the padding of their last register to the first
// points of refinements its guessed future isolates: where the guess was
// right, those nodes start one evaluation ahead, and nothing else depends on
// it.
//
// The measurements behind the kernels, the dispatch and the batch shapes,
// and what was tried and left out, are in docs/performance.md. The
// bisection guesses (GuessBisections) cost a little where no node bisects
// and save much where one does (the middle node of a symmetric rule of odd
// n bisects for about twenty batches).

// No storage beyond a fixed set of batches and machines on the stack: the
// bounds and counts of the plain solver stay in the caller's arrays, and the
// nodes are taken a batch at a time however large n is.
#include "GAUSSCORE/solver/FastSolver.h"

#include <cfloat>
#include <cmath>

#include "GAUSSCORE/solver/EvaluationTable.h"
#include "GAUSSCORE/solver/Isolation.h"
#define VELTRANE_LANES_TARGET
#include "GAUSSCORE/definition/Admissible.h"
#include "GAUSSCORE/definition/NewtonStep.h"
#include "GAUSSCORE/definition/Normalisation.h"
#include "GAUSSCORE/lanes/QQpLanes.h"
#include "GAUSSCORE/solver/Refinement.h"
#include "GAUSSCORE/definition/SolveSteps.h"
#include "GAUSSCORE/definition/SolverContext.h"

namespace veltrane {
namespace {

// The dispatch's kernels, each looked up once per solve: a small rule makes
// about ten batches, and the lookup was a few percent of its time.
struct Runners {
    Runners(const Dispatch& d, Mode mode, std::int32_t n)
        : main(d.main), small{LaneRunner(d.small[0].kernel), LaneRunner(d.small[1].kernel)},
          up_to{d.small[0].up_to, d.small[1].up_to}, most(d.Lanes(mode, n)), width(LaneWidth(d.main.set)) {}
    // A batch of lanes runs in the first route of Dispatch::small that
    // takes that many, else in main.
    void Evaluate(const SolverContext& ctx, int lanes, LaneBatch* batch) const {
        const LaneRunner& r = lanes <= up_to[0] ? small[0] : (lanes <= up_to[1] ? small[1] : main);
        r.Evaluate(ctx, lanes, batch);
    }
    LaneRunner main;
    LaneRunner small[2];
    int up_to[2];
    int most;   // the dispatch's Lanes for the solve, at most kBatchLanes
    int width;  // LaneWidth of the main set
};

// How many doubling points the first batch takes: enough to pass the
// largest root in most requests (below 8n for Laguerre; for Jacobi, in
// x = t/(1-t), about 4n^2 / j^2 with j the first zero of a Bessel function,
// j^2 > 2 for beta >= -1/2, so below 2n^2). Only the number of batches
// depends on it.
int DoublingGuess(std::int32_t n, Mode mode, int most) {
    int guess = 1;
    if (mode == Mode::kLaguerre) {
        int bits = 0;
        for (std::int32_t v = n; v > 0; v /= 2) ++bits;  // n < 2^bits
        guess = bits + 3;
    } else {
        const double reach = 2.0 * static_cast<double>(n) * static_cast<double>(n);
        for (double t = 2.0; t < reach && guess < most; t = 2.0 * t) ++guess;  // 2^guess >= 2n^2
    }
    return guess < most ? guess : most;
}

// Where the first batch's descent of root 0 should end: an estimate of the
// smallest root in x = t/(1-t), or 0 where the descent is left to the
// isolation. Jacobi rules from 5 nodes only, where the round it saves pays
// for the wider first batch (docs/performance.md).
// The smallest root of the Jacobi polynomial in t = (1 - cos theta)/2 has
// theta_1 about (3/4 + alpha/2) pi / (n + (alpha + beta + 1)/2), and x is
// then tan^2(theta_1 / 2), here h^2 (1 + 2h^2/3) with h = theta_1 / 2
// (within a few percent for theta_1 < 1). Only the number of batches
// depends on it.
constexpr int kDescentLanes = 16;
constexpr std::int32_t kDescentFrom = 5;
double DescentFloor(std::int32_t n, double alpha, double beta) {
    const double pi = 3.141592653589793;  // the double nearest pi
    const double theta = (0.75 + alpha / 2.0) * pi / (static_cast<double>(n) + (alpha + beta + 1.0) / 2.0);
    if (!(theta > 0.0 && theta < 1.0)) return 0.0;
    const double h2 = (theta / 2.0) * (theta / 2.0);
    return h2 * (1.0 + 2.0 * h2 / 3.0);
}

// How many points of root 0's descent 1, 1/2, 1/4, ... the first batch
// takes: in the Jacobi mode from kDescentFrom nodes, all of them down to the
// first at or below DescentFloor (more than kDescentLanes where they are
// more), else none beyond the padding of its last register.
int DescentPoints(const SolverContext& ctx) {
    if (ModeOf(ctx) == Mode::kLaguerre || ctx.n1 < kDescentFrom) return 0;
    const double floor = DescentFloor(ctx.n1, ctx.alf1, ctx.bet1);
    if (!(floor > 0.0)) return 0;
    int points = 0;
    for (double t = 1.0; points <= kDescentLanes; t = t / 2.0) {
        ++points;
        if (!(t > floor)) break;
    }
    return points;
}

// Phase 1. Returns false when the search ran past the largest double
// without finding n roots (the arrays are then NaN). Every count it
// evaluates goes into the table: bisecting (0, 2^k] starts at
// 2^(k-1), a point of this search.
bool Doubling(const Runners& kernels, const SolverContext& ctx, int descent, double* x, double* w, LaneBatch* batch,
              EvaluationTable* table) {
    const std::int32_t n = ctx.n1;
    const int most = kernels.most;
    const int width = kernels.width;
    const int room = most < kDescentLanes ? most : kDescentLanes;
    int take = DoublingGuess(n, ModeOf(ctx), most);
    double z = 1.0;
    std::int32_t k = 0;
    for (bool first = true;; first = false) {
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
        // The first batch's padding takes 1, 1/2, 1/4, ...: the descent of
        // root 0 below 2 bisects (0, 2] at these points. Where the whole
        // descent (DescentPoints) fits kDescentLanes and the batch, it goes
        // on past the smallest root's estimate, in whole registers, so that
        // the isolation starts with it known.
        int evaluated = lanes;
        if (first) {
            int target = (lanes + descent + width - 1) / width * width;
            if (target > room) target = lanes;
            double down = 1.0;
            for (; evaluated < target || evaluated % width != 0; down = down / 2.0) batch->z[evaluated++] = down;
        }
        kernels.Evaluate(ctx, evaluated, batch);
        table->Record(*batch, evaluated);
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

// Hands a node the evaluations the table already has, from its present
// point on; returns true when that completes it (x[i] and w[i] then hold its
// node and weight).
bool TakeKnown(const EvaluationTable& table, double f, std::int32_t fscale, double* x, double* w,
               NodeRefinement* node) {
    std::int32_t m, scale;
    double p, q;
    while (table.Known(node->Point(), &m, &p, &q, &scale)) {
        const double z = node->Point();
        double d, candidate, step;
        NewtonQuantities<ScalarRegister>(node->SolveMode(), p, q, z, z + 1.0, &d, &candidate, &step);
        if (node->Take(m, q, d, candidate, step)) {
            const std::int32_t i = node->Index();
            x[i] = node->Node();
            w[i] = steps::NodeWeight(f, fscale, q, scale, node->Node());
            return true;
        }
    }
    return false;
}

// The tail of a solve. Once every node has started, the nodes still
// refining leave lanes idle, and a node that bisects (a root at an end of
// its interval, such as the middle node 1 of a symmetric rule of odd n,
// where each Newton candidate falls just outside) takes one evaluation per
// batch for dozens of batches. Its next points are known ahead up to the
// counts: after Point() = z, the midpoint of (lo, z] where the count at z
// passes the node's index, of (z, hi] where it does not. Writes into
// z[0..room) both of those for each bisecting node, then, a step per node
// in turn, the points that follow on the side its last bisection kept (a
// root at an end keeps the same side to the end); none already known or
// listed. Returns how many; the table hands each to its node (TakeKnown)
// if the node gets there. A guess the node does not reach is only an
// evaluation too many, and nothing else depends on it.
__attribute__((noinline)) int GuessBisections(const EvaluationTable& table, const NodeRefinement* nodes, int active,
                                              double* z, int room) {
    struct Chain {
        double lo, z, hi;
        bool up;
    };
    Chain chains[kMaxLanes];
    int count = 0;
    for (int l = 0; l < active; ++l) {
        const NodeRefinement& node = nodes[l];
        if (node.Bisecting()) chains[count++] = Chain{node.Lo(), node.Point(), node.Hi(), node.BisectedUp()};
    }
    int listed = 0;
    const auto list = [&](double point) {
        std::int32_t m, scale;
        double p, q;
        bool seen = table.Known(point, &m, &p, &q, &scale);
        for (int l = 0; l < listed && !seen; ++l) seen = z[l] == point;
        if (!seen) z[listed++] = point;
    };
    // The other side first, once per node.
    for (int c = 0; c < count && listed < room; ++c) {
        const Chain& k = chains[c];
        const double other = k.up ? steps::Midpoint(k.lo, k.z) : steps::Midpoint(k.z, k.hi);
        if (!(other == k.lo || other == k.hi || other == k.z)) list(other);
    }
    for (bool going = true; going && listed < room;) {
        going = false;
        for (int c = 0; c < count && listed < room; ++c) {
            Chain& k = chains[c];
            const double next = k.up ? steps::Midpoint(k.z, k.hi) : steps::Midpoint(k.lo, k.z);
            if (next == k.lo || next == k.hi || next == k.z) continue;  // the node ends there
            list(next);
            if (k.up) {
                k.lo = k.z;
            } else {
                k.hi = k.z;
            }
            k.z = next;
            going = true;
        }
    }
    return listed;
}

// Hands the active nodes the evaluations the guesses made at their next
// points; returns how many nodes are left, at the front. A node that
// completes leaves its place to the last one, as in the batches' loop.
__attribute__((noinline)) int TakeGuessed(const EvaluationTable& table, double f, std::int32_t fscale, double* x,
                                          double* w, NodeRefinement* nodes, int active) {
    for (int l = 0; l < active;) {
        if (!TakeKnown(table, f, fscale, x, w, &nodes[l])) {
            ++l;
        } else if (l < --active) {
            nodes[l] = nodes[active];
        }
    }
    return active;
}

// Phases 2 and 3 in one loop of batches. x[0..n) and w[0..n) hold the
// phase-1/2 bounds B_i and counts that the isolation reads and rewrites, and
// they receive each node and weight as the node completes, so the order of
// the overwrites is what keeps the bounds right:
//   - the isolation reads and writes only x[i], w[i] for i >= Passed(),
//     and a node starts during the isolation only below Passed();
//   - a node i takes its bounds (B_(i-1), B_i] when it starts, and x[i],
//     w[i] are overwritten only when it completes, after its start;
//   - the nodes started during the isolation rise from 0, so B_(i-1) may
//     already be node i-1 when node i starts: it is carried in `below`;
//     the nodes started after it fall from n-1 (x[top] and x[top-1] are
//     still bounds, since nodes top and top-1 have not started) until they
//     meet the rising ones, whose last bound is again `below`.
void IsolateAndRefine(const Runners& kernels, const SolverContext& ctx, double f, std::int32_t fscale, double* x,
                      double* w, LaneBatch* batch, EvaluationTable* table, Isolation* isolation) {
    const std::int32_t n = ctx.n1;
    const Mode mode = ModeOf(ctx);
    const int most = kernels.most;
    const int width = kernels.width;
    NodeRefinement nodes[kBatchLanes];
    int active = 0;
    std::int32_t rising = 0;  // nodes [0, rising) started during the isolation
    double below = 0.0;       // B_(rising-1)
    std::int32_t top = n - 1;  // nodes (top, n) started after it
    bool isolating = true;
    bool guessing = false;  // the table holds bisection guesses
    for (;;) {
        if (isolating && isolation->Advance()) isolating = false;
        if (isolating) {
            const std::int32_t passed = isolation->Passed();
            while (rising < passed && active < most / 2) {
                const double bound = x[rising];
                nodes[active].Start(rising, below, bound, mode);
                below = bound;
                ++rising;
                if (!TakeKnown(*table, f, fscale, x, w, &nodes[active])) ++active;
            }
        } else {
            while (active < most && top >= rising) {
                const double lower = top == rising ? below : x[top - 1];
                nodes[active].Start(top, lower, x[top], mode);
                --top;
                if (!TakeKnown(*table, f, fscale, x, w, &nodes[active])) ++active;
            }
        }
        int guessed = 0;
        if (isolating) {
            guessed = isolation->Speculate(batch->z, most - active, active, width);
        } else if (top < rising && active <= width) {
            // The last nodes fit one register: bisection guesses in a
            // second one, which adds little to the batch's latency.
            const int room = (2 * width < most ? 2 * width : most) - active;
            if (room > 0) guessed = GuessBisections(*table, nodes, active, batch->z, room);
            if (guessed > 0 && !guessing) {
                // From here on the table also takes the last nodes' own
                // evaluations, a few batches of them.
                table->Widen(4 * kMaxLanes);
                guessing = true;
            }
        }
        int lanes = guessed;
        for (int l = 0; l < active; ++l) batch->z[lanes++] = nodes[l].Point();
        if (lanes == 0) return;
        kernels.Evaluate(ctx, lanes, batch);
        // Where the last nodes are guessed for, their own evaluations go
        // into the table too: a node that ends at an end of its interval
        // is weighed at a point it has evaluated before.
        if (guessing) {
            table->Record(*batch, lanes);
        } else if (guessed > 0) {
            table->Record(*batch, guessed);
        }
        // A machine that completes leaves its place to the last one, which
        // has not yet taken its evaluation (lane guessed + its place, as
        // every machine not moved this round): the machines are copied once
        // per node that completes, and never right after a Take, whose
        // fields, stored one by one, a copy would load whole and wait for.
        // The order of the machines changes which lane each takes, not a
        // bit of its results.
        for (int l = 0, at = guessed; l < active;) {
            NodeRefinement& node = nodes[l];
            if (node.Take(batch->count[at], batch->q[at], batch->d[at], batch->candidate[at], batch->step[at])) {
                const std::int32_t i = node.Index();
                x[i] = node.Node();
                w[i] = steps::NodeWeight(f, fscale, batch->q[at], batch->scale[at], node.Node());
                --active;
                if (l < active) {
                    node = nodes[active];
                    at = guessed + active;
                }
            } else {
                ++l;
                at = guessed + l;
            }
        }
        if (guessing) active = TakeGuessed(*table, f, fscale, x, w, nodes, active);
    }
}

}  // namespace

void GaussMasterFast(const Dispatch& dispatch, std::int32_t n, double alpha, double beta, std::int32_t flag, double* x,
                     double* w) {
    const Mode mode = ModeOfFlag(flag);
    const Dispatch small_rule{dispatch.small_rules.kernel, {}, {}, {}, 0};  // the whole rule in that kernel
    const Runners kernels(n <= dispatch.small_rules.up_to ? small_rule : dispatch, mode, n);
    if (!steps::ExponentsAdmissible(mode, alpha, beta)) {
        steps::FillNaN(n, x, w);
        return;
    }
    if (n <= 0) return;
    const SolverContext ctx{n, flag, alpha, beta};
    for (std::int32_t i = 0; i < n; ++i) w[i] = 0.0;

    LaneBatch batch;
    EvaluationTable table(n);
    if (!Doubling(kernels, ctx, DescentPoints(ctx), x, w, &batch, &table)) return;
    Isolation isolation(n, x, w, &table);
    std::int32_t fscale;
    const double f = steps::Normalisation(n, alpha, beta, mode, &fscale);
    IsolateAndRefine(kernels, ctx, f, fscale, x, w, &batch, &table, &isolation);
}

void GaussMasterFast(Kernel kernel, std::int32_t n, double alpha, double beta, std::int32_t flag, double* x,
                     double* w) {
    GaussMasterFast(Dispatch{kernel, {}, {}, {}, 0}, n, alpha, beta, flag, x, w);
}

void GaussMasterFast(LaneSet set, std::int32_t n, double alpha, double beta, std::int32_t flag, double* x,
                     double* w) {
    GaussMasterFast(KernelOf(set), n, alpha, beta, flag, x, w);
}

}  // namespace veltrane
