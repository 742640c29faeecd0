// The by-value interface (veltrane_rules.h) on the request just made of a
// rule-family entry point: the same count and exponents must give the
// entry's bits, fixed nodes in place, or be refused with a status where the
// entry's guard would have stopped the process, or where an exponent is not
// finite; a refusal writes nothing, and nothing here may end the process.
#ifndef VELTRANE_FUZZ_INTERFACEAGREEMENT_H
#define VELTRANE_FUZZ_INTERFACEAGREEMENT_H

#include "Caller.h"
#include "Request.h"

namespace veltrane_fuzz {

// out: what the entry point wrote, or null where its guard stops r (the
// entry was then not called in this process).
void CheckInterfaceAgreement(const Request& r, const Outputs* out);

}  // namespace veltrane_fuzz

#endif
