// GaussMaster: the scheduled solver in the kernels this processor gets
// (dispatch/Cpu.cpp). The plain solver (definition/GaussMasterPlain.cpp) stays the definition of the
// results; the scheduled one gives the same bits faster, in every lane set.
//
// This definition has a file to itself so that a test program can link the
// rule builders against the plain solver instead, by defining GaussMaster
// itself, and compare them with the library's.
#include "GAUSSCORE/dispatch/Cpu.h"
#include "GAUSSCORE/solver/FastSolver.h"
#include "GAUSSCORE/GaussMaster.h"

namespace veltrane {

void GaussMaster(std::int32_t n, double alpha, double beta, std::int32_t flag, double* x, double* w) {
    GaussMasterFast(HostDispatch(), n, alpha, beta, flag, x, w);
}

}  // namespace veltrane
