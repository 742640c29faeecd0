// Choosing the lane set from the processor.
//
// x86-64 always has SSE2, and the library's 32-bit x86 build is compiled
// with -msse2, so the SSE2 set needs no test. AVX2 is asked of the processor
// with GCC's __builtin_cpu_supports (which also works under mingw). On
// Windows the compilers cannot promise the 32-byte stack alignment that an
// aligned move of a spilled 256-bit register needs, so the AVX2 code is
// compiled there only where the build has the assembler encode every vector
// move as an unaligned one (cmake/Win64Vectors.cmake: the 64-bit DLL); the
// 32-bit DLL stops at SSE2. Non-x86 targets have the portable set only.
//
// The answer is a function-local static const, initialised once in a
// thread-safe way; nothing else is cached and nothing is ever changed.
#include "Cpu.h"

namespace veltrane {
namespace {

bool ProcessorHasAvx2() {
#if VELTRANE_AVX2_LANES
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

LaneSet Detect() {
    if (ProcessorHasAvx2()) return LaneSet::kAvx2;
#if VELTRANE_X86_LANES
    return LaneSet::kSse2;
#else
    return LaneSet::kPortable;
#endif
}

}  // namespace

bool LaneSetAvailable(LaneSet set) {
    switch (set) {
        case LaneSet::kPortable:
            return true;
        case LaneSet::kSse2:
            return VELTRANE_X86_LANES != 0;
        case LaneSet::kAvx2:
            return HostLaneSet() == LaneSet::kAvx2;
    }
    return false;
}

LaneSet HostLaneSet() {
    static const LaneSet host = Detect();
    return host;
}

}  // namespace veltrane
