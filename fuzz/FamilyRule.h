// veltrane_rule against the family's own by-value function: the same
// status and the same bits, the rule's n + fixed_nodes entries written and
// nothing past them (guarded memory), nothing written where the arguments
// are refused, null storage of a rule of positive length refused with
// VELTRANE_ENULL, and the refusal record as FamilyRefusal.h derives it.
#ifndef VELTRANE_FUZZ_FAMILYRULE_H
#define VELTRANE_FUZZ_FAMILYRULE_H

#include "FamilyRequest.h"

namespace veltrane_fuzz {

// Makes the call and checks it; *status and *refusal get what
// veltrane_rule returned (refusal as written, or untouched where the
// request passes no record).
void CheckFamilyRule(const FamilyRequest& r, int* status, veltrane_refusal* refusal);

}  // namespace veltrane_fuzz

#endif
