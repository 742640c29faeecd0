// Recurrence coefficients in closed form, in double-double, of the
// standard laws that have one (loc 0, scale 1).
#ifndef VELTRANE_LAWS_CLOSEDFORM_CLOSEDFORMS_H
#define VELTRANE_LAWS_CLOSEDFORM_CLOSEDFORMS_H

#include "LAWS/stieltjes/DDOps.h"

namespace veltrane {
namespace laws {

// Whether `law` (VELTRANE_LAW_...) has closed-form coefficients.
bool HasClosedForm(int law);

// alpha[0 .. n-1], beta[0 .. n-1] (beta[0] = 1) of the standard law with
// shape parameters p, for a law with a closed form and checked parameters.
void ClosedFormCoefficients(int law, const double* p, int n, DD* alpha, DD* beta);

}  // namespace laws
}  // namespace veltrane

#endif
