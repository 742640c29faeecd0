// The zeros of a hypergeometric polynomial, found in order from the
// regular singular point 0 by following the polynomial along its
// differential equation (RootMarch.cpp).
//
// The polynomial y of degree n solves
//     q(t) y'' + r(t) y' + lambda y = 0,
// with q(t) = t - kappa t^2, r(t) = a - mu t and lambda = n g (with g = n + alpha + beta + 1, kappa = 1, mu = alpha +
// beta + 2 for the Jacobi polynomial 2F1(-n, n + alpha + beta + 1; alpha +
// 1; t), and g = 1, kappa = 0, mu = 1 for the Laguerre polynomial 1F1(-n;
// alpha + 1; t)), and a = alpha + 1. y is normalised by y(0) = 1.
#ifndef VELTRANE_LARGE_ROOTMARCH_H
#define VELTRANE_LARGE_ROOTMARCH_H

#include <cstddef>
#include <cstdint>

#include "SPECIAL/DoubleDouble.h"

namespace veltrane {
namespace large {

struct HypergeometricOde {
    double n;      // the degree, exact
    double a;      // alpha + 1 > 0
    double b;      // beta + 1 > 0 (Jacobi), 0 (Laguerre)
    double g;      // n + alpha + beta + 1 (Jacobi), 1 (Laguerre)
    double kappa;  // 1 (Jacobi: singular point at 1), 0 (Laguerre)
    // mu = alpha + beta + 2 = a + b (Jacobi), 1 (Laguerre), as the exact
    // sum mu_hi + mu_lo: rounded, a + b would move the smaller exponent by
    // an ulp of the larger (at alpha = 10^5, beta + 1 = 10^-3 by 1e-11,
    // 1e-8 of itself), and the rule with it.
    double mu;
    double mu_lo;
};

// One zero as the march finds it: the zero t and 1 - t (Jacobi; 0 for
// Laguerre) in double-double, and F = q(t) y'(t)^2 there as f 2^fe with
// 1 <= f < 2 (F itself overflows long before the weights do: Laguerre
// derivatives grow like e^(t/2)). The Gauss weight of the zero is a
// constant over F.
struct MarchedZero {
    special::DD t;
    special::DD one_minus_t;
    double f;
    std::int64_t fe;
};

// Receives the zeros in ascending order, index 0 first.
class ZeroSink {
public:
    virtual void Take(std::size_t index, const MarchedZero& zero) = 0;

protected:
    ~ZeroSink() = default;
};

// The zeros of y in ascending order, handed to sink, until count of them
// (count <= n) are taken or the march passes the point stop; *taken says
// how many were. False where the march fails (a step that does not
// resolve, a non-finite value); the sink may then have taken some zeros.
bool MarchZeros(const HypergeometricOde& ode, std::size_t count, double stop, ZeroSink& sink, std::size_t* taken);

}  // namespace large
}  // namespace veltrane

#endif
