// The solver context: what one solve tells the recurrence evaluator.
//
// Each solve fills its own context on its stack and hands it to every
// evaluation, so solves on different threads never share state.
#ifndef VELTRANE_GAUSSCORE_SOLVERCONTEXT_H
#define VELTRANE_GAUSSCORE_SOLVERCONTEXT_H

#include <cstdint>

namespace veltrane {

struct SolverContext {
    std::int32_t n1;      // degree of the polynomial = number of nodes
    std::int32_t confl1;  // family flag: 0 Jacobi mode, anything else Laguerre mode
    double alf1;          // exponent alpha
    double bet1;          // exponent beta (read in the Jacobi mode only)
};

}  // namespace veltrane

#endif
