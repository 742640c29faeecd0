// The law table: one row per built-in law (veltrane_laws.h), read by the
// interface and every host.
#ifndef VELTRANE_LAWS_LAWTABLE_H
#define VELTRANE_LAWS_LAWTABLE_H

#include <cstddef>

#include "veltrane_laws.h"

namespace veltrane {
namespace laws {

// The row of law, or null.
const veltrane_law_info* LawInfo(int law);

// The index of the first parameter outside its range, or -1 for
// parameters the law admits (law a valid law, p its full parameter array).
int RefusedParameter(int law, const double* p);

// The largest count the law admits (VELTRANE_MAX_COUNT without a limit),
// for checked parameters.
std::size_t MaxCount(int law, const double* p);

// The standard law's support for checked parameters.
void StandardSupport(int law, const double* p, double* lo, double* hi);

}  // namespace laws
}  // namespace veltrane

#endif
