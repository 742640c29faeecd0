// The rule-family entry points. Each reads its inputs in argument order (the
// count truncated toward zero, the exponents as they are) before the rule
// builder behind it writes anything, and returns 0. A rule that double
// precision does not resolve (Resolution.h) leaves NaN in every output.
#include "CheckedRules.h"
#include "ToCount.h"
#include "veltrane.h"

extern "C" int32_t _dllJacobi(const double* n, const double* alpha, const double* beta, double* x, double* w) {
    const std::int32_t count = veltrane::ToCount(*n);
    const double a = *alpha;
    const double b = *beta;
    veltrane::CheckedJacobi(count, a, b, x, w);
    return 0;
}

extern "C" int32_t _dllRadauJacobi(const double* n, const double* alpha, const double* beta, double* x,
                                   double* w, double* w0) {
    const std::int32_t count = veltrane::ToCount(*n);
    const double a = *alpha;
    const double b = *beta;
    veltrane::CheckedRadauJacobi(count, a, b, x, w, w0);
    return 0;
}

extern "C" int32_t _dllLobattoJacobi(const double* n, const double* alpha, const double* beta, double* x,
                                     double* w, double* w0, double* w1) {
    const std::int32_t count = veltrane::ToCount(*n);
    const double a = *alpha;
    const double b = *beta;
    veltrane::CheckedLobattoJacobi(count, a, b, x, w, w0, w1);
    return 0;
}

extern "C" int32_t _dllLaguerre(const double* n, const double* alpha, double* x, double* w) {
    const std::int32_t count = veltrane::ToCount(*n);
    const double a = *alpha;
    veltrane::CheckedLaguerre(count, a, x, w);
    return 0;
}

extern "C" int32_t _dllHermite(const double* n, const double* alpha, double* x, double* w) {
    const std::int32_t count = veltrane::ToCount(*n);
    const double a = *alpha;
    veltrane::CheckedHermite(count, a, x, w);
    return 0;
}
