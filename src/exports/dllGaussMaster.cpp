// Raw solver entry: the master solver's nodes and weights exactly as it
// leaves them, in either family mode, with no parameter guard and no mapping
// to [0, 1]. In both modes the nodes lie on [0, inf) (Jacobi mode: in
// x = t/(1-t)); a rule that double precision does not resolve there
// (Resolution.h) leaves NaN in x and w.
#include <cmath>

#include "GAUSSCORE/GaussMaster.h"
#include "Resolution.h"
#include "ToCount.h"
#include "veltrane.h"

extern "C" int32_t _dllGaussMaster(const double* n, const double* alpha, const double* beta,
                                   const double* flag, double* x, double* w) {
    // Every input is read before anything is written: an input may share
    // storage with x or w.
    const std::int32_t count = veltrane::ToCount(*n);
    const double a = *alpha;
    const double b = *beta;
    const std::int32_t family = veltrane::ToCount(*flag);
    veltrane::GaussMaster(count, a, b, family, x, w);
    if (!veltrane::RuleResolved(count, x, w, 0.0, HUGE_VAL, nullptr, nullptr))
        veltrane::MarkUnresolved(count, x, w, nullptr, nullptr);
    return 0;
}
