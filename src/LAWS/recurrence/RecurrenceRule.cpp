// Gauss rules from monic recurrence coefficients: the guard, the
// orthonormal table and the way back to the law's variable.
//
// 1. Guard: every word finite, then beta_k > 0 (k = 0 .. n-1, in order).
// 2. Table (Orthonormal.h): a_k = alpha_k and s_k = sqrt(beta_k) (k >= 1)
//    in double-double, each pair summed exactly first; all multiplied by
//    2^-e, e the exponent of the largest |a_k| or s_k, so that the solver
//    works on numbers of order 1 whatever the law's location and scale (a
//    power of two is exact on both words while they stay normal); then the
//    reciprocals r_k = 1/s_k in double-double.
// 3. SolveOrthonormal (RecurrenceSolver.cpp) in the scaled variable; the
//    nodes times 2^e are the law's nodes, exactly; the weights need no
//    change.
// 4. Resolution: nodes finite and strictly ascending, weights finite and
//    summing to 1 within VELTRANE_WEIGHT_SUM_BOUND. A rule that fails is
//    written as NaN (VELTRANE_EUNRESOLVED): two eigenvalues closer than
//    double precision resolves, nodes beyond the largest double, or
//    coefficients spanning so many binades that an eigenvector's
//    components are not held in one scale.
// n = 1 needs no solver: the node is alpha_0 and its weight 1.
#include "LAWS/recurrence/RecurrenceRule.h"

#include <cmath>
#include <cstdint>

#include "LAWS/recurrence/RecurrenceSolver.h"
#include "LAWS/recurrence/RecurrenceSplit.h"
#include "veltrane_recurrence.h"

namespace veltrane {
namespace laws {
namespace {

using special::DD;

constexpr std::size_t kTableArrays = 6;  // a, s, r, two words each

bool Aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % alignof(double) == 0; }

// Coefficient k of the two input forms, each pair summed exactly.
struct PairArrays {
    const DD* alpha;
    const DD* beta;
    DD Alpha(std::size_t k) const { return special::TwoSum(alpha[k].hi, alpha[k].lo); }
    DD Beta(std::size_t k) const { return special::TwoSum(beta[k].hi, beta[k].lo); }
    bool Finite(std::size_t k, bool of_beta) const {
        const DD v = of_beta ? beta[k] : alpha[k];
        return std::isfinite(v.hi) && std::isfinite(v.lo);
    }
};

struct SplitArrays {
    const double* alpha;
    const double* beta;
    const double* alpha_lo;  // may be null
    const double* beta_lo;
    DD Alpha(std::size_t k) const { return special::TwoSum(alpha[k], alpha_lo ? alpha_lo[k] : 0.0); }
    DD Beta(std::size_t k) const { return special::TwoSum(beta[k], beta_lo ? beta_lo[k] : 0.0); }
    bool Finite(std::size_t k, bool of_beta) const {
        const double hi = of_beta ? beta[k] : alpha[k];
        const double* low = of_beta ? beta_lo : alpha_lo;
        return std::isfinite(hi) && (low == nullptr || std::isfinite(low[k]));
    }
};

template <class Coefficients>
int Check(std::size_t n, const Coefficients& c, std::size_t* bad) {
    for (std::size_t k = 0; k < n; ++k) {
        int status = VELTRANE_OK;
        // A finite pair may still overflow when summed: that sum is not finite.
        if (!c.Finite(k, false) || !std::isfinite(c.Alpha(k).hi) || !c.Finite(k, true) ||
            !std::isfinite(c.Beta(k).hi)) {
            status = VELTRANE_EBADNUMBER;
        } else if (!(c.Beta(k).hi > 0.0)) {
            status = VELTRANE_EBETA;
        }
        if (status != VELTRANE_OK) {
            if (bad != nullptr) *bad = k;
            return status;
        }
    }
    return VELTRANE_OK;
}

DD ScaleBy(DD v, int e) { return DD{std::ldexp(v.hi, e), std::ldexp(v.lo, e)}; }

void FillNaN(std::size_t n, double* x, double* w) {
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = special::kNaN;
        w[i] = special::kNaN;
    }
}

template <class Coefficients>
int Rule(std::size_t n, const Coefficients& c, double* x, double* w, void* work, std::size_t work_size,
         std::size_t* bad) {
    if (n == 0) return VELTRANE_OK;
    const int checked = Check(n, c, bad);
    if (checked != VELTRANE_OK) return checked;
    if (work_size < RecurrenceWorkSize(n) || work == nullptr || !Aligned(work)) return VELTRANE_ESTORAGE;
    if (n == 1) {
        x[0] = special::ToDouble(c.Alpha(0));
        w[0] = 1.0;
        return VELTRANE_OK;
    }

    double* const a_hi = static_cast<double*>(work);
    double* const a_lo = a_hi + n;
    double* const s_hi = a_lo + n;
    double* const s_lo = s_hi + n;
    double* const r_hi = s_lo + n;
    double* const r_lo = r_hi + n;

    // The largest magnitude, then the common power of two.
    double largest = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const DD a = c.Alpha(k);
        a_hi[k] = a.hi;
        a_lo[k] = a.lo;
        const DD s = k == 0 ? DD{0.0, 0.0} : special::Sqrt(c.Beta(k));
        s_hi[k] = s.hi;
        s_lo[k] = s.lo;
        if (std::fabs(a.hi) > largest) largest = std::fabs(a.hi);
        if (s.hi > largest) largest = s.hi;
    }
    int e = 0;
    std::frexp(largest, &e);  // largest > 0: s_1 > 0 for n >= 2
    for (std::size_t k = 0; k < n; ++k) {
        const DD a = ScaleBy(DD{a_hi[k], a_lo[k]}, -e);
        const DD s = ScaleBy(DD{s_hi[k], s_lo[k]}, -e);
        a_hi[k] = a.hi;
        a_lo[k] = a.lo;
        s_hi[k] = s.hi;
        s_lo[k] = s.lo;
        const DD r = k == 0 ? DD{0.0, 0.0} : special::Div(DD{1.0, 0.0}, s);
        r_hi[k] = r.hi;
        r_lo[k] = r.lo;
    }

