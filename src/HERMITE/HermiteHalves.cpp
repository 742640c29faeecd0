// The positive half of the generalised Hermite rule.
//
// s = t^2 turns the weight on each half line into (1/2) s^g e^-s with
// g = (alpha-1)/2. The m = n/2 positive nodes are therefore the square roots
// of the nodes of the m-node Laguerre rule of exponent g (even n) or of the
// free nodes of the Radau-Laguerre rule with m free nodes (odd n), and each
// carries half of that node's weight; the Radau rule's fixed weight becomes,
// unhalved, the weight of the middle node 0.
//
// g is HalfLineExponent(alpha) (HermiteRules.h). For the least double above
// -1 it is exactly -1, and the Laguerre guard stops the process with the
// value -1.
#include <cmath>

#include "GAUSSCORE/definition/GaussCheck.h"
#include "HermiteRules.h"
#include "LAGUERRE/LaguerreRules.h"

namespace veltrane {
namespace {

void HalveAndRoot(std::int32_t m, double* x, double* w) {
    for (std::int32_t i = 0; i < m; ++i) {
        w[i] = w[i] / 2.0;
        x[i] = std::sqrt(x[i]);
    }
}

}  // namespace

void Even_Hermite(std::int32_t n, double alpha, double* x, double* w) {
    GaussCheck(alpha);
    const std::int32_t m = n / 2;
    const double g = HalfLineExponent(alpha);
    Laguerre(m, g, x, w);
    HalveAndRoot(m, x, w);
}

void Odd_Hermite(std::int32_t n, double alpha, double* x, double* w, double* w0) {
    GaussCheck(alpha);
    const std::int32_t m = n / 2;
    const double g = HalfLineExponent(alpha);
    Radau_Laguerre(m, g, x, w, w0);
    HalveAndRoot(m, x, w);
}

}  // namespace veltrane
