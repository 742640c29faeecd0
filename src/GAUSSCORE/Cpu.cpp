// Choosing the lane set and the division from the processor.
//
// x86-64 always has SSE2, and the library's 32-bit x86 build is compiled
// with -msse2, so the SSE2 set needs no test. AVX2, FMA and AVX-512F are
// asked of the processor with GCC's __builtin_cpu_supports, which also
// checks that the operating system saves the wider registers. On Windows
// the compilers cannot promise the stack alignment that an aligned move of
// a spilled 256- or 512-bit register needs, so the AVX2 code is compiled
// there only where the build has the assembler encode every vector move as
// an unaligned one (cmake/Win64Vectors.cmake: the 64-bit DLL), the 32-bit
// DLL stops at SSE2, and the AVX-512 code is compiled for ELF targets only.
// Non-x86 targets have the portable set only.
//
// Which kernel each processor gets, and why:
//   - Intel with AVX-512F (Skylake-SP and later Xeons, Ice Lake and later
//     client cores that have it): AVX-512 with the fused division. The
//     divider there takes a 4- or an 8-lane register at the same cost per
//     lane (about 1 ns per lane on a 2 GHz Skylake-SP), so with all three
//     Jacobi divisions on it the recurrence runs at the divider's bound;
//     the fused division moves two of them to the two FMA ports, which
//     take 8 lanes per instruction. Measured on a Xeon Skylake-SP
//     (README, Speed).
//   - Every other processor with AVX2 (Intel without AVX-512F, AMD,
//     Hygon, others): AVX2 with the divider. In 256-bit registers the
//     fused division does not pay on the Skylake-SP core (measured: about
//     20% slower in the Jacobi mode, 40% in the Laguerre mode, whose one
//     division the divider takes at two cycles per lane while the fused
//     form needs about as many cycles of the two FMA ports). On Zen 3 the
//     divider is faster still and the fused correction gained only 4-9%
//     there, and lost where the core was shared. AMD's Zen 4 and Zen 5,
//     which report AVX-512F, could not be measured, so they keep the
//     kernel measured on their predecessor. The AVX2 set with the fused
//     division stays available (and tested) for processors whose divider
//     is slower, such as Haswell's, once measured there.
//   - Without AVX2: SSE2 with the divider (x86), portable elsewhere.
//
// The answer is a function-local static const, initialised once in a
// thread-safe way; nothing else is cached and nothing is ever changed.
#include "Cpu.h"

#include "KernelRegistry.h"

namespace veltrane {
namespace {

struct Features {
    bool intel = false;
    unsigned has = kNeedsNothing;  // KernelNeeds the processor meets
};

Features Ask() {
    Features f;
#if VELTRANE_AVX2_LANES
    __builtin_cpu_init();
    f.intel = __builtin_cpu_is("intel") != 0;
    if (__builtin_cpu_supports("avx2") != 0) f.has |= kNeedsAvx2;
    if (__builtin_cpu_supports("fma") != 0) f.has |= kNeedsFma;
#if VELTRANE_AVX512_LANES
    if (__builtin_cpu_supports("avx512f") != 0) f.has |= kNeedsAvx512f;
#endif
#endif
    return f;
}

const Features& Processor() {
    static const Features features = Ask();
    return features;
}

Kernel Choose(const Features& f) {
    if (f.intel && (f.has & kNeedsAvx512f) != 0) return Kernel{LaneSet::kAvx512, Division::kFused};
    if ((f.has & kNeedsAvx2) != 0) return Kernel{LaneSet::kAvx2, Division::kHardware};
#if VELTRANE_X86_LANES
    return Kernel{LaneSet::kSse2, Division::kHardware};
#else
    return Kernel{LaneSet::kPortable, Division::kHardware};
#endif
}

}  // namespace

bool KernelAvailable(Kernel kernel) {
    const KernelEntry* e = FindKernel(kernel);
    return e != nullptr && e->run != nullptr && (e->needs & ~Processor().has) == 0;
}

bool LaneSetAvailable(LaneSet set) {
    return KernelAvailable({set, Division::kHardware}) || KernelAvailable({set, Division::kFused});
}

int DispatchKernels(Kernel* out, int room) {
    int count = 0;
    const auto note = [&](Kernel k) {
        for (int i = 0; i < count; ++i) {
            if (out[i].set == k.set && out[i].division == k.division) return;
        }
        if (count < room) out[count++] = k;
    };
    for (unsigned has = 0; has < 8; ++has) {
        for (int intel = 0; intel < 2; ++intel) {
            Features f;
            f.intel = intel != 0;
            f.has = has;
            note(Choose(f));
        }
    }
    return count;
}

Kernel HostKernel() {
    static const Kernel host = Choose(Processor());
    return host;
}

LaneSet HostLaneSet() { return HostKernel().set; }

Kernel KernelOf(LaneSet set) {
    const Kernel fused{set, Division::kFused};
    return KernelAvailable(fused) ? fused : Kernel{set, Division::kHardware};
}

const char* LaneSetName(LaneSet set) {
    switch (set) {
        case LaneSet::kPortable:
            return "portable";
        case LaneSet::kSse2:
            return "SSE2";
        case LaneSet::kAvx2:
            return "AVX2";
        case LaneSet::kAvx512:
            return "AVX-512";
    }
    return "?";
}

const char* DivisionName(Division division) {
    return division == Division::kFused ? "fused" : "hardware";
}

}  // namespace veltrane
