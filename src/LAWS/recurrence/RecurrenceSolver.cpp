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
//   4. Polish in double-double (EvaluateDD): Newton steps z' = z - u/u'
//      with u in double-double, until a step leaves z unchanged, at most
//      kPolishSteps; the last point evaluated is the node, and its
//      evaluation gives the weight.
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
constexpr int kPolishSteps = 4;         // double-double Newton steps at most

// (lo + hi)/2: the table's scaling keeps both ends far below overflow.
inline double Mid(double lo, double hi) { return (lo + hi) / 2.0; }

// Root i inside [lo, hi] by the double recurrence; returns the point.
double Refine(const OrthonormalTable& t, std::size_t i, double lo, double hi, double g) {
    double z = Mid(lo, hi);
    if (z == lo || z == hi) return z;
    bool narrowing = false;
    for (int evaluations = 1;; ++evaluations) {
        const DoubleEvaluation e = EvaluateDouble(t, z);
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
                if (kConvergence * size > std::fabs(step)) return z;
                continue;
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
        if (z == lo || z == hi) return z;
    }
}

// 1 / (sum 2^(1024 scale)), from the sum's mantissa, so that a weight is 0
// or subnormal only where its true value is.
double WeightOf(double sum, std::int32_t scale) {
    int e = 0;
    const double m = std::frexp(sum, &e);  // sum >= 1 (q_0 = 1), finite by the state bound
    const std::int64_t exponent = -static_cast<std::int64_t>(e) - 2 * kStateDownBits * static_cast<std::int64_t>(scale);
    const int clamped = exponent < -4000 ? -4000 : static_cast<int>(exponent);
    return std::ldexp(1.0 / m, clamped);
}

// The double-double Newton steps from z; the node into *node, its weight
// into *weight.
void Polish(const OrthonormalTable& t, double z, double* node, double* weight) {
    for (int step = 0;; ++step) {
        const DDEvaluation e = EvaluateDD(t, z);
        double next = z;
        if (e.du != 0.0 && std::isfinite(e.du)) next = z - special::ToDouble(e.u) / e.du;
        if (next == z || !std::isfinite(next) || step + 1 == kPolishSteps) {
            *node = z;
            *weight = WeightOf(e.sum, e.scale);
            return;
        }
        z = next;
    }
}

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

    // Phase 2: isolation; counts are exact integers stored as doubles.
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = hi_end;
        w[i] = static_cast<double>(n);
    }
    double lo = lo_end;
    for (std::size_t i = 0; i < n; ++i) {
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

    // Phases 3 and 4: x[i] still holds B_i when node i is refined, and lo
    // is B_(i-1), not the previous node.
    lo = lo_end;
    for (std::size_t i = 0; i < n; ++i) {
        const double bound = x[i];
        const double z = Refine(t, i, lo, bound, g);
        lo = bound;
        Polish(t, z, &x[i], &w[i]);
    }
    return true;
}

}  // namespace laws
}  // namespace veltrane
