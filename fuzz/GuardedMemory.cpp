/*
 * Maps pages with no access at all, then opens only the part a call may touch, so whatever stays
 * closed acts as the guard. Each Place refills the arena and records where the array sits;
 * SlackIntact judges against that latest placement, so it has to run after the call under test and
 * before the next Place. The read-only holders unseal their pages just long enough to copy a value
 * in. A failed mapping or protection change aborts the process.
 */
#include "GuardedMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace veltrane_fuzz {
namespace {

std::size_t PageSize() {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : 4096U;
}

[[noreturn]] void SystemFailure(const char* what) {
    std::perror(what);
    std::abort();
}

unsigned char* MapPages(std::size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) SystemFailure("mmap");
    return static_cast<unsigned char*>(p);
}

void Protect(unsigned char* at, std::size_t bytes, int prot) {
    if (mprotect(at, bytes, prot) != 0) SystemFailure("mprotect");
}

double SentinelDouble() {
    double v;
    std::memcpy(&v, &kSentinelBits, sizeof v);
    return v;
}

}  // namespace

// Compares bits because a NaN is unequal even to itself under ==.
bool IsSentinel(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits == kSentinelBits;
}

GuardedArena::GuardedArena(std::size_t capacity_doubles) {
    const std::size_t page = PageSize();
    const std::size_t want = capacity_doubles * sizeof(double);
    // Rounds up to whole pages, with one page for a capacity of 0. With 4096-byte pages, 513
    // doubles are 4104 bytes and get 8192, so Capacity() becomes 1024.
    const std::size_t body = want == 0 ? page : (want + page - 1) / page * page;
    mapping_bytes_ = body + 2 * page;
    mapping_ = MapPages(mapping_bytes_);
    Protect(mapping_ + page, body, PROT_READ | PROT_WRITE);
    usable_ = static_cast<double*>(static_cast<void*>(mapping_ + page));
    capacity_ = body / sizeof(double);
    Place(0, false);
}

GuardedArena::~GuardedArena() { munmap(mapping_, mapping_bytes_); }

double* GuardedArena::Place(std::size_t count, bool flush_high) {
    if (count > capacity_) {
        std::fprintf(stderr, "harness: %zu doubles requested from an arena of %zu\n", count, capacity_);
        std::abort();
    }
    const double sentinel = SentinelDouble();
    for (std::size_t i = 0; i < capacity_; ++i) usable_[i] = sentinel;
    // With capacity 512 and count 3, flush high starts at 509, so index 3 faults; flush low starts
    // at 0, so index -1 faults.
    placed_at_ = flush_high ? capacity_ - count : 0;
    placed_count_ = count;
    return usable_ + placed_at_;
}

bool GuardedArena::SlackIntact() const {
    for (std::size_t i = 0; i < placed_at_; ++i) {
        if (!IsSentinel(usable_[i])) return false;
    }
    for (std::size_t i = placed_at_ + placed_count_; i < capacity_; ++i) {
        if (!IsSentinel(usable_[i])) return false;
    }
    return true;
}

ReadOnlyScalar::ReadOnlyScalar() : page_(PageSize()) { mapping_ = MapPages(2 * page_); }

ReadOnlyScalar::~ReadOnlyScalar() { munmap(mapping_, 2 * page_); }

const double* ReadOnlyScalar::Hold(double v) {
    Protect(mapping_, page_, PROT_READ | PROT_WRITE);
    double* slot = static_cast<double*>(static_cast<void*>(mapping_ + page_)) - 1;
    *slot = v;
    Protect(mapping_, page_, PROT_READ);
    return slot;
}

ReadOnlyBlock::ReadOnlyBlock(std::size_t capacity_bytes) : page_(PageSize()) {
    body_ = capacity_bytes == 0 ? page_ : (capacity_bytes + page_ - 1) / page_ * page_;
    mapping_ = MapPages(body_ + page_);
}

ReadOnlyBlock::~ReadOnlyBlock() { munmap(mapping_, body_ + page_); }

const void* ReadOnlyBlock::Hold(const void* bytes, std::size_t size) {
    if (size > body_ || size % 8 != 0) {
        std::fprintf(stderr, "harness: a read-only block of %zu bytes in %zu\n", size, body_);
        std::abort();
    }
    Protect(mapping_, body_, PROT_READ | PROT_WRITE);
    unsigned char* at = mapping_ + body_ - size;
    // A size of 0 copies nothing, so bytes may then be null, and the returned address is the guard
    // page itself.
    if (size > 0) std::memcpy(at, bytes, size);
    Protect(mapping_, body_, PROT_READ);
    return at;
}

}  // namespace veltrane_fuzz
