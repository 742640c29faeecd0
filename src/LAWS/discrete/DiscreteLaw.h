// Discrete laws and mixtures: recurrence coefficients by the Lanczos
// process on the points (Lanczos.cpp), the rule through RecurrenceRule.
#ifndef VELTRANE_LAWS_DISCRETE_DISCRETELAW_H
#define VELTRANE_LAWS_DISCRETE_DISCRETELAW_H

#include <cstddef>

#include "SPECIAL/DoubleDouble.h"

namespace veltrane {
namespace laws {

// A support point and its probability, exact in double-double (a
// mixture's weight times its component's probability is a TwoProd).
struct WeightedPoint {
    double x;
    special::DD p;
};

// The monic coefficients alpha_k, beta_k (k = 0 .. n-1, beta_0 = 1) of the
// law of points[0 .. count-1], which must be sorted by x, distinct, with
// positive probabilities summing to 1, and count >= n. O(count n).
void LanczosCoefficients(std::size_t n, const WeightedPoint* points, std::size_t count, special::DD* alpha,
                         special::DD* beta);

// p times 2^e, exact in both words while they stay normal; a positive p
// that would become 0 gives the least positive double instead.
special::DD ScaledMass(special::DD p, int e);

// Bytes of workspace for DiscreteCoefficients (rule = false) or
// DiscreteRule (rule = true) on m points; SIZE_MAX where that does not fit
// a size_t.
std::size_t DiscreteWorkSize(std::size_t n, std::size_t m, bool rule);

// The entries of a discrete law as the caller gives them: Count() of
// them; Check() tests each in order (the point finite, the probability
// finite and not negative) and returns VELTRANE_OK or the status of the
// first refused entry with its position in *index; Fill() writes every
// entry, its probability in double-double (a mixture's weight times its
// component's probability is a TwoProd, exact).
class PointSource {
public:
    virtual std::size_t Count() const = 0;
    virtual int Check(std::size_t* index) const = 0;
    virtual void Fill(WeightedPoint* out) const = 0;

protected:
    ~PointSource() = default;
};

// Checks the entries, sorts and merges them in work, normalises, divides
// the points by 2^e (e the exponent of the largest |point|, so that no
// square in the process overflows or underflows whatever the law's scale)
// and runs the Lanczos process: alpha and beta (n pairs each) of the law
// of the points times 2^-e, in the workspace's own storage when they are
// null (DiscreteRule), otherwise into them; the law's own coefficients are
// alpha 2^e and beta 2^(2e) (beta_0 = 1 unscaled). Statuses:
// VELTRANE_EBADNUMBER / VELTRANE_EPROBABILITY (*index the entry; m for
// probabilities all 0), VELTRANE_ESTORAGE, VELTRANE_ESUPPORT (*index the
// number of distinct points of positive probability), VELTRANE_OK. hull
// receives the least and the largest point of positive probability.
int DiscreteCoefficients(std::size_t n, const PointSource& source, special::DD* alpha, special::DD* beta, int* e,
                         double hull[2], void* work, std::size_t work_size, std::size_t* index);

// DiscreteCoefficients, then RecurrenceRule on them: x and w of n entries.
// A rule with a node outside the points' hull (a law whose points span
// more binades than double precision can hold in one scale) is
// VELTRANE_EUNRESOLVED, x and w NaN.
int DiscreteRule(std::size_t n, const PointSource& source, double* x, double* w, void* work, std::size_t work_size,
                 std::size_t* index);

}  // namespace laws
}  // namespace veltrane

#endif
