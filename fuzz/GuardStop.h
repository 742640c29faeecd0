// The parameter guard of the rule-family entry points, seen from the host.
//
// A guard failure ends the whole process (exit status 1 after one line on
// standard error), so the fuzzer can only watch it from outside: in a
// forked child. Forking is costly, so the harness does it for a small share
// of the stopping requests and sends the rest to _dllGaussMaster, which has
// no guard.
#ifndef VELTRANE_FUZZ_GUARDSTOP_H
#define VELTRANE_FUZZ_GUARDSTOP_H

#include "Caller.h"
#include "Request.h"

namespace veltrane_fuzz {

// Whether the entry's guard stops on these exponents, whatever the count,
// and if so the value the message names. The guard tests -1 >= v, so -1 and
// -inf stop and NaN passes. The Jacobi-weight entries test alpha, then beta;
// Laguerre tests alpha; Hermite tests alpha and then its half-exponent
// (alpha - 1)/2 as rounded in double, which is -1 for alpha = -1 + 2^-53.
// _dllGaussMaster never stops.
bool GuardStops(const Request& r, double* value);

// Runs r in a forked child and aborts unless the child ends through
// exit status 1, with exactly "Veltrane: parameter out of range: %g\n" of
// value on standard error, and with none of the caller's output words
// written.
void ExpectGuardStop(Caller& caller, const Request& r, double value);

}  // namespace veltrane_fuzz

#endif
