// The recurrence coefficients of a law's density to double-double
// precision, by the discretized Stieltjes procedure on the composite
// panels of Discretization.h, doubled until two levels agree.
#ifndef VELTRANE_LAWS_STIELTJES_STIELTJES_H
#define VELTRANE_LAWS_STIELTJES_STIELTJES_H

#include <cstddef>

#include "LAWS/stieltjes/Measure.h"

namespace veltrane {
namespace laws {

enum class CoefficientStatus {
    kOk,
    kNotConverged,  // the budget (the workspace's points) ran out first
    kDensity,       // the density failed or vanished at the center
};

struct CoefficientReport {
    int levels;          // levels computed
    std::size_t points;  // points of the last level
    double agreement;    // the last two levels' largest difference, in units of 2^-53 relative
};

// The points a workspace of work_bytes holds for n coefficients.
std::size_t BudgetPoints(std::size_t work_bytes, int n);
// The workspace for a budget of points (inverse of BudgetPoints).
std::size_t WorkBytes(std::size_t points, int n);

// alpha[0 .. n-1] and beta[0 .. n-1] of the monic recurrence
// p_{k+1} = (y - alpha_k) p_k - beta_k p_{k-1} of the law m, with
// beta[0] = 1 (a probability law). work: work_bytes bytes aligned for
// double. The coefficients are those of the last level computed, also when
// the status is kNotConverged; report may not be null.
CoefficientStatus StieltjesCoefficients(const Measure& m, int n, void* work, std::size_t work_bytes, DD* alpha,
                                        DD* beta, CoefficientReport* report);

}  // namespace laws
}  // namespace veltrane

#endif
