// The master solver as plain scalar code: one evaluation after another, in
// the order the method is written. Its results define the solver's results;
// the scheduled solver behind GaussMaster reproduces them bit for bit.
#ifndef VELTRANE_GAUSSCORE_GAUSSMASTERPLAIN_H
#define VELTRANE_GAUSSCORE_GAUSSMASTERPLAIN_H

#include <cstdint>

namespace veltrane {

// GaussMaster's contract (GaussMaster.h).
void GaussMasterPlain(std::int32_t n, double alpha, double beta, std::int32_t flag, double* x, double* w);

}  // namespace veltrane

#endif
