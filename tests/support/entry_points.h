// The six computing entry points, as the request generators of the fuzz
// target and the concurrency soak draw them, and their exported names.
#ifndef VELTRANE_TESTS_SUPPORT_ENTRY_POINTS_H
#define VELTRANE_TESTS_SUPPORT_ENTRY_POINTS_H

namespace veltrane_test {

enum class Entry : unsigned { kGaussMaster, kJacobi, kRadauJacobi, kLobattoJacobi, kLaguerre, kHermite };
constexpr unsigned kEntries = 6;

inline const char* EntryName(Entry e) {
    switch (e) {
        case Entry::kGaussMaster: return "_dllGaussMaster";
        case Entry::kJacobi: return "_dllJacobi";
        case Entry::kRadauJacobi: return "_dllRadauJacobi";
        case Entry::kLobattoJacobi: return "_dllLobattoJacobi";
        case Entry::kLaguerre: return "_dllLaguerre";
        case Entry::kHermite: return "_dllHermite";
    }
    return "?";
}

}  // namespace veltrane_test

#endif
