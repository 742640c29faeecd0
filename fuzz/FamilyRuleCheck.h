// veltrane_rule_check against veltrane_rule on the same request: the same
// status (VELTRANE_OK where the rule was built, resolved or not) and the
// same refusal record, computed from the parameters on a read-only page;
// and the family table's row, whose fields the checks read, consistent
// with itself.
#ifndef VELTRANE_FUZZ_FAMILYRULECHECK_H
#define VELTRANE_FUZZ_FAMILYRULECHECK_H

#include "FamilyRequest.h"

namespace veltrane_fuzz {

// rule_status and rule_refusal: what veltrane_rule returned and wrote
// (FamilyRule.h).
void CheckFamilyRuleCheck(const FamilyRequest& r, int rule_status, const veltrane_refusal& rule_refusal);

}  // namespace veltrane_fuzz

#endif
