#include "FamilyRequest.h"

#include <cstdint>
#include <cstdio>

#include "Values.h"

namespace veltrane_fuzz {
namespace {

// Values of family that are no family, and counts just past the limit.
const int kNoFamily[] = {-1, VELTRANE_FAMILY_COUNT, VELTRANE_FAMILY_COUNT + 1, INT32_MIN, INT32_MAX, 100};
constexpr unsigned kNoFamilySize = sizeof kNoFamily / sizeof kNoFamily[0];
const std::size_t kLargeCounts[] = {VELTRANE_MAX_LARGE_COUNT + 1, VELTRANE_MAX_LARGE_COUNT + 2, SIZE_MAX,
                                    SIZE_MAX / 2, std::size_t{1} << 32, std::size_t{1} << 31};
// Method values that are none of the three.
const int kNoMethod[] = {3, -1, INT32_MAX, INT32_MIN};
constexpr unsigned kLargeCountsSize = sizeof kLargeCounts / sizeof kLargeCounts[0];

}  // namespace

FamilyRequest DecodeFamilyRequest(ByteSource& in) {
    FamilyRequest r;
    const unsigned marker = in.Byte();
    const unsigned family = in.Byte();
    r.family = family < 0xf0 ? static_cast<int>(marker - kFamilyRequestFirst) : kNoFamily[family % kNoFamilySize];
    const unsigned layout = in.Byte();
    r.flush_high = (layout & 1U) != 0;
    const unsigned nulls = (layout >> 1) & 0x3fU;
    r.null_parameters = nulls == 1;
    r.null_x = nulls == 2;
    r.null_w = nulls == 3;
    r.null_refusal = (layout & 0x80U) != 0;
    const unsigned count_kind = in.Byte();
    if (count_kind >= 0xf0) {
        r.n = kLargeCounts[count_kind % kLargeCountsSize];
    } else {
        const std::int32_t count = TruncatedCount(DecodeCount(in, static_cast<std::int32_t>(kMaxFamilyCount)));
        r.n = count > 0 ? static_cast<std::size_t>(count) : 0U;
    }
    r.parameters[0] = DecodeExponent(in);
    r.parameters[1] = DecodeExponent(in);
    const unsigned method = in.Byte();
    r.method = (method & 3U) != 3U ? static_cast<int>(method & 3U) : kNoMethod[(method >> 6) & 3U];
    r.logs = (method & 4U) != 0;
    r.null_logw = r.logs && ((method >> 3) & 7U) == 1U;
    return r;
}

std::string Describe(const FamilyRequest& r) {
    char text[384];
    std::snprintf(text, sizeof text,
                  "veltrane_rule(family=%d, n=%zu, parameters={%a, %a}%s)%s%s%s [arrays against the %s guard]"
                  " method %d%s%s",
                  r.family, r.n, r.parameters[0], r.parameters[1], r.null_parameters ? " as null" : "",
                  r.null_x ? " x null" : "", r.null_w ? " w null" : "", r.null_refusal ? " no refusal record" : "",
                  r.flush_high ? "upper" : "lower", r.method, r.logs ? " with log-weights" : "",
                  r.null_logw ? " (null)" : "");
    return text;
}

std::size_t Cost(const FamilyRequest& r) {
    const std::size_t n = r.n <= kMaxFamilyCount ? r.n : 0;
    return 3 * (n * n + 1);  // veltrane_rule, the family's function, and by method with and without logs
}

}  // namespace veltrane_fuzz
