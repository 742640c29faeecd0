// Every rule as a host receives it: built, then checked for resolution, and
// replaced by NaN where double precision does not hold it, in the support
// the family table gives (Families.h).
#include "CheckedRules.h"

#include "Families.h"
#include "HERMITE/HermiteRules.h"
#include "JACOBI/JacobiRules.h"
#include "LAGUERRE/LaguerreRules.h"
#include "Resolution.h"

namespace veltrane {
namespace {

const veltrane_family_info& Info(int family) { return FindFamily(family)->info; }

}  // namespace

bool Checked(const veltrane_family_info& family, std::int32_t n, double* x, double* w, double* w0, double* w1) {
    if (RuleResolved(n, x, w, family.lower, family.upper, w0, w1)) return true;
    MarkUnresolved(n, x, w, w0, w1);
    return false;
}

bool CheckedJacobi(std::int32_t n, double alpha, double beta, double* x, double* w) {
    Jacobi(n, alpha, beta, x, w);
    return Checked(Info(VELTRANE_FAMILY_JACOBI), n, x, w, nullptr, nullptr);
}

bool CheckedRadauJacobi(std::int32_t n, double alpha, double beta, double* x, double* w, double* w0) {
    Radau_Jacobi(n, alpha, beta, x, w, w0);
    return Checked(Info(VELTRANE_FAMILY_RADAU), n, x, w, w0, nullptr);
}

bool CheckedLobattoJacobi(std::int32_t n, double alpha, double beta, double* x, double* w, double* w0,
                          double* w1) {
    Lobatto_Jacobi(n, alpha, beta, x, w, w0, w1);
    return Checked(Info(VELTRANE_FAMILY_LOBATTO), n, x, w, w0, w1);
}

bool CheckedLaguerre(std::int32_t n, double alpha, double* x, double* w) {
    Laguerre(n, alpha, x, w);
    return Checked(Info(VELTRANE_FAMILY_LAGUERRE), n, x, w, nullptr, nullptr);
}

bool CheckedHermite(std::int32_t n, double alpha, double* x, double* w) {
    Hermite(n, alpha, x, w);
    return Checked(Info(VELTRANE_FAMILY_HERMITE), n, x, w, nullptr, nullptr);
}

}  // namespace veltrane
