// The O(n) method (LargeRules.h). No family has it yet.
#include "LargeRules.h"

#include <cmath>

#include "veltrane_rules.h"

namespace veltrane {
namespace large {

int LargeRule(int family, std::size_t n, const double*, double* x, double* w, double* logw) {
    const veltrane_family_info* info = veltrane_family(family);
    const std::size_t m = info == nullptr ? 0 : n + info->fixed_nodes;
    for (std::size_t i = 0; i < m; ++i) {
        x[i] = NAN;
        w[i] = NAN;
        if (logw != nullptr) logw[i] = NAN;
    }
    return VELTRANE_EUNRESOLVED;
}

}  // namespace large
}  // namespace veltrane
