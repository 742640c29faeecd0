// The generalised Hermite rule for the normalised weight
// |t|^alpha e^(-t^2) / Gamma((alpha+1)/2) on the real line.
#ifndef VELTRANE_HERMITE_HERMITERULES_H
#define VELTRANE_HERMITE_HERMITERULES_H

#include <cstdint>

namespace veltrane {

// The exponent g of the half-line rules of the Hermite rule of exponent
// alpha: s = t^2 turns |t|^alpha e^(-t^2) on each half line into
// (1/2) s^g e^-s. Grouping fixed: (alpha - 1)/2 as written; for the least
// double above -1 the difference rounds to -2 and g is exactly -1. The
// builders and the family table's check both form it here.
inline double HalfLineExponent(double alpha) { return (alpha - 1.0) / 2.0; }

// The positive half of an even rule of n nodes in all: n/2 nodes, ascending.
void Even_Hermite(std::int32_t n, double alpha, double* x, double* w);

// The positive half of an odd rule of n nodes in all, and in *w0 the weight
// of the middle node 0 (which it does not write).
void Odd_Hermite(std::int32_t n, double alpha, double* x, double* w, double* w0);

// The whole symmetric rule of n nodes, the middle node 0 of an odd rule
// included. A negative count writes nothing (the guards still run).
void Hermite(std::int32_t n, double alpha, double* x, double* w);

}  // namespace veltrane

#endif
