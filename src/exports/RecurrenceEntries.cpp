// The by-value entries of veltrane_recurrence.h for rules from recurrence
// coefficients: the count and the pointers checked here, the coefficients
// and the storage by the builder (LAWS/recurrence/), which refuses before it
// writes anything.
#include <cstddef>

#include "LAWS/recurrence/RecurrenceRule.h"
#include "LAWS/recurrence/RecurrenceSplit.h"
#include "veltrane_recurrence.h"

namespace {

constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

int Report(std::size_t* index, std::size_t value, int status) {
    if (index != nullptr) *index = value;
    return status;
}

}  // namespace

extern "C" size_t veltrane_recurrence_work_size(size_t n) { return veltrane::laws::RecurrenceWorkSize(n); }

extern "C" int veltrane_from_recurrence(size_t n, const double* alpha, const double* beta, const double* alpha_lo,
                                        const double* beta_lo, double* x, double* w, void* work, size_t work_size,
                                        size_t* index) {
    if (n > VELTRANE_MAX_COUNT) return Report(index, kNoIndex, VELTRANE_ETOOMANY);
    if (n == 0) return Report(index, kNoIndex, VELTRANE_OK);
    if (alpha == nullptr || beta == nullptr || x == nullptr || w == nullptr || work == nullptr) {
        return Report(index, kNoIndex, VELTRANE_ENULL);
    }
    std::size_t bad = kNoIndex;
    const int status =
        veltrane::laws::RecurrenceRuleSplit(n, alpha, beta, alpha_lo, beta_lo, x, w, work, work_size, &bad);
    return Report(index, bad, status);
}
