// Phase 2 of the master solver (isolation), run as a resumable machine over
// counts that are evaluated ahead of time, in batches.
#ifndef VELTRANE_GAUSSCORE_ISOLATION_H
#define VELTRANE_GAUSSCORE_ISOLATION_H

#include <cstdint>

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
    // count it does not know is as guessed (Isolation.cpp). Returns how many
    // it wrote.
    int Speculate(double* z, int room);

    // Makes the counts m[0..lanes-1] at z[0..lanes-1] known.
    void Record(const double* z, const std::int32_t* m, int lanes);

private:
    static constexpr int kMemoBits = 9;
    static constexpr int kMemoSlots = 1 << kMemoBits;  // capacity; slots_ are in use

    bool Find(double z, std::int32_t* m) const;
    void Insert(double z, std::int32_t m);

    std::int32_t n_;
    double* x_;
    double* w_;
    std::int32_t i_ = 0;  // the loop's root index
    double lo_ = 0.0;     // and its lower end
    double need_ = 0.0;

    // Known counts: open addressing on the bits of z. Every point the loop
    // evaluates is positive, so the key 0 marks an empty slot.
    int bits_;
    int slots_;
    std::uint64_t keys_[kMemoSlots];
    std::int32_t counts_[kMemoSlots];
    int stored_ = 0;
};

}  // namespace veltrane

#endif
