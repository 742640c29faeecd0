// The rule-family entry points. Each reads its inputs in argument order (the
// count truncated toward zero, the exponents as they are) before the rule
// builder behind it writes anything, and returns 0. A rule that double
// precision does not resolve (Resolution.h) leaves NaN in every output.
#include <cmath>

#include "HERMITE/HermiteRules.h"
#include "JACOBI/JacobiRules.h"
#include "LAGUERRE/LaguerreRules.h"
#include "Resolution.h"
#include "ToCount.h"
#include "veltrane.h"

extern "C" int32_t _dllJacobi(const double* n, const double* alpha, const double* beta, double* x, double* w) {
    const std::int32_t count = veltrane::ToCount(*n);
    const double a = *alpha;
    const double b = *beta;
    veltrane::Jacobi(count, a, b, x, w);
    if (!veltrane::RuleResolved(count, x, w, 0.0, 1.0, nullptr, nullptr))
        veltrane::MarkUnresolved(count, x, w, nullptr, nullptr);
    return 0;
}

extern "C" int32_t _dllRadauJacobi(const double* n, const double* alpha, const double* beta, double* x,
                                   double* w, double* w0) {
    const std::int32_t count = veltrane::ToCount(*n);
    const double a = *alpha;
    const double b = *beta;
    veltrane::Radau_Jacobi(count, a, b, x, w, w0);
    if (!veltrane::RuleResolved(count, x, w, 0.0, 1.0, w0, nullptr))
        veltrane::MarkUnresolved(count, x, w, w0, nullptr);
    return 0;
}

extern "C" int32_t _dllLobattoJacobi(const double* n, const double* alpha, const double* beta, double* x,
                                     double* w, double* w0, double* w1) {
    const std::int32_t count = veltrane::ToCount(*n);
    const double a = *alpha;
    const double b = *beta;
    veltrane::Lobatto_Jacobi(count, a, b, x, w, w0, w1);
    if (!veltrane::RuleResolved(count, x, w, 0.0, 1.0, w0, w1)) veltrane::MarkUnresolved(count, x, w, w0, w1);
    return 0;
}

extern "C" int32_t _dllLaguerre(const double* n, const double* alpha, double* x, double* w) {
    const std::int32_t count = veltrane::ToCount(*n);
    const double a = *alpha;
    veltrane::Laguerre(count, a, x, w);
    if (!veltrane::RuleResolved(count, x, w, 0.0, HUGE_VAL, nullptr, nullptr))
        veltrane::MarkUnresolved(count, x, w, nullptr, nullptr);
    return 0;
}

extern "C" int32_t _dllHermite(const double* n, const double* alpha, double* x, double* w) {
    const std::int32_t count = veltrane::ToCount(*n);
    const double a = *alpha;
    veltrane::Hermite(count, a, x, w);
    if (!veltrane::RuleResolved(count, x, w, -HUGE_VAL, HUGE_VAL, nullptr, nullptr))
        veltrane::MarkUnresolved(count, x, w, nullptr, nullptr);
    return 0;
}
