// The family table: one row per rule family, read by the by-value
// interface (Interface.cpp) for its checks and lengths, by the resolution
// check for the supports (CheckedRules.cpp), and through veltrane_family by
// the C++ layer and the hosts for names, parameters and lengths.
#ifndef VELTRANE_EXPORTS_FAMILIES_H
#define VELTRANE_EXPORTS_FAMILIES_H

#include <cstdint>

#include "veltrane_rules.h"

namespace veltrane {

struct FamilyRow {
    // What veltrane_family hands out: name, parameters, derived exponents
    // (their expressions), length and support.
    veltrane_family_info info;
    // The derived exponent of each parameter as the builders form it, null
    // where there is none; info.derived[k] is its expression.
    double (*derived[VELTRANE_MAX_PARAMETERS])(double);
    // The whole rule of n free nodes into x and w (n + info.fixed_nodes
    // entries, fixed nodes in their places), built and then checked for
    // resolution, with NaN in every entry where double precision does not
    // hold it: whether it does. The parameters have passed the row's checks.
    bool (*build)(std::int32_t n, const double* parameters, double* x, double* w);
};

// The row of family, or null for a value that is no family.
const FamilyRow* FindFamily(int family);

}  // namespace veltrane

#endif
