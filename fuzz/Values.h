// The argument values a request is made of, decoded from the fuzzer's bytes.
//
// Each decoder reads a selector byte first. Part of its range picks a value
// from a table of the doubles where the library's arithmetic changes
// behaviour (the guard's -1 and its neighbours, 0 and -0, subnormals, the
// largest double, both infinities, NaNs); part gives the raw bits of any
// double; the rest gives the values a host typically passes (small counts,
// exponents spread over (-1, 1e6] on a log scale), so that the sound-rule
// checks get plenty of work.
#ifndef VELTRANE_FUZZ_VALUES_H
#define VELTRANE_FUZZ_VALUES_H

#include <cstdint>

#include "ByteSource.h"

namespace veltrane_fuzz {

// The count rule of the public header: truncation toward zero, with NaN and
// every value whose truncation does not fit a signed 32-bit integer giving
// INT32_MIN.
std::int32_t TruncatedCount(double v);

// A count whose truncation is at most max_count (max_count >= 40). Raw
// doubles that would truncate above the bound are brought into range
// keeping their fractional part; doubles of 2^31 and above stay, they
// truncate to INT32_MIN and compute nothing.
double DecodeCount(ByteSource& in, std::int32_t max_count);

// Any double; about a quarter of the draws land in the sound-rule region
// (-1, 1e6] by construction, others come from the table, from table values
// nudged by up to 127 units in the last place, or from raw bits.
double DecodeExponent(ByteSource& in);

// The family flag of _dllGaussMaster: mostly values around the truncation
// boundaries (0, -0, just below 1 and just above -1, the int32 limits), the
// rest raw bits.
double DecodeFlag(ByteSource& in);

}  // namespace veltrane_fuzz

#endif
