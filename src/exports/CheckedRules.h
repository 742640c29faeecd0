// The rule builders followed by the resolution check (Resolution.h): the
// one path by which both the by-reference entry points (veltrane.h) and the
// by-value interface (veltrane_rules.h, through the family table) build a
// rule, so that the two give the same bits. Each writes the rule as its
// builder does and, where double precision does not resolve it, NaN into
// every output; it returns whether the rule was resolved. The builders'
// guards run first, as they always do.
#ifndef VELTRANE_EXPORTS_CHECKEDRULES_H
#define VELTRANE_EXPORTS_CHECKEDRULES_H

#include <cstdint>

#include "veltrane_rules.h"

namespace veltrane {

// The check of a rule the family's builder has written: n free nodes and
// weights, the fixed weights *w0 (at the support's lower end) and *w1 (at
// its upper end) where they are not null; NaN into all of them where the
// rule is not resolved in the family's support.
bool Checked(const veltrane_family_info& family, std::int32_t n, double* x, double* w, double* w0, double* w1);

bool CheckedJacobi(std::int32_t n, double alpha, double beta, double* x, double* w);
bool CheckedRadauJacobi(std::int32_t n, double alpha, double beta, double* x, double* w, double* w0);
bool CheckedLobattoJacobi(std::int32_t n, double alpha, double beta, double* x, double* w, double* w0,
                          double* w1);
bool CheckedLaguerre(std::int32_t n, double alpha, double* x, double* w);
bool CheckedHermite(std::int32_t n, double alpha, double* x, double* w);

}  // namespace veltrane

#endif
