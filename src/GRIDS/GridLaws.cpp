// The laws of the grids as rules of the library, in scipy.stats' parameters.
//
// Each law's standard variable Y is an affine image of the variable T of one
// rule family: beta(a, b) is the Jacobi rule of t^(a-1) (1-t)^(b-1) on
// [0, 1]; gamma(a) the Laguerre rule of t^(a-1) e^-t; norm the Hermite rule
// of e^(-t^2) with Y = sqrt(2) T; chi2(df) = gamma(df/2) with Y = 2 T. The
// laws that are symmetric about their centre (norm, uniform, and beta with
// a == b) use the rules built exactly symmetric, whose odd rules have the
// centre node T = 0 exactly: the sparse grids merge their nodes on it. The
// symmetric rule lives on [-1, 1], so there Y = 0.5 + 0.5 T, in which
// 0.5 T is exact and the sum rounds once; T = 0 gives Y = 0.5 exactly.
#include "GridLaws.h"

#include <cmath>

namespace veltrane {
namespace grids {
namespace {

// sqrt(2) rounded to nearest: 0x1.6a09e667f3bcdp+0.
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;

bool Finite(double v) { return std::isfinite(v); }

// A shape whose derived exponent the rule builders admit: finite, above 0,
// and with its exponent (computed as the builder receives it) above -1.
bool Shape(double shape, double exponent) { return Finite(shape) && shape > 0.0 && exponent > -1.0; }

bool SymmetricBeta(const veltrane_law& law) { return law.a == law.b; }

}  // namespace

int CheckLaw(const veltrane_law& law) {
    if (!Finite(law.loc) || !Finite(law.scale) || !(law.scale > 0.0)) return VELTRANE_EBADLAW;
    switch (law.kind) {
        case VELTRANE_LAW_BETA:
            if (!Finite(law.loc + law.scale)) return VELTRANE_EBADLAW;  // the support's upper end
            return Shape(law.a, law.a - 1.0) && Shape(law.b, law.b - 1.0) ? VELTRANE_OK : VELTRANE_EBADLAW;
        case VELTRANE_LAW_UNIFORM: return Finite(law.loc + law.scale) ? VELTRANE_OK : VELTRANE_EBADLAW;
        case VELTRANE_LAW_GAMMA: return Shape(law.a, law.a - 1.0) ? VELTRANE_OK : VELTRANE_EBADLAW;
        // Grouping fixed: the exponent df/2 - 1 is formed so, here and below.
        case VELTRANE_LAW_CHI2: return Shape(law.a, law.a / 2.0 - 1.0) ? VELTRANE_OK : VELTRANE_EBADLAW;
        case VELTRANE_LAW_NORM:
        case VELTRANE_LAW_EXPON: return VELTRANE_OK;
        default: return VELTRANE_EBADLAW;
    }
}

int LawRule(const veltrane_law& law, std::size_t n, double* x, double* w) {
    switch (law.kind) {
        case VELTRANE_LAW_BETA:
            if (SymmetricBeta(law)) return veltrane_symmetric(n, law.a - 1.0, x, w);
            return veltrane_jacobi(n, law.a - 1.0, law.b - 1.0, x, w);
        case VELTRANE_LAW_GAMMA: return veltrane_laguerre(n, law.a - 1.0, x, w);
        case VELTRANE_LAW_CHI2: return veltrane_laguerre(n, law.a / 2.0 - 1.0, x, w);
        case VELTRANE_LAW_NORM: return veltrane_hermite(n, 0.0, x, w);
        case VELTRANE_LAW_UNIFORM: return veltrane_symmetric(n, 0.0, x, w);
        case VELTRANE_LAW_EXPON: return veltrane_laguerre(n, 0.0, x, w);
        default: return VELTRANE_EBADLAW;
    }
}

double LawNode(const veltrane_law& law, double t) {
    double y = t;
    switch (law.kind) {
        case VELTRANE_LAW_BETA:
            if (SymmetricBeta(law)) y = 0.5 + 0.5 * t;
            break;
        case VELTRANE_LAW_UNIFORM: y = 0.5 + 0.5 * t; break;
        case VELTRANE_LAW_NORM: y = kSqrt2 * t; break;
        case VELTRANE_LAW_CHI2: y = 2.0 * t; break;
        default: break;
    }
    return law.loc + law.scale * y;  // grouping fixed: loc + (scale * y)
}

}  // namespace grids
}  // namespace veltrane
