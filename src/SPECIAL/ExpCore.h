// The shared kernel of the exponential family (ExpDD.cpp): e^r - 1 for a
// double-double |r| <= 0.35, and the reduction x = k ln 2 + r.
#ifndef VELTRANE_SPECIAL_EXPCORE_H
#define VELTRANE_SPECIAL_EXPCORE_H

#include "SPECIAL/DoubleDouble.h"

namespace veltrane {
namespace special {

// e^r - 1 with relative error below 2^-101, |r.hi| <= 0.35.
DD ExpM1Reduced(DD r);

// x = k ln 2 + r with k the integer nearest x / ln 2 and |r| <= 0.3466
// (a little above ln 2 / 2 by the rounding of x / ln 2), r with absolute
// error below 2^-150 |k|; |x.hi| < 2^20.
struct Reduced {
    double k;
    DD r;
};
Reduced ReduceByLn2(DD x);

}  // namespace special
}  // namespace veltrane

#endif
