// Phase 2 (isolation) with its counts evaluated ahead of time.
//
// The isolation loop is sequential: each midpoint depends on the counts at
// the midpoints before it. But the count at a point is a function of the
// point alone, not of when it is evaluated, so the loop can be run exactly
// as GaussMasterPlain.cpp writes it, taking each count from a table of counts
// evaluated beforehand, and stopping only where the table has no entry.
// What is evaluated ahead of time changes no decision, only how many
// batches the loop waits for.
//
// Guessing the loop's future. From where the loop waits, it is run on
// further as a hypothetical copy, with every count it does not know
// replaced by a guess, and the points it reaches go into the batch. The
// copy reads the caller's arrays and keeps its own assignments to them
// (x[j] = z, w[j] = m for j = i .. m-1) on a small stack: an assignment
// made at root i covers [i, m) and hides every older one that ends at or
// below m, and one that ends at or below the copy's present root is dead,
// so the live assignments are ordered by their ends and the newest one that
// covers a root is always found at the top.
//
// The guess comes from a lattice model of the roots: the K roots in the
// interval (lo, hi] of root i are taken as evenly spaced, K - 1 spacings
// apart and half a spacing in from each end, so that the midpoint has
// i + floor(K/2 + 1/2) roots below it. For an even K the estimate sits
// half-way between integers and is nearly always right; for an odd K it is
// an integer, the middle root is on either side of the midpoint about
// equally often, and the copy's future is right half of the time beyond
// that point. (The copy's step waits for the guess, so the guess is an
// integer halving: its relative position, a division, was most of a
// step's latency.) The descent of root 0 from (0, hi] is the
// exception: the roots crowd towards 0, so there the count is taken to
// shrink by the same ratio at each halving (DescentBelow). Searching
// several futures (best first, branching at the odd counts) would guess
// further per batch, at more bookkeeping, once the refinement of the nodes
// already isolated fills the rest of each batch (FastSolver.cpp); the single
// most likely future is the one kept (docs/performance.md).
//
// The copy also notes, for each root it isolates, the first point of that
// root's refinement, the midpoint of (B_(i-1), B_i] in its future; the
// lanes that would otherwise pad the batch's last register evaluate some of
// them, from both ends of the roots (the widest intervals, whose
// refinements are mostly the longest). A node that later starts at such a
// point takes the evaluation from the table.
//
// The counts come from the solver's table of known evaluations
// (EvaluationTable.h), which the caller fills.
#include "GAUSSCORE/solver/Isolation.h"

#include <cmath>

#include "GAUSSCORE/lanes/QQpLanes.h"
#include "GAUSSCORE/definition/SolveSteps.h"

