// The general Gauss solver: the classical solver's three phases
// (GAUSSCORE/definition/GaussMasterPlain.cpp) on the orthonormal
// recurrence of any law, on the whole real line.
//
//   1. Bracket. Every root of p_n is an eigenvalue of the Jacobi matrix J
//      (a_k on the diagonal, s_k beside it), so it lies in the Gershgorin
//      interval [L, U], L = min (a_k - s_k - s_(k+1)), U = max (a_k + s_k +
//      s_(k+1)) (s_0 = s_n = 0). The interval is widened until the count
//      m(z) of roots below z reads 0 at L and n at U; this replaces the
//      classical doubling search, which assumes roots in (0, inf).
//   2. Isolation. As in the classical solver: with x[i] the bound B_i and
//      w[i] the count C_i (initially U and n), for each i, while
//      C_i > i + 1, bisect between the previous bound and B_i; afterwards
//      (B_(i-1), B_i] holds root i alone (B_(-1) = L).
//   3. Refinement in double (EvaluateDouble), as the classical solver's:
//      Newton from the midpoint, a candidate accepted only inside the
//      current [lo, hi], bisection by the count otherwise, narrowing by the
//      count of every point once the loop repeats or after kNarrowAfter
//      evaluations, pure bisection after kBisectAfter, an end where the
//      interval can no longer be halved. It ends after the first accepted
//      step shorter than kConvergence max(|z|, G), G = max(|L|, |U|): the
//      double recurrence resolves a root to about 2^-53 G, not to its own
//      magnitude when it is near 0.
//   A symmetric law (every a_k 0) has only its roots above 0 solved, the
//   rest mirrored (SolveOrthonormal).
//   4. Polish in double-double (EvaluateDD): Newton steps z' = z - u/u'
//      with u in double-double, until a step leaves z unchanged or is
//      below 2^-40 |z| (its point is then the node, see NodeSolve::Polish),
//      at most kPolishSteps; the evaluation of the last step gives the
//      weight.
//
// Weights. For the normalised law the Christoffel number at a node is
// w = 1 / sum_(k<n) q_k(z)^2: a sum of positive terms, so its relative
// error is that of the q_k and the node, not of a cancellation, and the
// weights of the probability law come out without a division by their
// sum. The state's scale enters as 2^(-1024 scale), combined with the
// mantissa of the sum once.
#include "LAWS/recurrence/RecurrenceSolver.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace veltrane {
namespace laws {
namespace {

constexpr double kConvergence = 1e-12;  // relative limit of the double-phase step (decimal, rounded)
constexpr int kNarrowAfter = 100;       // evaluations per node before narrowing is forced
constexpr int kBisectAfter = 1000;      // evaluations per node before candidates are ignored
constexpr int kPolishSteps = 6;         // double-double Newton steps at most
// Evaluations per node at the most: 1000 before bisection alone, then at
// most about 2100 halvings between two doubles; a node still unsettled
// then (an interval that does not shrink: a NaN bound from a table beyond
// the double range) goes to the polish, and the resolution test refuses
// the rule, instead of the solve never returning.
constexpr int kGiveUpAfter = 4000;
constexpr std::size_t kLanes = 8;       // nodes refined side by side

// (lo + hi)/2: the table's scaling keeps both ends far below overflow.
inline double Mid(double lo, double hi) { return (lo + hi) / 2.0; }

// 1 / (sum 2^(1024 scale)), from the sum's mantissa, so that a weight is 0
// or subnormal only where its true value is.
double WeightOf(double sum, std::int32_t scale) {
    int e = 0;
    const double m = std::frexp(sum, &e);  // sum >= 1 (q_0 = 1), finite by the state bound
    const std::int64_t exponent = -static_cast<std::int64_t>(e) - 2 * kStateDownBits * static_cast<std::int64_t>(scale);
    const int clamped = exponent < -4000 ? -4000 : static_cast<int>(exponent);
    return std::ldexp(1.0 / m, clamped);
}

// The weight from the eigenvector computed upward from the bottom row:
// v_(n-1) = 1, v_n = 0, s_k v_(k-1) = (z - a_k) v_k - s_(k+1) v_(k+1), and
// w = v_0^2 / sum v_k^2. Where the forward values regrow from the node's
// rounding (an eigenvector localised at the top: a node outside the bulk,
// or the large nodes of a graded law), this direction follows the
// eigenvector itself and is stable. Rescaled as the forward recurrence.
double BackwardWeight(const OrthonormalTable& t, double z) {
    const std::size_t n = t.n;
    double above = 1.0;  // v_k, from k = n - 1 down
    double below = 0.0;  // v_(k+1)
    double sum = 1.0;
    for (std::size_t k = n - 1; k >= 1; --k) {
        const double next_s = k + 1 < n ? t.s_hi[k + 1] : 0.0;
        double v = ((z - t.a_hi[k]) * above - next_s * below) * t.r_hi[k];  // grouping fixed
        if (!WithinStateBound(v)) {
            above *= kStateDown;
            below *= kStateDown;
            sum = (sum * kStateDown) * kStateDown;
            v = ((z - t.a_hi[k]) * above - next_s * below) * t.r_hi[k];
        }
        sum += v * v;
        below = above;
        above = v;
    }
    return (above * above) / sum;  // grouping fixed: v_0^2 first
}

// The refinement and polish of one node as a state machine, advanced by
// one evaluation at a time, so that the nodes of a block can share passes
// over the table (EvaluateDoubleLanes, EvaluateDDLanes). Every decision is
// the node's own: the literal loop of the method, whatever shares a pass.
struct NodeSolve {
    std::size_t i = 0;
    double lo = 0.0;
    double hi = 0.0;
    double z = 0.0;
    bool narrowing = false;
    int evaluations = 0;
    bool polishing = false;
    int polish_steps = 0;
    bool snapped = false;

