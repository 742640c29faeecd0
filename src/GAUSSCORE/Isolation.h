// Phase 2 of the master solver (isolation), run as a resumable machine over
// counts that are evaluated ahead of time, in batches.
#ifndef VELTRANE_GAUSSCORE_ISOLATION_H
#define VELTRANE_GAUSSCORE_ISOLATION_H

#include <cstdint>

#include "QQpLanes.h"

namespace veltrane {

class Isolation {
public:
    // Over the bounds x[0..n-1] and counts w[0..n-1] that phase 1 left.
    Isolation(std::int32_t n, double* x, double* w);

    // Runs the isolation loop of GaussMaster.cpp, decision for decision,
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

    // Makes the evaluations in lanes [0, lanes) of the batch known.
    void Record(const LaneBatch& batch, int lanes);

    // Sizes the table for at least `entries` (up to its capacity), keeping
    // what it holds: for the refinement's last batches, which record every
    // lane.
    void Widen(int entries);

    // The evaluation at z, where it is known: the count, p, q and scale
    // exactly as QQp gives them.
    bool Known(double z, std::int32_t* m, double* p, double* q, std::int32_t* scale) const;

private:
    static constexpr int kMemoBits = 9;
    static constexpr int kMemoSlots = 1 << kMemoBits;  // capacity; slots_ are in use

    bool Find(double z, std::int32_t* m) const { return Slot(z, m) >= 0; }
    int Slot(double z, std::int32_t* m) const;  // -1 where z is unknown
    void Insert(double z, std::int32_t m, double p, double q, std::int32_t scale);

    std::int32_t n_;
    double* x_;
    double* w_;
    std::int32_t i_ = 0;  // the loop's root index
    double lo_ = 0.0;     // and its lower end
    double bound_ = 0.0;  // B_(i-1), the refinement's lower end for root i
    double need_ = 0.0;

    // Known evaluations: open addressing on the bits of z. The key 0 marks
    // an empty slot: the point +0, which a refinement can reach (a Newton
    // candidate of exactly 0 inside [0, hi]), is never stored nor found.
    int bits_;
    int slots_;
    std::uint64_t keys_[kMemoSlots];
    std::int32_t counts_[kMemoSlots];
    std::int32_t scales_[kMemoSlots];
    double ps_[kMemoSlots];
    double qs_[kMemoSlots];
    int stored_ = 0;
};

}  // namespace veltrane

#endif
