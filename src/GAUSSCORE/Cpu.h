// The lane sets the scheduled solver can run its recurrence in, and the one
// this processor supports.
#ifndef VELTRANE_GAUSSCORE_CPU_H
#define VELTRANE_GAUSSCORE_CPU_H

// x86 code is compiled wherever the target is x86; the AVX2 code for ELF
// targets, and on Windows only where the build makes every vector move an
// unaligned one (see Cpu.cpp).
#if defined(__x86_64__) || defined(__i386__)
#define VELTRANE_X86_LANES 1
#else
#define VELTRANE_X86_LANES 0
#endif
#if VELTRANE_X86_LANES && (!defined(_WIN32) || defined(VELTRANE_UNALIGNED_VECTOR_MOVES))
#define VELTRANE_AVX2_LANES 1
#else
#define VELTRANE_AVX2_LANES 0
#endif

namespace veltrane {

// Every set computes the same operations on every lane, so all three give
// the same bits; they differ only in how many lanes one instruction covers.
enum class LaneSet {
    kPortable,  // plain doubles, a few independent chains interleaved
    kSse2,      // 2 doubles per register (x86 only)
    kAvx2,      // 4 doubles per register (x86 only, where the processor has it)
};

// Whether this build has code for the set and this processor can run it.
// kPortable is always available.
bool LaneSetAvailable(LaneSet set);

// The widest available set. Decided once, on the first call, from the
// processor's feature flags, and never changed afterwards.
LaneSet HostLaneSet();

}  // namespace veltrane

#endif
