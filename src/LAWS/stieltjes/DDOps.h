// Operators over double-double numbers for the law code: each is one
// routine of SPECIAL/DoubleDouble.h, so an expression costs what its
// routines cost and rounds where they round (left to right, as written).
// Declared in veltrane::laws, where unqualified lookup finds them; the
// special functions' own code keeps calling the routines by name.
#ifndef VELTRANE_LAWS_STIELTJES_DDOPS_H
#define VELTRANE_LAWS_STIELTJES_DDOPS_H

#include "SPECIAL/DoubleDouble.h"

namespace veltrane {
namespace laws {

using special::DD;

inline DD operator+(DD x, DD y) { return special::Add(x, y); }
inline DD operator+(DD x, double b) { return special::Add(x, b); }
inline DD operator+(double a, DD y) { return special::Add(y, a); }
inline DD operator-(DD x, DD y) { return special::Sub(x, y); }
inline DD operator-(DD x, double b) { return special::Add(x, -b); }
inline DD operator-(double a, DD y) { return special::Add(special::Neg(y), a); }
inline DD operator-(DD x) { return special::Neg(x); }
inline DD operator*(DD x, DD y) { return special::Mul(x, y); }
inline DD operator*(DD x, double b) { return special::Mul(x, b); }
inline DD operator*(double a, DD y) { return special::Mul(y, a); }
inline DD operator/(DD x, DD y) { return special::Div(x, y); }
inline DD operator/(DD x, double b) { return special::Div(x, b); }
inline DD operator/(double a, DD y) { return special::Div(special::FromDouble(a), y); }

inline DD D(double a) { return special::FromDouble(a); }

}  // namespace laws
}  // namespace veltrane

#endif
