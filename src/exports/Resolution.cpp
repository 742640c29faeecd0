// The resolution check of the entry points.
//
// Past some size of the exponents double precision no longer holds a rule:
// the nodes of t^alpha (1-t)^beta crowd into the last few doubles below 1,
// those of the Laguerre and Hermite weights into an interval of width about
// sqrt(alpha) around alpha, and the weights, formed as f/(x q^2) from a
// recurrence whose terms nearly cancel, drift off while the nodes still look
// plausible (the weight sum of the 20-node Laguerre rule is off by 3e-10 at
// alpha = 1e14 and by 0.17 at 1e30). A probability rule is then told apart
// from a wrong one by what every rule must satisfy: finite nodes, strictly
// ascending inside the weight's support, and weights summing to 1.
//
// The sum is compensated (Neumaier's variant of Kahan's summation: every
// addition's rounding error is recovered exactly by two further additions
// and accumulated apart), so that what is compared with the bound is the
// error of the weights, not that of adding n of them; it uses additions
// only, in a fixed order (w0, then w[0..n-1], then w1), so that the
// decision is the same on every platform. A NaN or infinite weight makes
// the sum NaN, and a NaN fails the comparison.
//
// Grouping fixed: the error terms (s - t) + v and (v - t) + s are exact
// only as written.
#include "Resolution.h"

#include <cmath>
#include <limits>

#include "GAUSSCORE/definition/Admissible.h"
#include "veltrane.h"

namespace veltrane {
namespace {

struct CompensatedSum {
    double sum = 0.0;
    double error = 0.0;
};

void Add(CompensatedSum* acc, double v) {
    const double s = acc->sum;
    const double t = s + v;
    acc->error += std::fabs(s) >= std::fabs(v) ? (s - t) + v : (v - t) + s;
    acc->sum = t;
}

}  // namespace

bool RuleResolved(std::int32_t n, const double* x, const double* w, double lo, double hi, const double* w0,
                  const double* w1) {
    if (n <= 0 && w0 == nullptr && w1 == nullptr) return true;  // nothing was written
    CompensatedSum total;
    if (w0 != nullptr) Add(&total, *w0);
    // A fixed node at lo (hi) admits free nodes strictly above (below) it
    // only; without one, a free node may sit on the end of the support.
    double below = lo;
    bool strict = w0 != nullptr;
    for (std::int32_t i = 0; i < n; ++i) {
        const double v = x[i];
        if (!std::isfinite(v)) return false;
        if (strict ? !(below < v) : !(below <= v)) return false;
        below = v;
        strict = true;
        Add(&total, w[i]);
    }
    if (n > 0 && (w1 != nullptr ? !(below < hi) : !(below <= hi))) return false;
    if (w1 != nullptr) Add(&total, *w1);
    return std::fabs((total.sum + total.error) - 1.0) <= VELTRANE_WEIGHT_SUM_BOUND;
}

void MarkUnresolved(std::int32_t n, double* x, double* w, double* w0, double* w1) {
    steps::FillNaN(n, x, w);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (w0 != nullptr) *w0 = nan;
    if (w1 != nullptr) *w1 = nan;
}

}  // namespace veltrane
