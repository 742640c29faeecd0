// veltrane_xgrid_mvnorm on a grid of d standard normals: a refusal whose
// status fits what is wrong with the arguments (dimension, null storage,
// a mean that is not finite, a covariance not finite or not exactly
// symmetric; VELTRANE_ENOTPOSDEF only for a finite symmetric one) leaves
// chol and the rows untouched; an admitted call writes chol lower
// triangular with a positive diagonal and C C^T = cov within the rounding
// of a Cholesky factorisation, rows mean + C z within the rounding of
// their sums, and nothing past the count rows or the d x d factor.
#ifndef VELTRANE_FUZZ_MVNORMCHECK_H
#define VELTRANE_FUZZ_MVNORMCHECK_H

#include "GridRequest.h"
#include "GridSizeAgreement.h"

namespace veltrane_fuzz {

// b: the grid of the request's d standard normals (built or not).
void CheckMvNorm(const GridRequest& r, const GridBuilt& b);

}  // namespace veltrane_fuzz

#endif
