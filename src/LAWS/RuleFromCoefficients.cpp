// The rule of a law's coefficients: the library's solver of three-term
// recurrences in double-double (LAWS/recurrence/RecurrenceRule.h).
#include "LAWS/RuleFromCoefficients.h"

#include "LAWS/recurrence/RecurrenceRule.h"

namespace veltrane {
namespace laws {

int RuleFromCoefficients(std::size_t n, const DD* alpha, const DD* beta, double* x, double* w, void* work,
                         std::size_t work_size) {
    return RecurrenceRule(n, alpha, beta, x, w, work, work_size, nullptr);
}

std::size_t RuleWorkBytes(std::size_t n) { return RecurrenceWorkSize(n); }

}  // namespace laws
}  // namespace veltrane
