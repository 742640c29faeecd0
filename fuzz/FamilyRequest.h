// One call of the family-table interface (veltrane_rules.h): veltrane_rule
// and veltrane_rule_check on a family value, a count and a parameter array,
// with the storage a host might pass, null pointers included.
#ifndef VELTRANE_FUZZ_FAMILYREQUEST_H
#define VELTRANE_FUZZ_FAMILYREQUEST_H

#include <cstddef>
#include <string>

#include "ByteSource.h"
#include "veltrane_rules.h"

namespace veltrane_fuzz {

// The first byte of a request of the family table (fuzz_entry_points.cpp
// reserves 0xf0 .. 0xf5 for it).
constexpr unsigned kFamilyRequestFirst = 0xf0;
constexpr unsigned kFamilyRequestLast = 0xf5;

struct FamilyRequest {
    int family = 0;  // any int: the six families and values that are none
    std::size_t n = 0;
    double parameters[VELTRANE_MAX_PARAMETERS] = {0.0, 0.0};
    bool null_parameters = false;
    bool null_x = false;
    bool null_w = false;
    bool null_refusal = false;
    bool flush_high = false;
    // veltrane_rule_method's own arguments (FamilyMethod.h): the method (a
    // VELTRANE_METHOD_... value or one that is none), whether log-weights
    // are asked for, and a null logw where they are.
    int method = VELTRANE_METHOD_AUTO;
    bool logs = false;
    bool null_logw = false;
};

// The largest count the harness builds; larger counts are only asked of
// the checks (above VELTRANE_MAX_LARGE_COUNT, refused before anything is
// built).
constexpr std::size_t kMaxFamilyCount = 256;

// The bytes: the marker byte (its value minus kFamilyRequestFirst is the
// family, unless the family byte says otherwise), a family byte (0x00-0xef:
// the marker's family; above: a value that is no family, among them -1 and
// VELTRANE_FAMILY_COUNT), a layout byte (bit 0 flush high, bits 1-3 a null
// parameter array, x, w, each one time in 16 from bits 1-7; bit 7 no refusal
// record), the count (Values.h, with counts past VELTRANE_MAX_COUNT kept as
// they are), two exponents, and a method byte (bits 0-1 the method, 3 a
// value that is none; bit 2 log-weights; bits 3-5 equal to 1 a null logw).
FamilyRequest DecodeFamilyRequest(ByteSource& in);

std::string Describe(const FamilyRequest& r);

// The solve size of the request, for the budget of an input.
std::size_t Cost(const FamilyRequest& r);

}  // namespace veltrane_fuzz

#endif