    // Root i inside [lo, hi]: the first point is the midpoint, or the
    // polish starts there when the interval cannot be halved.
    void Start(std::size_t node, double lower, double upper) {
        i = node;
        lo = lower;
        hi = upper;
        z = Mid(lo, hi);
        narrowing = false;
        evaluations = 0;
        polishing = z == lo || z == hi;
        polish_steps = 0;
        snapped = false;
    }

    // The double evaluation at z; afterwards z is the next point, in the
    // polish where the refinement has ended.
    void Refine(const DoubleEvaluation& e, double g) {
        ++evaluations;
        if (evaluations > kNarrowAfter) narrowing = true;
        if (narrowing) {
            if (e.below > i) hi = z; else lo = z;
        }
        if (e.du != 0.0 && !std::isnan(e.du) && evaluations <= kBisectAfter) {
            const double step = e.u / e.du;
            const double candidate = z - step;
            if (lo <= candidate && candidate <= hi) {  // a NaN candidate fails both
                z = candidate;
                const double size = std::fabs(z) > g ? std::fabs(z) : g;
                if (kConvergence * size > std::fabs(step)) polishing = true;
                return;
            }
        }
        if (e.below > i) {
            if (hi == z) narrowing = true;
            hi = z;
        } else {
            if (lo == z) narrowing = true;
            lo = z;
        }
        z = Mid(lo, hi);
        if (z == lo || z == hi || !(z == z) || evaluations >= kGiveUpAfter) polishing = true;
    }

    // The double-double evaluation at z; true when the node is found, in
    // z, with its weight. delta = -u/u' is the distance from z to the root
    // to first order. A step of at most 2^-40 |z| ends the polish: its
    // point z + delta, rounded, is then within C delta^2 (C about
    // |p''/2p'|) of the root, far below an ulp.
    //
    // The weight is the Christoffel function at the root itself, not at
    // the rounded node: 1 / S(root) with S(root) = S + S' delta + (S''/2)
    // delta^2 from this evaluation. Both terms matter. Near the end of a
    // bounded support the slope S' makes half an ulp of the node thousands
    // of ulps of the weight. At a node outside the bulk of the spectrum
    // (an outlier, whose orthonormal values decay with k) the values at a
    // point delta away grow back like e^(ck) delta, so S rises by
    // (S''/2) delta^2, which the 2 ulps of a rounded node make 10^-7 of S
    // at n = 21 in a law with two outliers; the quadratic term removes
    // that, and the next term is smaller by delta / (the distance to the
    // bulk).
    //
    // A step that removes all but 2^-40 of z is heading for a root at 0 (a
    // symmetric law's middle node), which Newton approaches only
    // geometrically: 0 is tried next, once; from there Newton goes on to
    // the root if it is not 0.
    bool Polish(const DDEvaluation& e, double* weight) {
        double delta = 0.0;
        if (e.du != 0.0 && std::isfinite(e.du)) delta = -special::ToDouble(e.u) / e.du;
        if (!std::isfinite(delta)) delta = 0.0;
        double next = z + delta;
        if (!snapped && next != 0.0 && std::fabs(next) < 0x1p-40 * std::fabs(z)) {
            next = 0.0;
            snapped = true;
        } else if (next == z || std::fabs(delta) <= 0x1p-40 * std::fabs(z) || polish_steps + 1 >= kPolishSteps) {
            z = next;
            const double change = (e.dsum + e.hsum * delta) * delta;  // grouping fixed: Horner
            *weight = std::fabs(change) <= 0x1p-20 * e.sum ? WeightOf(e.sum + change, e.scale) : -1.0;
            return true;
        }
        z = next;
        ++polish_steps;
        return false;
    }
};

}  // namespace

bool SolveOrthonormal(const OrthonormalTable& t, double* x, double* w) {
    const std::size_t n = t.n;

    // Phase 1: the Gershgorin interval, widened until the counts bracket.
    double lower = 0.0, upper = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const double right = k + 1 < n ? t.s_hi[k + 1] : 0.0;
        const double radius = t.s_hi[k] + right;
        const double a = t.a_hi[k] - radius;
        const double b = t.a_hi[k] + radius;
        if (k == 0 || a < lower) lower = a;
        if (k == 0 || b > upper) upper = b;
    }
    double margin = 0x1p-40 * ((upper - lower) + std::fabs(lower) + std::fabs(upper)) + 0x1p-1000;
    double lo_end = lower - margin;
    double hi_end = upper + margin;
    for (int widen = 0;; ++widen) {
        if (EvaluateDouble(t, lo_end).below == 0 && EvaluateDouble(t, hi_end).below == n) break;
        if (widen == 8) return false;
        margin = 16.0 * margin;
        lo_end = lower - margin;
        hi_end = upper + margin;
    }
    const double g = std::fabs(lo_end) > std::fabs(hi_end) ? std::fabs(lo_end) : std::fabs(hi_end);

