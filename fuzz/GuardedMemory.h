// The caller's memory, laid out so that any access outside what a call may
// touch is caught.
//
// An arena is one run of read-write pages between two PROT_NONE pages. The
// array handed to the library sits flush against one of the two guards, so
// a single step past that end faults at once; everything else in the arena
// (the slack on the other side and, before the call, the array itself) is
// filled with a sentinel bit pattern, and after the call the slack is
// checked bit for bit, which catches a stray write on the side away from the
// guard. The array's own words still holding the sentinel afterwards were
// never written.
//
// A read-only scalar is one input double at the very end of a PROT_READ page
// that is followed by a PROT_NONE page: writing it, or reading past it,
// faults.
#ifndef VELTRANE_FUZZ_GUARDEDMEMORY_H
#define VELTRANE_FUZZ_GUARDEDMEMORY_H

#include <cstddef>
#include <cstdint>

namespace veltrane_fuzz {

// Bits no computation of the library produces: a signalling NaN with a
// payload of its own.
constexpr std::uint64_t kSentinelBits = 0x7ff4a5a5c3c3a5a5ULL;

bool IsSentinel(double v);

class GuardedArena {
public:
    explicit GuardedArena(std::size_t capacity_doubles);
    ~GuardedArena();
    GuardedArena(const GuardedArena&) = delete;
    GuardedArena& operator=(const GuardedArena&) = delete;

    std::size_t Capacity() const { return capacity_; }

    // Fills the whole arena with the sentinel and returns room for count
    // doubles (count <= Capacity()), flush against the upper guard when
    // flush_high is set, against the lower one otherwise. A count of 0
    // gives a pointer at which every access faults or lands in slack.
    double* Place(std::size_t count, bool flush_high);

    // Whether every word of the arena outside the placed array still holds
    // the sentinel.
    bool SlackIntact() const;

private:
    unsigned char* mapping_ = nullptr;
    std::size_t mapping_bytes_ = 0;
    double* usable_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t placed_at_ = 0;
    std::size_t placed_count_ = 0;
};

class ReadOnlyScalar {
public:
    ReadOnlyScalar();
    ~ReadOnlyScalar();
    ReadOnlyScalar(const ReadOnlyScalar&) = delete;
    ReadOnlyScalar& operator=(const ReadOnlyScalar&) = delete;

    // Stores v and seals the page; the returned address stays valid until
    // the next Hold.
    const double* Hold(double v);

private:
    unsigned char* mapping_ = nullptr;
    std::size_t page_ = 0;
};

// The same for a block of input bytes (laws, levels, parameters, a
// covariance): copied to the very end of read-only pages followed by a
// PROT_NONE page. size must be a multiple of 8, so the block stays aligned
// for double.
class ReadOnlyBlock {
public:
    explicit ReadOnlyBlock(std::size_t capacity_bytes);
    ~ReadOnlyBlock();
    ReadOnlyBlock(const ReadOnlyBlock&) = delete;
    ReadOnlyBlock& operator=(const ReadOnlyBlock&) = delete;

    const void* Hold(const void* bytes, std::size_t size);

private:
    unsigned char* mapping_ = nullptr;
    std::size_t body_ = 0;
    std::size_t page_ = 0;
};

}  // namespace veltrane_fuzz

#endif
