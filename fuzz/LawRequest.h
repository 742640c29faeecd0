// A request of the laws' interface (veltrane_laws.h), first byte 0xff: a
// law (any int, mostly the table's), a count, its parameters, and which
// entry; or a caller's density on an interval. CheckLawRequest makes the
// call on guarded memory and checks it: the status is the one the checks
// (veltrane_law_check, veltrane_law_max_count) predict or one of those that
// only computing can give, nothing is written past the outputs, and
// computed coefficients are those of a probability law on its support
// (beta_0 = 1, beta_k > 0 and finite, alpha_k inside the support); a rule's
// nodes ascend inside the support and its weights are finite and not negative (a far tail weight may
// underflow to 0, as in every rule of the library) and sum to 1.
#ifndef VELTRANE_FUZZ_LAWREQUEST_H
#define VELTRANE_FUZZ_LAWREQUEST_H

#include <cstddef>
#include <cstdint>

#include "ByteSource.h"

namespace veltrane_fuzz {

constexpr unsigned kLawRequestFirst = 0xff;

struct LawRequest {
    int law;
    std::size_t n;
    double parameters[6];
    bool rule;     // veltrane_law_rule, else veltrane_law_coefficients
    bool density;  // veltrane_density_coefficients on [parameters[0], parameters[1]]
};

LawRequest DecodeLawRequest(ByteSource& in);

// The cost in the fuzzer's budget units (count^2 of the solver).
std::int64_t LawCost(const LawRequest& r);

void CheckLawRequest(const LawRequest& r);

}  // namespace veltrane_fuzz

#endif
