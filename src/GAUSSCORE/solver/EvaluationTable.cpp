// The table of known evaluations (EvaluationTable.h): an open-addressing
// hash on the bits of the point, sized for the solve; when it fills, it
// grows up to its capacity, and at its capacity it is emptied before the
// next batch goes in, which can only cost evaluations, never change a
// result.
#include "GAUSSCORE/solver/EvaluationTable.h"

#include <cstddef>
#include <cstring>

namespace veltrane {
namespace {

// The fewest bits, from 4 up to most, whose slots hold twice entries.
int BitsFor(int entries, int most) {
    int bits = 4;
    while (bits < most && (1 << bits) < 2 * entries) ++bits;
    return bits;
}

}  // namespace

EvaluationTable::EvaluationTable(std::int32_t n)
    : bits_(BitsFor(n < kMaxLanes ? kMaxLanes : (n < kMemoSlots ? 2 * n : kMemoSlots), kMemoBits)),
      slots_(1 << bits_) {
    std::memset(keys_, 0, static_cast<std::size_t>(slots_) * sizeof keys_[0]);
}

void EvaluationTable::Insert(double z, std::int32_t m, double p, double q, std::int32_t scale) {
    const std::uint64_t key = table::KeyOf(z);
    if (key == 0) return;
    for (int s = table::SlotOf(key, bits_);; s = (s + 1) & (slots_ - 1)) {
        if (keys_[s] == 0) {
            keys_[s] = key;
            ++stored_;
        } else if (keys_[s] != key) {
            continue;
        }
        counts_[s] = m;
        ps_[s] = p;
        qs_[s] = q;
        scales_[s] = scale;
        return;
    }
}

void EvaluationTable::Widen(int entries) {
    const int bits = BitsFor(entries, kMemoBits);
    if (bits <= bits_) return;
    // The entries, at most half the present slots, moved aside and put
    // back into the larger table.
    constexpr int kMost = kMemoSlots / 2;
    std::uint64_t keys[kMost];
    std::int32_t counts[kMost], scales[kMost];
    double ps[kMost], qs[kMost];
    int kept = 0;
    for (int s = 0; s < slots_ && kept < kMost; ++s) {
        if (keys_[s] == 0) continue;
        keys[kept] = keys_[s];
        counts[kept] = counts_[s];
        scales[kept] = scales_[s];
        ps[kept] = ps_[s];
        qs[kept] = qs_[s];
        ++kept;
    }
    bits_ = bits;
    slots_ = 1 << bits_;
    std::memset(keys_, 0, static_cast<std::size_t>(slots_) * sizeof keys_[0]);
    stored_ = 0;
    for (int e = 0; e < kept; ++e) {
        double z;
        std::memcpy(&z, &keys[e], sizeof z);
        Insert(z, counts[e], ps[e], qs[e], scales[e]);
    }
}

void EvaluationTable::Record(const LaneBatch& batch, int lanes) {
    // Grown while it can (a second doubling batch of a small rule would
    // otherwise empty it of the first batch's descent), emptied once it
    // cannot.
    if (stored_ + lanes > slots_ / 2) Widen(stored_ + lanes);
    if (stored_ + lanes > slots_ / 2) {
        std::memset(keys_, 0, static_cast<std::size_t>(slots_) * sizeof keys_[0]);
        stored_ = 0;
    }
    // Never more than half the slots, so that every probe ends.
    for (int l = 0; l < lanes && stored_ < slots_ / 2; ++l) {
        Insert(batch.z[l], batch.count[l], batch.p[l], batch.q[l], batch.scale[l]);
    }
}

}  // namespace veltrane
