#include "Oracle.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "Report.h"
#include "Values.h"
#include "veltrane.h"

namespace veltrane_fuzz {
namespace {

constexpr double kInf = HUGE_VAL;

// What an entry's exponents call for.
enum class Regime {
    kSound,           // finite, in (-1, kSoundBound]: the rule must be sound
    kAllNaN,          // every output NaN
    kResolvedOrNaN,   // finite but beyond the bound: sound within the library's bound, or all NaN
};

bool InSoundRange(double v) { return v > -1.0 && v <= kSoundBound; }
bool SolverAdmits(double v) { return v > -1.0 && v <= DBL_MAX; }  // false for NaN and +inf

Regime Classify(const Request& r) {
    const bool jacobi_mode = r.entry == Entry::kGaussMaster ? TruncatedCount(r.flag) == 0 : IsJacobiWeight(r.entry);
    if (r.entry == Entry::kGaussMaster) {
        if (!SolverAdmits(r.alpha) || (jacobi_mode && !SolverAdmits(r.beta))) return Regime::kAllNaN;
    } else {
        // Past the guard every exponent is above -1 or NaN.
        if (!std::isfinite(r.alpha) || (jacobi_mode && !std::isfinite(r.beta))) return Regime::kAllNaN;
    }
    if (InSoundRange(r.alpha) && (!jacobi_mode || InSoundRange(r.beta))) return Regime::kSound;
    return Regime::kResolvedOrNaN;
}

// The domain of the free nodes.
struct Domain {
    double lo;         // exclusive
    double hi;         // exclusive, but see hi_free
    bool hi_free;      // hi is not a fixed node: a free node may sit on it
};

// Sum of the weights with a running compensation, so that the test of
// |sum - 1| measures the rule, not the summation.
double CompensatedSum(const double* w, std::size_t n, const double* w0, const double* w1) {
    double sum = 0.0;
    double carry = 0.0;
    auto add = [&](double v) {
        const double t = sum + v;
        carry += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
        sum = t;
    };
    for (std::size_t i = 0; i < n; ++i) add(w[i]);
    if (w0 != nullptr) add(*w0);
    if (w1 != nullptr) add(*w1);
    return sum + carry;
}

void CheckWeight(const Request& r, const char* name, std::size_t i, double v) {
    if (!(v >= 0.0) || !std::isfinite(v)) Fail(r, "%s[%zu] = %a: not a finite non-negative weight", name, i, v);
}

void CheckSoundRule(const Request& r, const Outputs& o, const Domain& d, double tolerance) {
    const double* x = o.x;
    for (std::size_t i = 0; i < o.nodes; ++i) {
        const double t = x[i];
        if (!std::isfinite(t)) Fail(r, "x[%zu] = %a is not finite", i, t);
        const bool inside = t > d.lo && (t < d.hi || (d.hi_free && t == d.hi));
        if (!inside) Fail(r, "x[%zu] = %a lies outside (%a, %a)", i, t, d.lo, d.hi);
        if (i > 0 && !(x[i - 1] < t)) Fail(r, "x[%zu] = %a does not exceed x[%zu] = %a", i, t, i - 1, x[i - 1]);
        CheckWeight(r, "w", i, o.w[i]);
    }
    if (o.w0 != nullptr) CheckWeight(r, "w0", 0, *o.w0);
    if (o.w1 != nullptr) CheckWeight(r, "w1", 0, *o.w1);
    const double sum = CompensatedSum(o.w, o.nodes, o.w0, o.w1);
    if (!(std::fabs(sum - 1.0) <= tolerance)) Fail(r, "the weights sum to %a (1 %+.3e)", sum, sum - 1.0);
}

void CheckHermiteSymmetry(const Request& r, const Outputs& o) {
    const std::size_t n = o.nodes;
    for (std::size_t i = 0; i < n / 2; ++i) {
        const std::size_t j = n - 1 - i;
        if (!(o.x[i] == -o.x[j])) Fail(r, "x[%zu] = %a is not -x[%zu] = %a", i, o.x[i], j, -o.x[j]);
        if (std::memcmp(&o.w[i], &o.w[j], sizeof(double)) != 0)
            Fail(r, "w[%zu] = %a differs from w[%zu] = %a", i, o.w[i], j, o.w[j]);
    }
    if (n % 2 == 1 && o.x[n / 2] != 0.0) Fail(r, "the middle node x[%zu] = %a is not 0", n / 2, o.x[n / 2]);
}

void CheckAllNaN(const Request& r, const Outputs& o) {
    for (std::size_t i = 0; i < o.nodes; ++i) {
        if (!std::isnan(o.x[i])) Fail(r, "x[%zu] = %a, expected NaN", i, o.x[i]);
        if (!std::isnan(o.w[i])) Fail(r, "w[%zu] = %a, expected NaN", i, o.w[i]);
    }
    if (o.w0 != nullptr && !std::isnan(*o.w0)) Fail(r, "w0 = %a, expected NaN", *o.w0);
    if (o.w1 != nullptr && !std::isnan(*o.w1)) Fail(r, "w1 = %a, expected NaN", *o.w1);
}

bool AllNaN(const Outputs& o) {
    for (std::size_t i = 0; i < o.nodes; ++i)
        if (!std::isnan(o.x[i]) || !std::isnan(o.w[i])) return false;
    return (o.w0 == nullptr || std::isnan(*o.w0)) && (o.w1 == nullptr || std::isnan(*o.w1));
}

// A count of 0 or less: only the fixed weights are written.
void CheckNoFreeNode(const Request& r, const Outputs& o, Regime regime) {
    if (o.w0 == nullptr) return;
    if (regime == Regime::kAllNaN) {
        CheckAllNaN(r, o);
        return;
    }
    if (r.entry == Entry::kRadauJacobi) {
        // The single node 0 carries the whole measure, at any finite exponent.
        if (*o.w0 != 1.0) Fail(r, "the one-node Radau rule has w0 = %a, not 1", *o.w0);
        return;
    }
    if (regime == Regime::kSound) CheckSoundRule(r, o, Domain{0.0, 1.0, false}, kSumTolerance);
    if (regime == Regime::kResolvedOrNaN && !AllNaN(o))
        CheckSoundRule(r, o, Domain{0.0, 1.0, false}, VELTRANE_WEIGHT_SUM_BOUND);
}

}  // namespace

void CheckOutcome(const Request& r, const Outputs& o) {
    if (o.returned != 0) Fail(r, "returned %d, not 0", o.returned);
    const Regime regime = Classify(r);
    if (o.nodes == 0) {
        CheckNoFreeNode(r, o, regime);
        return;
    }
    if (regime == Regime::kAllNaN) {
        CheckAllNaN(r, o);
        return;
    }
    if (regime == Regime::kResolvedOrNaN && AllNaN(o)) return;
    const double tolerance = regime == Regime::kSound ? kSumTolerance : VELTRANE_WEIGHT_SUM_BOUND;

    switch (r.entry) {
        case Entry::kGaussMaster:
        case Entry::kLaguerre: CheckSoundRule(r, o, Domain{0.0, kInf, false}, tolerance); break;
        case Entry::kJacobi:
        case Entry::kRadauJacobi: CheckSoundRule(r, o, Domain{0.0, 1.0, true}, tolerance); break;
        case Entry::kLobattoJacobi: CheckSoundRule(r, o, Domain{0.0, 1.0, false}, tolerance); break;
        case Entry::kHermite:
            CheckHermiteSymmetry(r, o);
            CheckSoundRule(r, o, Domain{-kInf, kInf, false}, tolerance);
            break;
    }
}

}  // namespace veltrane_fuzz
