// The family table. A row holds everything the interface and the hosts
// know of a family: its name (that of its by-value function), its
// parameters and the exponents derived from them that its builders guard,
// its fixed nodes and support, and the call of its builder with the fixed
// nodes stored in their places (x[0] = 0 before the free nodes, x[n+1] = 1
// after them), so that every rule comes out as one ascending array. Rows
// stand at the index of their VELTRANE_FAMILY_... value.
//
// A family with a by-reference entry point builds through its checked form
// (CheckedRules.h), the path that entry takes, which is why the two give
// the same bits.
#include "Families.h"

#include <cmath>
#include <cstddef>

#include "CheckedRules.h"
#include "HERMITE/HermiteRules.h"
#include "JACOBI/JacobiRules.h"

namespace veltrane {
namespace {

bool JacobiRule(std::int32_t n, const double* p, double* x, double* w) { return CheckedJacobi(n, p[0], p[1], x, w); }

// The free nodes go to x + 1, the fixed node's weight to w[0].
bool RadauRule(std::int32_t n, const double* p, double* x, double* w) {
    const bool resolved = CheckedRadauJacobi(n, p[0], p[1], x + 1, w + 1, w);
    x[0] = resolved ? 0.0 : w[0];  // NaN where the rule is not resolved
    return resolved;
}

bool LobattoRule(std::int32_t n, const double* p, double* x, double* w) {
    const std::size_t last = static_cast<std::size_t>(n) + 1;
    const bool resolved = CheckedLobattoJacobi(n, p[0], p[1], x + 1, w + 1, w, w + last);
    x[0] = resolved ? 0.0 : w[0];
    x[last] = resolved ? 1.0 : w[last];
    return resolved;
}

bool LaguerreRule(std::int32_t n, const double* p, double* x, double* w) { return CheckedLaguerre(n, p[0], x, w); }

bool HermiteRule(std::int32_t n, const double* p, double* x, double* w) { return CheckedHermite(n, p[0], x, w); }

// No by-reference entry: the builder and the resolution check in the
// family's support, here.
bool SymmetricRule(std::int32_t n, const double* p, double* x, double* w) {
    Symmetric_Jacobi(n, p[0], x, w);
    return Checked(FindFamily(VELTRANE_FAMILY_SYMMETRIC)->info, n, x, w, nullptr, nullptr);
}

const FamilyRow kRows[] = {
    {{VELTRANE_FAMILY_JACOBI, "jacobi", 2, {"alpha", "beta"}, {nullptr, nullptr}, 0, 0, 0, 0.0, 1.0},
     {nullptr, nullptr},
     JacobiRule},
    {{VELTRANE_FAMILY_RADAU, "radau", 2, {"alpha", "beta"}, {nullptr, nullptr}, 1, 1, 0, 0.0, 1.0},
     {nullptr, nullptr},
     RadauRule},
    {{VELTRANE_FAMILY_LOBATTO, "lobatto", 2, {"alpha", "beta"}, {nullptr, nullptr}, 2, 1, 1, 0.0, 1.0},
     {nullptr, nullptr},
     LobattoRule},
    {{VELTRANE_FAMILY_LAGUERRE, "laguerre", 1, {"alpha", nullptr}, {nullptr, nullptr}, 0, 0, 0, 0.0, HUGE_VAL},
     {nullptr, nullptr},
     LaguerreRule},
    // The halves are Laguerre rules of (alpha - 1)/2, which their guard
    // checks too: for alpha = -1 + 2^-53 that exponent is exactly -1.
    {{VELTRANE_FAMILY_HERMITE, "hermite", 1, {"alpha", nullptr}, {"(alpha - 1)/2", nullptr}, 0, 0, 0, -HUGE_VAL,
      HUGE_VAL},
     {HalfLineExponent, nullptr},
     HermiteRule},
    {{VELTRANE_FAMILY_SYMMETRIC, "symmetric", 1, {"a", nullptr}, {nullptr, nullptr}, 0, 0, 0, -1.0, 1.0},
     {nullptr, nullptr},
     SymmetricRule},
};

static_assert(sizeof kRows / sizeof kRows[0] == VELTRANE_FAMILY_COUNT, "one row per family");

}  // namespace

const FamilyRow* FindFamily(int family) {
    if (family < 0 || family >= VELTRANE_FAMILY_COUNT) return nullptr;
    return &kRows[family];
}

}  // namespace veltrane
