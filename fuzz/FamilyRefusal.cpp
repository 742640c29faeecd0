#include "FamilyRefusal.h"

#include <cmath>
#include <limits>
#include <cstring>

#include "Report.h"

namespace veltrane_fuzz {
namespace {

// The range of every exponent of the family table: finite and above -1.
bool InRange(double v) { return std::isfinite(v) && v > -1.0; }

// The one derived exponent of the table: the Hermite rule's half-line
// exponent, formed as the builders form it.
bool HasDerived(int family, std::size_t k) { return family == VELTRANE_FAMILY_HERMITE && k == 0; }
double Derived(double alpha) { return (alpha - 1.0) / 2.0; }

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

int Record(veltrane_refusal* e, int status, int argument, double value) {
    e->argument = argument;
    e->derived = 0;
    e->value = value;
    e->derived_value = std::numeric_limits<double>::quiet_NaN();
    return status;
}

// The checks in the header's order; method is VELTRANE_METHOD_AUTO for
// veltrane_rule and veltrane_rule_check. logw_null: a refused null logw.
int Expected(const FamilyRequest& r, int method, bool with_storage, bool logw_null, veltrane_refusal* e) {
    const veltrane_family_info* info = veltrane_family(r.family);
    if (info == nullptr) return Record(e, VELTRANE_EBADFAMILY, -1, 0.0);
    if (method != VELTRANE_METHOD_AUTO && method != VELTRANE_METHOD_PINNED && method != VELTRANE_METHOD_FAST)
        return Record(e, VELTRANE_EBADMETHOD, -1, 0.0);
    const std::size_t limit = method == VELTRANE_METHOD_PINNED ? VELTRANE_MAX_COUNT : VELTRANE_MAX_LARGE_COUNT;
    if (r.n > limit) return Record(e, VELTRANE_ETOOMANY, 0, static_cast<double>(r.n));
    if (r.null_parameters) return Record(e, VELTRANE_ENULL, 1, 0.0);
    for (std::size_t k = 0; k < info->parameter_count; ++k) {
        const double p = r.parameters[k];
        const int argument = static_cast<int>(k) + 1;
        if (!InRange(p)) return Record(e, VELTRANE_EBADEXPONENT, argument, p);
        if (HasDerived(r.family, k) && !InRange(Derived(p))) {
            Record(e, VELTRANE_EBADEXPONENT, argument, p);
            e->derived = 1;
            e->derived_value = Derived(p);
            return VELTRANE_EBADEXPONENT;
        }
    }
    const int x_at = static_cast<int>(info->parameter_count) + 1;
    if (with_storage && r.n + info->fixed_nodes > 0) {
        if (r.null_x) return Record(e, VELTRANE_ENULL, x_at, 0.0);
        if (r.null_w) return Record(e, VELTRANE_ENULL, x_at + 1, 0.0);
        if (logw_null) return Record(e, VELTRANE_ENULL, x_at + 2, 0.0);
    }
    return Record(e, VELTRANE_OK, -1, 0.0);
}

}  // namespace

int ExpectedRefusal(const FamilyRequest& r, bool with_storage, veltrane_refusal* e) {
    return Expected(r, VELTRANE_METHOD_AUTO, with_storage, false, e);
}

int ExpectedMethodRefusal(const FamilyRequest& r, bool logw_required, veltrane_refusal* e) {
    if (logw_required) return Expected(r, VELTRANE_METHOD_AUTO, true, r.null_logw, e);
    return Expected(r, r.method, true, false, e);
}

void CheckRefusal(const FamilyRequest& r, const char* call, int status, const veltrane_refusal& got) {
    veltrane_refusal want;
    const int expected = ExpectedRefusal(r, std::strcmp(call, "veltrane_rule") == 0, &want);
    const std::string what = Describe(r);
    if (status != expected && !(expected == VELTRANE_OK && status == VELTRANE_EUNRESOLVED))
        FailDescribed(what, "%s: status %d, the arguments call for %d", call, status, expected);
    if (got.argument != want.argument || got.derived != want.derived)
        FailDescribed(what, "%s: refusal names argument %d (derived %d), the arguments call for %d (derived %d)", call,
                      got.argument, got.derived, want.argument, want.derived);
    // The named argument really is out of range: its value as the record
    // gives it, and the derived exponent where the record says so.
    if (got.argument >= 0 && !SameBits(got.value, want.value))
        FailDescribed(what, "%s: refusal value %a, argument %d holds %a", call, got.value, got.argument, want.value);
    if (got.derived == 1 ? !SameBits(got.derived_value, want.derived_value) : !std::isnan(got.derived_value))
        FailDescribed(what, "%s: refusal derived value %a, expected %a", call, got.derived_value, want.derived_value);
}

}  // namespace veltrane_fuzz
