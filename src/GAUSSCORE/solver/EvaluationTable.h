// The solver's table of known evaluations, shared by its three phases: the
// doubling search records its points, the isolation takes its counts from
// it, and a refinement takes whole evaluations (count, p, q, scale) from it
// for as long as it has them. Since QQp's results at a point depend on the
// point alone, an evaluation taken from the table is the one QQp would
// give: the table changes how many batches a solve waits for, never a bit.
#ifndef VELTRANE_GAUSSCORE_EVALUATIONTABLE_H
#define VELTRANE_GAUSSCORE_EVALUATIONTABLE_H

#include <cstdint>
#include <cstring>

#include "GAUSSCORE/lanes/QQpLanes.h"

namespace veltrane {
namespace table {

inline std::uint64_t KeyOf(double z) {
    std::uint64_t key;
    std::memcpy(&key, &z, sizeof key);
    return key;
}

// Fibonacci hashing into 2^bits slots: the top bits of the product depend on
// every bit of the key (the midpoints of bisections have mostly zero low
// mantissa bits).
inline int SlotOf(std::uint64_t key, int bits) {
    const std::uint64_t h = key * 0x9E3779B97F4A7C15ULL;
    return static_cast<int>(h >> (64 - bits));
}

}  // namespace table

class EvaluationTable {
public:
    // Sized for a solve of n nodes.
    explicit EvaluationTable(std::int32_t n);

    // Makes the evaluations in lanes [0, lanes) of the batch known.
    void Record(const LaneBatch& batch, int lanes);

    // Sizes the table for at least `entries` (up to its capacity), keeping
    // what it holds: for the refinement's last batches, which record every
    // lane.
    void Widen(int entries);

    // The count at z, where it is known.
    bool Find(double z, std::int32_t* m) const { return Slot(z, m) >= 0; }

    // The evaluation at z, where it is known: the count, p, q and scale
    // exactly as QQp gives them.
    bool Known(double z, std::int32_t* m, double* p, double* q, std::int32_t* scale) const;

private:
    static constexpr int kMemoBits = 9;
    static constexpr int kMemoSlots = 1 << kMemoBits;  // capacity; slots_ are in use

    int Slot(double z, std::int32_t* m) const;  // -1 where z is unknown
    void Insert(double z, std::int32_t m, double p, double q, std::int32_t scale);

    // Open addressing on the bits of z. The key 0 marks an empty slot: the
    // point +0, which a refinement can reach (a Newton candidate of exactly
    // 0 inside [0, hi]), is never stored nor found.
    int bits_;
    int slots_;
    std::uint64_t keys_[kMemoSlots];
    std::int32_t counts_[kMemoSlots];
    std::int32_t scales_[kMemoSlots];
    double ps_[kMemoSlots];
    double qs_[kMemoSlots];
    int stored_ = 0;
};

// Inline: the isolation asks for counts at every step of its loop.
inline int EvaluationTable::Slot(double z, std::int32_t* m) const {
    const std::uint64_t key = table::KeyOf(z);
    if (key == 0) return -1;  // +0 is never stored: its key marks the empty slots
    for (int s = table::SlotOf(key, bits_);; s = (s + 1) & (slots_ - 1)) {
        if (keys_[s] == key) {
            *m = counts_[s];
            return s;
        }
        if (keys_[s] == 0) return -1;
    }
}

// Inline too: every node that starts asks, and most ask in vain.
inline bool EvaluationTable::Known(double z, std::int32_t* m, double* p, double* q, std::int32_t* scale) const {
    const int s = Slot(z, m);
    if (s < 0) return false;
    *p = ps_[s];
    *q = qs_[s];
    *scale = scales_[s];
    return true;
}

}  // namespace veltrane

#endif
