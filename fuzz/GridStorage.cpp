/*
 * Holds the process's single set of arenas, built on first use, and tells whether a call wrote
 * nothing.
 */
#include "GridStorage.h"

namespace veltrane_fuzz {

GridStorage& Storage() {
    static GridStorage storage;
    return storage;
}

bool Untouched(const GuardedArena& arena, const double* placed, std::size_t count) {
    if (!arena.SlackIntact()) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!IsSentinel(placed[i])) return false;
    return true;
}

}  // namespace veltrane_fuzz
