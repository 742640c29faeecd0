#include "FamilyRule.h"

#include <cmath>
#include <limits>
#include <cstring>
#include <vector>

#include "FamilyRefusal.h"
#include "GuardedMemory.h"
#include "Report.h"

namespace veltrane_fuzz {
namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

int ByValue(const FamilyRequest& r, std::size_t n, double* x, double* w) {
    const double a = r.parameters[0], b = r.parameters[1];
    switch (r.family) {
        case VELTRANE_FAMILY_JACOBI: return veltrane_jacobi(n, a, b, x, w);
        case VELTRANE_FAMILY_RADAU: return veltrane_radau(n, a, b, x, w);
        case VELTRANE_FAMILY_LOBATTO: return veltrane_lobatto(n, a, b, x, w);
        case VELTRANE_FAMILY_LAGUERRE: return veltrane_laguerre(n, a, x, w);
        case VELTRANE_FAMILY_HERMITE: return veltrane_hermite(n, a, x, w);
        case VELTRANE_FAMILY_SYMMETRIC: return veltrane_symmetric(n, a, x, w);
        default: return -1;
    }
}

// A record no call writes: argument -2.
veltrane_refusal Unwritten() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return veltrane_refusal{-2, -2, nan, nan};
}

}  // namespace

void CheckFamilyRule(const FamilyRequest& r, int* status, veltrane_refusal* refusal) {
    static GuardedArena x_arena(kMaxFamilyCount + 2), w_arena(kMaxFamilyCount + 2);
    static ReadOnlyBlock parameter_page(sizeof r.parameters);
    const veltrane_family_info* info = veltrane_family(r.family);
    const std::size_t length = info != nullptr && r.n <= kMaxFamilyCount ? r.n + info->fixed_nodes : 0;
    double* x = x_arena.Place(length, r.flush_high);
    double* w = w_arena.Place(length, !r.flush_high);
    const double* p = static_cast<const double*>(parameter_page.Hold(r.parameters, sizeof r.parameters));
    veltrane_refusal record = Unwritten();
    *status = veltrane_rule(r.family, r.n, r.null_parameters ? nullptr : p, r.null_x ? nullptr : x,
                            r.null_w ? nullptr : w, r.null_refusal ? nullptr : &record);
    *refusal = record;

    const std::string what = Describe(r);
    if (!x_arena.SlackIntact() || !w_arena.SlackIntact())
        FailDescribed(what, "veltrane_rule wrote past the rule's %zu entries", length);
    if (r.null_refusal) {
        veltrane_refusal want;
        const int expected = ExpectedRefusal(r, true, &want);
        if (*status != expected && !(expected == VELTRANE_OK && *status == VELTRANE_EUNRESOLVED))
            FailDescribed(what, "veltrane_rule: status %d, the arguments call for %d", *status, expected);
    } else {
        CheckRefusal(r, "veltrane_rule", *status, record);
    }
    const bool built = *status == VELTRANE_OK || *status == VELTRANE_EUNRESOLVED;
    for (std::size_t i = 0; i < length; ++i) {
        const bool x_fresh = IsSentinel(x[i]), w_fresh = IsSentinel(w[i]);
        if (built && (x_fresh || w_fresh)) FailDescribed(what, "veltrane_rule left entry %zu unwritten", i);
        if (!built && (!x_fresh || !w_fresh))
            FailDescribed(what, "veltrane_rule wrote entry %zu of a refused request (status %d)", i, *status);
    }
    if (*status == VELTRANE_EUNRESOLVED) {
        for (std::size_t i = 0; i < length; ++i)
            if (!std::isnan(x[i]) || !std::isnan(w[i]))
                FailDescribed(what, "veltrane_rule: unresolved, but entry %zu is %a %a", i, x[i], w[i]);
    }

    // The family's own function, with storage wherever the request has it.
    if (info == nullptr || r.null_parameters) return;
    const std::size_t slots = r.n <= kMaxFamilyCount ? length : 0;
    const double mark = 0x1.5p-1000;  // stands past the end; no call may change it
    std::vector<double> xv(slots + 1, mark), wv(slots + 1, mark);
    const int own = ByValue(r, r.n, r.null_x ? nullptr : xv.data(), r.null_w ? nullptr : wv.data());
    if (own != *status) FailDescribed(what, "veltrane_rule: status %d, veltrane_%s gives %d", *status, info->name, own);
    if (!SameBits(xv[slots], mark) || !SameBits(wv[slots], mark))
        FailDescribed(what, "veltrane_%s wrote past the rule's %zu entries", info->name, slots);
    if (!built) return;
    for (std::size_t i = 0; i < slots; ++i)
        if (!SameBits(xv[i], x[i]) || !SameBits(wv[i], w[i]))
            FailDescribed(what, "entry %zu: veltrane_rule %a %a, veltrane_%s %a %a", i, x[i], w[i], info->name, xv[i],
                          wv[i]);
}

}  // namespace veltrane_fuzz
