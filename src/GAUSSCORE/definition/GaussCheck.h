// The parameter guard of the rule builders.
#ifndef VELTRANE_GAUSSCORE_GAUSSCHECK_H
#define VELTRANE_GAUSSCORE_GAUSSCHECK_H

namespace veltrane {

// Returns when v is an admissible exponent; for v <= -1 (minus infinity
// included) writes "Veltrane: parameter out of range: %g\n" with v to
// standard error and ends the process through exit(1). NaN and +inf pass:
// the comparison is ordered.
void GaussCheck(double v);

}  // namespace veltrane

#endif
