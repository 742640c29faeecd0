// Seeded random requests for the concurrency soak, and their outputs as
// bits.
#ifndef VELTRANE_TESTS_SOAK_SOAKREQUESTS_H
#define VELTRANE_TESTS_SOAK_SOAKREQUESTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/entry_points.h"

namespace veltrane_soak {

using veltrane_test::Entry;
using veltrane_test::kEntries;

struct Request {
    Entry entry;
    double n;
    double alpha;
    double beta;
    double flag;
    bool count_in_x0;  // the count shares storage with x[0], as the header allows
};

// size requests spread evenly over the six entry points, reproducible from
// seed on every platform (only the generator's specified output is used).
// Counts mostly 0..40, now and then negative, fractional, NaN or beyond the
// int32 range; exponents admissible for the rule families (never at or
// below -1, never Hermite's -1 + 2^-53), while _dllGaussMaster also gets
// NaN, infinite and inadmissible ones, and flags on both sides of the
// truncation boundaries.
std::vector<Request> MakeRequests(std::uint64_t seed, std::size_t size);

// Runs r in fresh caller memory and returns every word of it as bits: x,
// w, the fixed weights and the sentinel-filled slack between and around
// them, so that equal results mean equal outputs and the same (absent)
// stray writes.
std::vector<std::uint64_t> CallAndCapture(const Request& r);

// The request with every argument as a hex double.
std::string Describe(const Request& r);

}  // namespace veltrane_soak

#endif
