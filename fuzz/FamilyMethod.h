// veltrane_rule_method, veltrane_rule_log and the families' _log functions
// on a request of the family table: the statuses and refusal records of
// the method, count limit and logw checks (FamilyRefusal.h), the rule's
// entries written in x, w and logw and nothing past them (guarded memory),
// nothing written where refused, NaN in all three where unresolved; a
// resolved rule ascending inside its support with log-weights that are
// finite and the logarithms of its normal weights; x and w the same bits
// with and without log-weights; below the crossover the automatic and the
// pinned methods veltrane_rule's bits; and the pinned method's own count
// limit.
#ifndef VELTRANE_FUZZ_FAMILYMETHOD_H
#define VELTRANE_FUZZ_FAMILYMETHOD_H

#include "FamilyRequest.h"

namespace veltrane_fuzz {

void CheckFamilyMethod(const FamilyRequest& r);

}  // namespace veltrane_fuzz

#endif
