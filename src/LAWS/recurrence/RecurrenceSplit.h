// RecurrenceRule (RecurrenceRule.h) on coefficients given as separate
// arrays of leading and low words, as the C interface receives them:
// coefficient k is alpha[k] + alpha_lo[k] (beta[k] + beta_lo[k]), a null
// low array meaning low words of 0. Same statuses, storage and bits as
// RecurrenceRule on the pairs.
#ifndef VELTRANE_LAWS_RECURRENCE_RECURRENCESPLIT_H
#define VELTRANE_LAWS_RECURRENCE_RECURRENCESPLIT_H

#include <cstddef>

namespace veltrane {
namespace laws {

int RecurrenceRuleSplit(std::size_t n, const double* alpha, const double* beta, const double* alpha_lo,
                        const double* beta_lo, double* x, double* w, void* work, std::size_t work_size,
                        std::size_t* bad);

}  // namespace laws
}  // namespace veltrane

#endif
