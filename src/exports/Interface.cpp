// The by-value interface (veltrane_rules.h): the arguments are checked here,
// completely, before a builder runs, so that no request that passes can
// reach the parameter guard's exit; then the rule is built by the same path
// as the by-reference entry points (CheckedRules.h), which gives the same
// bits. The fixed nodes of the Radau and Lobatto rules take their places in
// the arrays (x[0] = 0, x[n+1] = 1) and their weights the matching slots,
// so the free nodes are built at x + 1, w + 1.
#include <cstdint>

#include "CheckedRules.h"
#include "GAUSSCORE/definition/Admissible.h"
#include "veltrane_rules.h"

namespace {

// The range every builder's guard admits, with infinities and NaN refused
// too: the ordered test -1 < v fails for NaN.
using veltrane::steps::Admissible;  // finite and above -1, as the solver tests it

// VELTRANE_OK, or the status of a count over the limit. Below the limit the
// conversion to the builders' 32-bit count is exact.
int CountStatus(size_t n) { return n <= VELTRANE_MAX_COUNT ? VELTRANE_OK : VELTRANE_ETOOMANY; }

int Resolved(bool resolved) { return resolved ? VELTRANE_OK : VELTRANE_EUNRESOLVED; }

}  // namespace

extern "C" int veltrane_jacobi(size_t n, double alpha, double beta, double* x, double* w) {
    if (const int s = CountStatus(n)) return s;
    if (!Admissible(alpha) || !Admissible(beta)) return VELTRANE_EBADEXPONENT;
    return Resolved(veltrane::CheckedJacobi(static_cast<std::int32_t>(n), alpha, beta, x, w));
}

extern "C" int veltrane_radau(size_t n, double alpha, double beta, double* x, double* w) {
    if (const int s = CountStatus(n)) return s;
    if (!Admissible(alpha) || !Admissible(beta)) return VELTRANE_EBADEXPONENT;
    const bool resolved = veltrane::CheckedRadauJacobi(static_cast<std::int32_t>(n), alpha, beta, x + 1, w + 1, w);
    x[0] = resolved ? 0.0 : w[0];  // NaN where the rule is not resolved
    return Resolved(resolved);
}

extern "C" int veltrane_lobatto(size_t n, double alpha, double beta, double* x, double* w) {
    if (const int s = CountStatus(n)) return s;
    if (!Admissible(alpha) || !Admissible(beta)) return VELTRANE_EBADEXPONENT;
    const bool resolved =
        veltrane::CheckedLobattoJacobi(static_cast<std::int32_t>(n), alpha, beta, x + 1, w + 1, w, w + n + 1);
    x[0] = resolved ? 0.0 : w[0];
    x[n + 1] = resolved ? 1.0 : w[n + 1];
    return Resolved(resolved);
}

extern "C" int veltrane_laguerre(size_t n, double alpha, double* x, double* w) {
    if (const int s = CountStatus(n)) return s;
    if (!Admissible(alpha)) return VELTRANE_EBADEXPONENT;
    return Resolved(veltrane::CheckedLaguerre(static_cast<std::int32_t>(n), alpha, x, w));
}

extern "C" int veltrane_hermite(size_t n, double alpha, double* x, double* w) {
    if (const int s = CountStatus(n)) return s;
    // The rule is built from Laguerre rules of exponent (alpha - 1)/2, which
    // the builders guard too: for alpha = -1 + 2^-53, alpha - 1 rounds to -2
    // and that exponent is exactly -1. Grouping fixed: the builders' own.
    if (!Admissible(alpha) || !Admissible((alpha - 1.0) / 2.0)) return VELTRANE_EBADEXPONENT;
    return Resolved(veltrane::CheckedHermite(static_cast<std::int32_t>(n), alpha, x, w));
}

extern "C" int veltrane_symmetric(size_t n, double a, double* x, double* w) {
    if (const int s = CountStatus(n)) return s;
    if (!Admissible(a)) return VELTRANE_EBADEXPONENT;
    return Resolved(veltrane::CheckedSymmetricJacobi(static_cast<std::int32_t>(n), a, x, w));
}