    // A symmetric law (every a_k exactly 0): p_n(-z) = (-1)^n p_n(z), so only
    // the roots above 0 are solved, from the bound 0, an odd rule's middle
    // node is 0 itself, and the others are their mirror images: x[i] =
    // -x[n-1-i] and w[i] = w[n-1-i] exactly, in half the work.
    bool symmetric = true;
    for (std::size_t k = 0; k < n && symmetric; ++k) symmetric = t.a_hi[k] == 0.0 && t.a_lo[k] == 0.0;
    const std::size_t first = symmetric ? (n + 1) / 2 : 0;  // the first root solved
    const double first_bound = symmetric ? 0.0 : lo_end;    // B_(first-1)

    // Phase 2: isolation; counts are exact integers stored as doubles.
    for (std::size_t i = first; i < n; ++i) {
        x[i] = hi_end;
        w[i] = static_cast<double>(n);
    }
    double lo = first_bound;
    for (std::size_t i = first; i < n; ++i) {
        while (static_cast<std::size_t>(w[i]) > i + 1) {
            const double z = Mid(lo, x[i]);
            if (z == lo || z == x[i]) break;  // roots that coincide in double precision
            const std::size_t m = EvaluateDouble(t, z).below;
            if (m <= i) lo = z;
            for (std::size_t j = i; j < m; ++j) {
                x[j] = z;
                w[j] = static_cast<double>(m);
            }
        }
        lo = x[i];
    }

    // Phase 3 in lanes of kLanes nodes: a lane whose node is refined takes
    // the next. Node i is started while x[i] still holds B_i, and B_(i-1)
    // was read when node i-1 was started; a refined point replaces B_i.
    NodeSolve lane[kLanes];
    std::size_t busy = 0;
    std::size_t next_node = first;
    double previous_bound = first_bound;
    for (;;) {
        while (busy < kLanes && next_node < n) {
            const double bound = x[next_node];
            NodeSolve& s = lane[busy];
            s.Start(next_node, previous_bound, bound);
            previous_bound = bound;
            ++next_node;
            if (s.polishing) {
                x[s.i] = s.z;
            } else {
                ++busy;
            }
        }
        if (busy == 0) break;
        double z[kLanes];
        DoubleEvaluation e[kLanes];
        for (std::size_t l = 0; l < busy; ++l) z[l] = lane[l].z;
        EvaluateDoubleLanes<kLanes>(t, z, busy, e);
        std::size_t kept = 0;
        for (std::size_t l = 0; l < busy; ++l) {
            lane[l].Refine(e[l], g);
            if (lane[l].polishing) {
                x[lane[l].i] = lane[l].z;
            } else {
                lane[kept++] = lane[l];
            }
        }
        busy = kept;
    }

    // Phase 4 in lanes, the same way, from the refined points (and from 0
    // for a symmetric law's middle node, where the step is 0).
    next_node = symmetric ? n / 2 : 0;
    if (symmetric && n % 2 == 1) x[n / 2] = 0.0;
    busy = 0;
    for (;;) {
        while (busy < kLanes && next_node < n) {
            NodeSolve& s = lane[busy++];
            s.i = next_node;
            s.z = x[next_node];
            s.polish_steps = 0;
            s.snapped = false;
            ++next_node;
        }
        if (busy == 0) break;
        double z[kLanes];
        DDEvaluation e[kLanes];
        for (std::size_t l = 0; l < busy; ++l) z[l] = lane[l].z;
        EvaluateDDLanes<kLanes>(t, z, busy, e);
        std::size_t kept = 0;
        for (std::size_t l = 0; l < busy; ++l) {
            double weight = 0.0;
            if (lane[l].Polish(e[l], &weight)) {
                x[lane[l].i] = lane[l].z;
                // -1: the forward sum moves by more than 2^-20 of itself
                // within the node's rounding, so it is regrowth, not the
                // eigenvector: the weight comes from the other end.
                w[lane[l].i] = weight >= 0.0 ? weight : BackwardWeight(t, lane[l].z);
            } else {
                lane[kept++] = lane[l];
            }
        }
        busy = kept;
    }
    for (std::size_t i = 0; symmetric && i < n / 2; ++i) {
        x[i] = -x[n - 1 - i];
        w[i] = w[n - 1 - i];
    }
    return true;
}

}  // namespace laws
}  // namespace veltrane