    const OrthonormalTable table{n, a_hi, a_lo, s_hi, s_lo, r_hi, r_lo};
    bool resolved = SolveOrthonormal(table, x, w);
    DD total{0.0, 0.0};
    for (std::size_t i = 0; resolved && i < n; ++i) {
        x[i] = std::ldexp(x[i], e);
        if (!std::isfinite(x[i]) || !(w[i] >= 0.0) || !std::isfinite(w[i]) || (i > 0 && !(x[i - 1] < x[i]))) {
            resolved = false;
        }
        total = special::Add(total, w[i]);
    }
    // Each weight is the law's own Christoffel number, not normalised by
    // the computed sum, so the sum tests them all (as the classical rules'
    // resolution test does, with its bound).
    if (resolved && !(std::fabs(special::ToDouble(total) - 1.0) <= VELTRANE_WEIGHT_SUM_BOUND)) resolved = false;
    if (!resolved) {
        FillNaN(n, x, w);
        return VELTRANE_EUNRESOLVED;
    }
    return VELTRANE_OK;
}

}  // namespace

std::size_t RecurrenceWorkSize(std::size_t n) {
    const std::size_t count = n > VELTRANE_MAX_COUNT ? VELTRANE_MAX_COUNT : n;
    return kTableArrays * count * sizeof(double);
}

int RecurrenceCheck(std::size_t n, const DD* alpha, const DD* beta, std::size_t* bad) {
    return Check(n, PairArrays{alpha, beta}, bad);
}

int RecurrenceRule(std::size_t n, const DD* alpha, const DD* beta, double* x, double* w, void* work,
                   std::size_t work_size, std::size_t* bad) {
    return Rule(n, PairArrays{alpha, beta}, x, w, work, work_size, bad);
}

int RecurrenceRuleSplit(std::size_t n, const double* alpha, const double* beta, const double* alpha_lo,
                        const double* beta_lo, double* x, double* w, void* work, std::size_t work_size,
                        std::size_t* bad) {
    return Rule(n, SplitArrays{alpha, beta, alpha_lo, beta_lo}, x, w, work, work_size, bad);
}

}  // namespace laws
}  // namespace veltrane
