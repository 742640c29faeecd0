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

// The family of the recurrence, as the solver passes it on: the seed's
// integer flag (GaussMaster's, SolverContext::confl1) is read here only.
enum class Mode {
    kJacobi = 0,    // flag 0: the weight t^alpha (1-t)^beta, x = t/(1-t)
    kLaguerre = 1,  // any other flag: the weight x^alpha e^-x
};

// The flag's test itself, converted, not a conditional: the kernels then
// compile as they do from the flag's test (docs/performance.md).
constexpr Mode ModeOfFlag(std::int32_t flag) { return static_cast<Mode>(flag != 0); }
constexpr Mode ModeOf(const SolverContext& ctx) { return ModeOfFlag(ctx.confl1); }

}  // namespace veltrane

#endif
