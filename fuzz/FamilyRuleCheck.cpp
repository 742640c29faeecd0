#include "FamilyRuleCheck.h"

#include <cmath>
#include <limits>
#include <cstring>

#include "FamilyRefusal.h"
#include "GuardedMemory.h"
#include "Report.h"

namespace veltrane_fuzz {
namespace {

bool SameRecord(const veltrane_refusal& a, const veltrane_refusal& b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (a.argument == b.argument && a.derived == b.derived &&
                                                  std::memcmp(&a.value, &b.value, sizeof a.value) == 0 &&
                                                  std::isnan(a.derived_value) && std::isnan(b.derived_value));
}

void CheckRow(const FamilyRequest& r, const veltrane_family_info* info) {
    const std::string what = Describe(r);
    const bool family = r.family >= 0 && r.family < VELTRANE_FAMILY_COUNT;
    if ((info != nullptr) != family)
        FailDescribed(what, "veltrane_family(%d) is %p", r.family, static_cast<const void*>(info));
    if (info == nullptr) return;
    if (info->family != r.family || info->name == nullptr || info->parameter_count < 1 ||
        info->parameter_count > VELTRANE_MAX_PARAMETERS ||
        info->fixed_nodes != static_cast<std::size_t>(info->fixed_lower + info->fixed_upper) ||
        !(info->lower < info->upper))
        FailDescribed(what, "veltrane_family(%d): an inconsistent row", r.family);
    for (std::size_t k = 0; k < VELTRANE_MAX_PARAMETERS; ++k)
        if ((info->parameter_names[k] != nullptr) != (k < info->parameter_count))
            FailDescribed(what, "veltrane_family(%d): parameter name %zu", r.family, k);
}

}  // namespace

void CheckFamilyRuleCheck(const FamilyRequest& r, int rule_status, const veltrane_refusal& rule_refusal) {
    static ReadOnlyBlock parameter_page(sizeof r.parameters);
    CheckRow(r, veltrane_family(r.family));
    const double* p = static_cast<const double*>(parameter_page.Hold(r.parameters, sizeof r.parameters));
    veltrane_refusal record{-2, -2, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    const int status = veltrane_rule_check(r.family, r.n, r.null_parameters ? nullptr : p, &record);
    if (veltrane_rule_check(r.family, r.n, r.null_parameters ? nullptr : p, nullptr) != status)
        FailDescribed(Describe(r), "veltrane_rule_check: the status depends on the refusal record");
    CheckRefusal(r, "veltrane_rule_check", status, record);
    // veltrane_rule refused its storage, or built: the checks alone pass.
    const bool storage = rule_status == VELTRANE_ENULL && !r.null_parameters;
    const bool built = rule_status == VELTRANE_OK || rule_status == VELTRANE_EUNRESOLVED;
    const int want = built || storage ? VELTRANE_OK : rule_status;
    if (status != want)
        FailDescribed(Describe(r), "veltrane_rule_check: status %d, veltrane_rule gave %d", status, rule_status);
    if (!r.null_refusal && !built && !storage && !SameRecord(record, rule_refusal))
        FailDescribed(Describe(r), "veltrane_rule_check: refusal argument %d value %a, veltrane_rule's %d %a",
                      record.argument, record.value, rule_refusal.argument, rule_refusal.value);
}

}  // namespace veltrane_fuzz
