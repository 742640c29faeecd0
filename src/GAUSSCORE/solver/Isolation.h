// Phase 2 of the master solver (isolation), run as a resumable machine over
// counts that are evaluated ahead of time, in batches, and read from the
// solver's table of known evaluations.
#ifndef VELTRANE_GAUSSCORE_ISOLATION_H
#define VELTRANE_GAUSSCORE_ISOLATION_H

#include <cstdint>

#include "GAUSSCORE/solver/EvaluationTable.h"

namespace veltrane {

class Isolation {
public:
    // Over the bounds x[0..n-1] and counts w[0..n-1] that phase 1 left,
    // with the counts known in table (which the caller keeps filled).
    Isolation(std::int32_t n, double* x, double* w, const EvaluationTable* table);

    // Runs the isolation loop of GaussMasterPlain.cpp, decision for decision,
    // for as long as the count of every point it reaches is known. Returns
    // true once the loop has ended; false when it waits for the count at
    // Needed().
    bool Advance();
    double Needed() const { return need_; }

    // The loop has finished the roots below this index: their bounds
    // x[0..Passed()-1] are final.
    std::int32_t Passed() const { return i_; }

    // Writes into z up to room >= 1 points whose counts to evaluate next:
    // Needed() first, then the points the loop reaches after it if every
    // count it does not know is as guessed (Isolation.cpp). The batch will
    // also hold `others` points of the caller's, in registers of `width`
    // lanes; the lanes that would otherwise be padding take the first
    // refinement points of roots that guessed future isolates. Returns how
    // many points it wrote.
    int Speculate(double* z, int room, int others, int width);

private:
    std::int32_t n_;
    double* x_;
    double* w_;
    const EvaluationTable* table_;
    std::int32_t i_ = 0;  // the loop's root index
    double lo_ = 0.0;     // and its lower end
    double bound_ = 0.0;  // B_(i-1), the refinement's lower end for root i
    double need_ = 0.0;
};

}  // namespace veltrane

#endif
