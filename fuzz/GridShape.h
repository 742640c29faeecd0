// What a built grid must look like: count rows of d finite nodes in
// strictly ascending lexicographic order (the first dimension most
// significant), weights finite and nonzero (positive for a product, whose
// weights are products of rule weights), summing to 1 within a tolerance
// proportional to sum |w|: each one-dimensional rule is within
// VELTRANE_WEIGHT_SUM_BOUND of 1, a term weight is a product of d rule
// weights, and the merged weights are sums of term weights, so the sum
// may drift by about d times that bound plus the rounding of count
// additions, each relative to sum |w|.
#ifndef VELTRANE_FUZZ_GRIDSHAPE_H
#define VELTRANE_FUZZ_GRIDSHAPE_H

#include "GridRequest.h"
#include "GridSizeAgreement.h"

namespace veltrane_fuzz {

// The tolerance of a weight sum, from the grid's dimension, row count and
// sum |w|.
double GridSumTolerance(std::size_t d, std::size_t count, double abs_sum);

// b: a grid built with status VELTRANE_OK.
void CheckGridShape(const GridRequest& r, const GridBuilt& b);

}  // namespace veltrane_fuzz

#endif
