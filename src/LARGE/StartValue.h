// Where the march along the hypergeometric equation starts, and the
// polynomial's value and derivative there (StartValue.cpp).
#ifndef VELTRANE_LARGE_STARTVALUE_H
#define VELTRANE_LARGE_STARTVALUE_H

#include <cstdint>

#include "LARGE/RootMarch.h"

namespace veltrane {
namespace large {

// y(t) = y0 2^e and y'(t) = y1 2^e at the point t.
struct StartValue {
    double t;
    double y0;
    double y1;
    std::int64_t e;
};

// The smaller turning point of the equation: the zero of 4 lambda q - r^2
// below the zeros of y, where the solutions stop growing and begin to
// oscillate.
double TurningPoint(const HypergeometricOde& ode);

// The starting point and the values there: the series at 0 summed at
// a / (2 lambda), or, where the polynomial grows by many orders of
// magnitude before its first zero (large alpha), a point shortly before
// the turning point, with the values from the three-term recurrence in
// double-double, so that the march does not carry the rounding of that
// growth. False where no value is finite.
bool Start(const HypergeometricOde& ode, StartValue& start);

}  // namespace large
}  // namespace veltrane

#endif
