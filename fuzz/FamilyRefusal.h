// What the family table's checks must answer, derived here from the
// argument values alone: the first refused argument in the order the
// header gives (the family, the count, each parameter and the exponent
// derived from it, a null parameter array, then x and w), and a refusal
// record that names an argument which really is out of range.
#ifndef VELTRANE_FUZZ_FAMILYREFUSAL_H
#define VELTRANE_FUZZ_FAMILYREFUSAL_H

#include <string>

#include "FamilyRequest.h"

namespace veltrane_fuzz {

// The status veltrane_rule (with_storage) or veltrane_rule_check must
// return before anything is built, with *expected the record it must
// write; VELTRANE_OK where the request must reach the builder.
int ExpectedRefusal(const FamilyRequest& r, bool with_storage, veltrane_refusal* expected);

// The same for veltrane_rule_method with the request's method (and
// r.logs: logw given, null where r.null_logw) or, where logw_required,
// for veltrane_rule_log, whose null logw is refused.
int ExpectedMethodRefusal(const FamilyRequest& r, bool logw_required, veltrane_refusal* expected);

// status and *got (a record the call wrote) against the expected ones;
// VELTRANE_EUNRESOLVED may stand for an expected VELTRANE_OK. Aborts on a
// finding.
void CheckRefusal(const FamilyRequest& r, const char* call, int status, const veltrane_refusal& got);

}  // namespace veltrane_fuzz

#endif
