// The general Gauss solver on a prepared orthonormal table (Orthonormal.h).
#ifndef VELTRANE_LAWS_RECURRENCE_RECURRENCESOLVER_H
#define VELTRANE_LAWS_RECURRENCE_RECURRENCESOLVER_H

#include "LAWS/recurrence/Orthonormal.h"

namespace veltrane {
namespace laws {

// The n = table.n nodes (ascending, in the table's scaled variable) and
// weights (summing to 1) into x and w. Returns false, with x and w
// unspecified, where the roots are not bracketed by the table's Gershgorin
// interval within double precision (which a table of finite coefficients
// does not produce).
bool SolveOrthonormal(const OrthonormalTable& table, double* x, double* w);

}  // namespace laws
}  // namespace veltrane

#endif