namespace veltrane {
namespace {

// The lattice model's guess of how many of the interval's roots >= 1 lie
// below its midpoint: floor(roots/2 + 1/2).
std::int32_t LikelyBelow(std::int32_t roots) { return roots / 2 + roots % 2; }

// The guess for the descent of root 0 from (0, hi], where the lattice is a
// poor model: near 0 the roots crowd (the count grows like sqrt(z) for both
// families). The midpoint is hi/2, and the point known above hi is usually
// 2 hi, so the count is taken to shrink at the midpoint by the ratio it
// shrank by from there to hi: count^2 / above_count, with
// above_count > count.
std::int32_t DescentBelow(std::int32_t count, std::int32_t above_count) {
    const double c = static_cast<double>(count);
    const double whole = std::floor(c * c / static_cast<double>(above_count) + 0.5);
    if (!(whole > 0.0)) return 0;
    if (whole >= c) return count;
    return static_cast<std::int32_t>(whole);
}

// One of the hypothetical copy's assignments.
struct Assignment {
    std::int32_t to;
    double z;
    std::int32_t m;
};

// Whether point is among z[0..count): every entry compared, without a
// branch per entry (a count of up to kMaxLanes, mostly a few).
bool Listed(const double* z, int count, double point) {
    int equal = 0;
    for (int l = 0; l < count; ++l) equal |= z[l] == point;
    return equal != 0;
}

constexpr int kStack = 2 * kMaxLanes;  // live assignments of the copy
constexpr int kWalk = 4096;            // loop steps one guess may simulate

}  // namespace

Isolation::Isolation(std::int32_t n, double* x, double* w, const EvaluationTable* table)
    : n_(n), x_(x), w_(w), table_(table) {}

// GaussMasterPlain.cpp's isolation loop, with QQp replaced by the table.
bool Isolation::Advance() {
    while (i_ < n_) {
        const std::int32_t i = i_;
        if (steps::CountAt(w_, i) > i + 1) {
            const double z = steps::Midpoint(lo_, x_[i]);
            if (!(z == lo_ || z == x_[i])) {
                std::int32_t m;
                if (!table_->Find(z, &m)) {
                    need_ = z;
                    return false;
                }
                if (m <= i) lo_ = z;
                for (std::int32_t j = i; j < m; ++j) {
                    x_[j] = z;
                    w_[j] = static_cast<double>(m);
                }
                continue;
            }
        }
        lo_ = x_[i];
        bound_ = lo_;
        ++i_;
    }
    return true;
}

int Isolation::Speculate(double* z, int room, int others, int width) {
    int listed = 0;
    z[listed++] = need_;
    Assignment stack[kStack];
    int top = 0;
    std::int32_t i = i_;
    double lo = lo_;
    double bound = bound_;  // the copy's B_(i-1)
    // First refinement points of the roots the copy isolates, kept apart
    // from the isolation's own guesses, which come first.
    double starts[kMaxLanes];
    int started = 0;
    // The count at the smallest known point above root 0's upper end.
    std::int32_t above_m = 0;
    if (i == 0 && steps::CountAt(w_, 0) < n_) above_m = steps::CountAt(w_, steps::CountAt(w_, 0));
    for (int walked = 0; listed < room && i < n_ && walked < kWalk; ++walked) {
        while (top > 0 && stack[top - 1].to <= i) --top;
        const bool covered = top > 0;
        const std::int32_t wi = covered ? stack[top - 1].m : steps::CountAt(w_, i);
        const double hi = covered ? stack[top - 1].z : x_[i];
        const double mid = wi > i + 1 ? steps::Midpoint(lo, hi) : hi;
        if (wi <= i + 1 || mid == lo || mid == hi) {
            if (started < kMaxLanes) starts[started++] = steps::Midpoint(bound, hi);
            bound = hi;
            lo = hi;
            ++i;
            continue;
        }
        std::int32_t m;
        if (!table_->Find(mid, &m)) {
            if (!Listed(z, listed, mid)) z[listed++] = mid;
            m = i + (i == 0 && lo == 0.0 && above_m > wi ? DescentBelow(wi, above_m)
                                                          : LikelyBelow(wi - i));
        }
        if (m <= i) {
            lo = mid;
        } else {
            if (i == 0) above_m = wi;
            while (top > 0 && stack[top - 1].to <= m) --top;
            if (top == kStack) break;
            stack[top++] = Assignment{m, mid, m};
        }
    }
    // The padding of the last register, given to the roots from both ends
    // of those isolated, lowest first: the longest refinements are mostly
    // at the ends (the widest intervals).
    const int lanes = listed + others;
    int spare = (lanes + width - 1) / width * width - lanes;
    if (spare > room - listed) spare = room - listed;
    for (int low = 0, high = started - 1, turn = 0; spare > 0 && low <= high; turn ^= 1) {
        const double start = turn == 0 ? starts[low++] : starts[high--];
        std::int32_t m;
        if (table_->Find(start, &m)) continue;
        if (Listed(z, listed, start)) continue;
        z[listed++] = start;
        --spare;
    }
    return listed;
}

}  // namespace veltrane
