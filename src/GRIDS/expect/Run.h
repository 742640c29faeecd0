// What every expectation run shares, whichever rules and refinement it
// takes: the call of f on one step's new nodes (the count of evaluations,
// the range of the values, the stop on a value that is not finite), the
// judgement of an estimate against the tolerance and the range, and the
// progress function.
#ifndef VELTRANE_GRIDS_EXPECT_RUN_H
#define VELTRANE_GRIDS_EXPECT_RUN_H

#include <cstddef>

#include "veltrane_grids.h"

namespace veltrane {
namespace grids {

struct Run {
    std::size_t d;
    veltrane_expect_options options;  // defaults filled in, max_evaluations > 0
    veltrane_xgrid_function f;
    void* context;
    veltrane_expect_result* result;
};

// Starts the result: nothing evaluated, no estimate.
void StartResult(Run& run);

// Whether count more evaluations stay within the budget.
bool WithinBudget(const Run& run, std::size_t count);

// f on count rows of nodes into values: VELTRANE_OK, VELTRANE_ECALLBACK,
// or VELTRANE_ENONFINITE with the first such node and its value in the
// result. Counts the call and the evaluations and widens [f_min, f_max].
int Evaluate(Run& run, std::size_t count, const double* nodes, double* values);

// The rounding an estimate can see: a few ulps of the sum of |weight f| it
// was added from. Grouping fixed.
double RoundingFloor(double absolute_sum);

// The ratio a/b of two magnitudes, as a rate of decay: 0 where both are 0,
// infinite where only b is.
double Ratio(double a, double b);

// The tail a quantity adds when it keeps shrinking at rate rho per step:
// a / (1 - rho), rho taken at most kMaxRate (a rate of 1 or more, which is
// no decay, counts as that).
constexpr double kMaxRate = 0.99;
double WithTail(double a, double rho);

// The error of an estimate from the sizes of the last m <= 3 changes that
// led to it, e[0] (the newest), e[1], ...: HUGE_VAL for m < 2; otherwise
//   max(e_1, e_2, e_1 rho / (1 - rho)),  rho = the largest of e_1/e_2 and
// (m = 3) e_2/e_3: the next changes summed as a geometric series at the
// slowest rate seen. A change small by chance leaves e_2, and a slow
// (algebraic) decay is not taken for a fast one.
double DifferencesError(const double* e, std::size_t m);

// DifferencesError of the changes between n <= 4 successive estimates
// q[0] (newest), q[1], ...: HUGE_VAL for n < 3.
double SequenceError(const double* q, std::size_t n);

// The error of the newest of n <= 4 estimates q[0], q[1], ... taken at
// every doubling of the evaluations, as the geometric series of their
// differences predicts it: with e_j and rho as in DifferencesError, rho at
// most kExtrapolationRate,
//   max(e_1 rho / (1 - rho), e_2 rho^2 / (1 - rho));
// HUGE_VAL for n < 3. The doublings are far apart: a rate above 1/2
// between them says the run is not yet converging, and the error is then
// taken as the last difference itself.
constexpr double kExtrapolationRate = 0.5;
double ExtrapolatedError(const double* q, std::size_t n);

// Records the estimate and its error and judges them: converged (true)
// when error <= max(atol, rtol |value|) and value lies within [f_min,
// f_max] widened by that tolerance and by rounding (the floor); otherwise
// reason is set to VELTRANE_EXPECT_OUTSIDE where the tolerance is met
// outside the range, else to fallback.
bool Judge(Run& run, double value, double error, double floor, int fallback);

// Calls the progress function, if any, with the result: VELTRANE_OK, or
// VELTRANE_ESTOPPED (reason VELTRANE_EXPECT_STOPPED).
int Progress(Run& run);

// The status a run ends with, from the result's reason.
int Ending(const Run& run);

}  // namespace grids
}  // namespace veltrane

#endif
