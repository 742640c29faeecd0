#include "FamilyMethod.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "FamilyRefusal.h"
#include "GuardedMemory.h"
#include "Report.h"

namespace veltrane_fuzz {
namespace {

bool SameBits(const double* a, const double* b, std::size_t m) {
    return m == 0 || std::memcmp(a, b, m * sizeof(double)) == 0;
}

int LogByValue(const FamilyRequest& r, double* x, double* w, double* logw) {
    const double a = r.parameters[0], b = r.parameters[1];
    switch (r.family) {
        case VELTRANE_FAMILY_JACOBI: return veltrane_jacobi_log(r.n, a, b, x, w, logw);
        case VELTRANE_FAMILY_RADAU: return veltrane_radau_log(r.n, a, b, x, w, logw);
        case VELTRANE_FAMILY_LOBATTO: return veltrane_lobatto_log(r.n, a, b, x, w, logw);
        case VELTRANE_FAMILY_LAGUERRE: return veltrane_laguerre_log(r.n, a, x, w, logw);
        case VELTRANE_FAMILY_HERMITE: return veltrane_hermite_log(r.n, a, x, w, logw);
        case VELTRANE_FAMILY_SYMMETRIC: return veltrane_symmetric_log(r.n, a, x, w, logw);
        default: return -1;
    }
}

// The status and record against the ones the arguments call for.
void Expect(const FamilyRequest& r, const char* call, bool logw_required, int status, const veltrane_refusal& got,
            bool have_record) {
    veltrane_refusal want;
    const int expected = ExpectedMethodRefusal(r, logw_required, &want);
    const std::string what = Describe(r);
    if (status != expected && !(expected == VELTRANE_OK && status == VELTRANE_EUNRESOLVED))
        FailDescribed(what, "%s: status %d, the arguments call for %d", call, status, expected);
    if (have_record && (got.argument != want.argument || got.derived != want.derived))
        FailDescribed(what, "%s: refusal names argument %d, the arguments call for %d", call, got.argument,
                      want.argument);
}

// A resolved rule: nodes finite, ascending, inside the support, the fixed
// ones at its ends; weights finite and not negative; log-weights finite
// (but -inf for a pinned weight of 0 where the fast method has no rule),
// and within 1e-12 max(1, |ln w|) of ln w where w is a normal double
// (pinned: within an ulp).
void CheckResolved(const FamilyRequest& r, const veltrane_family_info& info, const double* x, const double* w,
                   const double* logw, std::size_t m, bool pinned) {
    const std::string what = Describe(r);
    for (std::size_t i = 0; i < m; ++i) {
        if (!std::isfinite(x[i]) || !(x[i] >= info.lower && x[i] <= info.upper) || (i > 0 && !(x[i - 1] < x[i])))
            FailDescribed(what, "node %zu = %a is not ascending inside the support", i, x[i]);
        if (!std::isfinite(w[i]) || w[i] < 0.0) FailDescribed(what, "weight %zu = %a", i, w[i]);
        if (logw == nullptr) continue;
        // The one exception the header makes: a pinned rule whose
        // log-weights the fast method cannot give keeps the logarithms of
        // its weights as they are, -inf for a weight of 0.
        const bool pinned_zero = pinned && w[i] == 0.0 && logw[i] == -HUGE_VAL;
        if (!std::isfinite(logw[i]) && !pinned_zero)
            FailDescribed(what, "log-weight %zu = %a is not finite", i, logw[i]);
        if (w[i] >= DBL_MIN) {
            const double ln = std::log(w[i]);
            const double bound = pinned ? std::fabs(std::nextafter(ln, 0.0) - ln) * 1.0001
                                        : 1e-12 * std::fmax(1.0, std::fabs(ln));
            if (!(std::fabs(logw[i] - ln) <= bound))
                FailDescribed(what, "log-weight %zu = %a, but ln w = %a", i, logw[i], ln);
        }
    }
    if (info.fixed_lower == 1 && m > 0 && x[0] != info.lower) FailDescribed(what, "the fixed lower node is %a", x[0]);
    if (info.fixed_upper == 1 && m > 0 && x[m - 1] != info.upper)
        FailDescribed(what, "the fixed upper node is %a", x[m - 1]);
}

}  // namespace

void CheckFamilyMethod(const FamilyRequest& r) {
    static GuardedArena x_arena(kMaxFamilyCount + 2), w_arena(kMaxFamilyCount + 2), l_arena(kMaxFamilyCount + 2);
    static ReadOnlyBlock parameter_page(sizeof r.parameters);
    const veltrane_family_info* info = veltrane_family(r.family);
    const std::size_t length = info != nullptr && r.n <= kMaxFamilyCount ? r.n + info->fixed_nodes : 0;
    double* x = x_arena.Place(length, r.flush_high);
    double* w = w_arena.Place(length, !r.flush_high);
    double* l = l_arena.Place(length, r.flush_high);
    const double* p = static_cast<const double*>(parameter_page.Hold(r.parameters, sizeof r.parameters));
    const double* pp = r.null_parameters ? nullptr : p;
    double* xp = r.null_x ? nullptr : x;
    double* wp = r.null_w ? nullptr : w;
    double* lp = r.logs && !r.null_logw ? l : nullptr;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    veltrane_refusal record{-2, -2, nan, nan};
    const int status = veltrane_rule_method(r.family, r.n, pp, r.method, xp, wp, lp, r.null_refusal ? nullptr : &record);

    const std::string what = Describe(r);
    if (!x_arena.SlackIntact() || !w_arena.SlackIntact() || !l_arena.SlackIntact())
        FailDescribed(what, "veltrane_rule_method wrote past the rule's %zu entries", length);
    Expect(r, "veltrane_rule_method", false, status, record, !r.null_refusal);
    const bool built = status == VELTRANE_OK || status == VELTRANE_EUNRESOLVED;
    for (std::size_t i = 0; i < length; ++i) {
        const bool fresh = IsSentinel(x[i]) && IsSentinel(w[i]) && IsSentinel(l[i]);
        const bool written = !IsSentinel(x[i]) && !IsSentinel(w[i]) && (lp == nullptr || !IsSentinel(l[i]));
        if (built && !written) FailDescribed(what, "veltrane_rule_method left entry %zu unwritten", i);
        if (!built && !fresh) FailDescribed(what, "veltrane_rule_method wrote entry %zu of a refused request", i);
        if (lp == nullptr && !IsSentinel(l[i])) FailDescribed(what, "log-weight %zu written where none was asked", i);
        if (status == VELTRANE_EUNRESOLVED && (!std::isnan(x[i]) || !std::isnan(w[i]) || (lp && !std::isnan(l[i]))))
            FailDescribed(what, "unresolved, but entry %zu is %a %a", i, x[i], w[i]);
    }
    const bool pinned = r.method == VELTRANE_METHOD_PINNED || r.method == VELTRANE_METHOD_AUTO;  // n < the crossover
    if (status == VELTRANE_OK) CheckResolved(r, *info, x, w, lp, length, pinned);

    // The pinned method's own limit, checked before the parameters.
    if (info != nullptr) {
        veltrane_refusal limit{-2, -2, nan, nan};
        const int s = veltrane_rule_method(r.family, VELTRANE_MAX_COUNT + 1 + r.n % 3, pp, VELTRANE_METHOD_PINNED,
                                           nullptr, nullptr, nullptr, &limit);
        if (s != VELTRANE_ETOOMANY || limit.argument != 0)
            FailDescribed(what, "the pinned method above its limit: status %d, argument %d", s, limit.argument);
    }
    if (!built || xp == nullptr || wp == nullptr || pp == nullptr) return;

    // x and w the same bits with and without log-weights; for the pinned
    // and (below the crossover) the automatic method, veltrane_rule's.
    std::vector<double> xv(length + 1), wv(length + 1), lv(length + 1);
    const int plain = veltrane_rule_method(r.family, r.n, p, r.method, xv.data(), wv.data(),
                                           lp == nullptr ? lv.data() : nullptr, nullptr);
    if (plain != status || (status == VELTRANE_OK && (!SameBits(xv.data(), x, length) || !SameBits(wv.data(), w, length))))
        FailDescribed(what, "x and w change with log-weights asked for (status %d, then %d)", status, plain);
    if (pinned && r.n < VELTRANE_FAST_FROM) {
        const int s = veltrane_rule(r.family, r.n, p, xv.data(), wv.data(), nullptr);
        if (s != status || (status == VELTRANE_OK && (!SameBits(xv.data(), x, length) || !SameBits(wv.data(), w, length))))
            FailDescribed(what, "method %d below the crossover: not veltrane_rule's bits", r.method);
    }

    // veltrane_rule_log and the family's _log function: the automatic
    // method with log-weights, to the bit.
    if (r.method != VELTRANE_METHOD_AUTO || !r.logs) return;
    std::vector<double> gx(length), gw(length), gl(length);
    veltrane_refusal log_record{-2, -2, nan, nan};
    const int generic = veltrane_rule_log(r.family, r.n, p, gx.data(), gw.data(), r.null_logw ? nullptr : gl.data(),
                                          &log_record);
    Expect(r, "veltrane_rule_log", true, generic, log_record, true);
    const int own = LogByValue(r, xv.data(), wv.data(), r.null_logw ? nullptr : lv.data());
    if (own != generic) FailDescribed(what, "veltrane_rule_log: status %d, veltrane_%s_log %d", generic, info->name, own);
    if (generic != VELTRANE_OK || r.null_logw) return;
    if (!SameBits(gx.data(), x, length) || !SameBits(gw.data(), w, length) || !SameBits(gl.data(), l, length) ||
        !SameBits(xv.data(), x, length) || !SameBits(wv.data(), w, length) || !SameBits(lv.data(), l, length))
        FailDescribed(what, "veltrane_rule_log or veltrane_%s_log: not veltrane_rule_method's bits", info->name);
}

}  // namespace veltrane_fuzz
