// Gauss-Jacobi and Gauss-Laguerre rules of many nodes from the march of
// RootMarch.h, with each weight scaled by a constant and by powers of its
// node, which is how every family of the library is made from these two
// (LargeGauss.cpp, LargeRules.cpp).
#ifndef VELTRANE_LARGE_LARGEGAUSS_H
#define VELTRANE_LARGE_LARGEGAUSS_H

#include <cstddef>

#include "SPECIAL/DoubleDouble.h"

namespace veltrane {
namespace large {

// One node of a rule: t and 1 - t in double-double (u is 0 for Laguerre),
// the weight w (0 or subnormal where it underflows) and ln w (computed
// only where asked).
struct LargeNode {
    special::DD t;
    special::DD u;
    double w;
    double logw;
};

// Receives node i of the rule (ascending order), each exactly once, in no
// particular order.
class NodeSink {
public:
    virtual void Put(std::size_t i, const LargeNode& node) = 0;

protected:
    ~NodeSink() = default;
};

// The weights written are e^lnscale v_i / (t_i^p (1 - t_i)^q), v_i the
// weights of the normalised Gauss rule, p and q 0 or 1.
struct WeightScaling {
    special::DD lnscale;
    int p;
    int q;
};

// The n-node Gauss-Jacobi rule of t^alpha (1 - t)^beta on [0, 1], alpha, beta
// > -1 finite, n >= 1. False where the march fails or the nodes do not
// ascend; the sink may then have taken some nodes.
bool LargeJacobi(std::size_t n, double alpha, double beta, const WeightScaling& scaling, bool logs,
                 NodeSink& sink);

// The n-node Gauss-Laguerre rule of t^(a-1) e^-t, a = alpha + 1 > 0 given
// itself, so that a caller whose exponent is derived (the Hermite rules'
// (alpha + 1)/2) forms it without a second rounding (q is not used).
bool LargeLaguerre(std::size_t n, double a, const WeightScaling& scaling, bool logs, NodeSink& sink);

// ln Gamma(x + y) - ln Gamma(x) with x + y formed exactly, x, x + y > 0.
special::DD LogGammaStep(double x, double y);

// e^v rounded once to the nearest double (0 below the subnormals), v.hi
// below 2^19 in magnitude.
double ExpToDouble(special::DD v);

}  // namespace large
}  // namespace veltrane

#endif
