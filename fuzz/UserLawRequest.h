// Requests of veltrane_recurrence.h: a rule from recurrence coefficients, a
// discrete law or a mixture, decoded from the fuzzer's bytes and checked.
//
// Layout: the marker byte kUserLawRequest; a byte whose value mod 3 picks the
// call; a byte for n (mod 33); a byte for the entry count (mod 49: the
// coefficients beyond n are not read; the points of a discrete law; the
// nodes of a mixture, split into up to 3 components); a byte of options
// (low words present, workspace one byte short); then per value a selector
// byte and, for some selectors, 8 raw bytes (DecodeLawValue).
//
// The checks: the status is the one the header's order of checks gives
// (an oracle here finds the first refused entry and the support size);
// a refusal names that index and leaves x and w as they were; an accepted
// rule has finite, strictly ascending nodes inside the hull of the points
// (discrete laws and mixtures), finite weights >= 0 summing to 1 within
// 1e-10, or else is VELTRANE_EUNRESOLVED with every entry NaN.
#ifndef VELTRANE_FUZZ_USERLAWREQUEST_H
#define VELTRANE_FUZZ_USERLAWREQUEST_H

#include <cstdint>

#include "ByteSource.h"

namespace veltrane_fuzz {

constexpr unsigned kUserLawRequest = 0xfe;

// Decodes one request (the marker byte included) and checks it; returns its
// cost in the units of the fuzzer's budget (count^2 of the solve).
std::int64_t RunUserLawRequest(ByteSource& in);

}  // namespace veltrane_fuzz

#endif
