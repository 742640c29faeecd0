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
// Which kernel each processor gets, and why (measured as said in
// docs/performance.md; a processor family not measured keeps the choice
// of the nearest one that was):
//   - Intel with AVX-512F: AVX-512 with the fused division. Its divider
//     takes a 512-bit register at about the cost per lane of a 256-bit
//     one, and with
//     all three Jacobi divisions on it the recurrence runs at the divider's
//     bound; the fused division moves two of them to the two FMA ports.
//     Batches of up to 8 lanes, whose cost is the latency of one chain of
//     steps, go to the AVX2 divider kernel (a 256-bit division has about
//     half the latency of a fused quotient there), up to 2 lanes to SSE2.
//   - AMD family 1Ah (Zen 5) with AVX-512F: AVX-512 with the divider. Its
//     divider takes a 512-bit division at the rate of a 256-bit one (twice
//     the lanes per cycle) with a short latency, so the three divisions
//     of a Jacobi step are cheaper there than the fused quotients' FMAs
//     and their longer chain. Rules of up to 8 nodes run in the AVX2
//     divider kernel instead: their batches, shaped by 4-lane registers,
//     guess fewer points ahead, which was faster up to 8 nodes (from 9 on
//     the AVX-512 kernel wins). Routing small batches alone to another
//     kernel changed nothing measurable. Batches take six registers (48
//     lanes) from 40 nodes in the Jacobi mode (fewer batches) and from
//     1000 in the Laguerre mode, where six chains cover the step's latency
//     and four do not; smaller rules, and the other processors, stop at
//     kMaxLanes lanes: a wider batch guesses further ahead and leaves a
//     longer tail of nodes refining alone (Laguerre rules of 300 to 750
//     nodes lost in some of the host's phases). Eight registers (64 lanes)
//     were slower than six wherever they were tried: the same step cost
//     per lane, a longer tail.
//   - Every other processor with AVX2 (Intel without AVX-512F, AMD up to
//     Zen 4, Hygon, others): AVX2 with the divider. In 256-bit registers the
//     fused division lost on every core measured (Skylake-SP, Zen 3,
//     Zen 5). Zen 4 has AVX-512F but splits 512-bit work in halves; it
//     could not be measured and keeps its predecessor's kernel.
//   - Without AVX2: SSE2 with the divider (x86), portable elsewhere.
//
// The answer is a function-local static const, initialised once in a
// thread-safe way; nothing else is cached and nothing is ever changed.
#include "GAUSSCORE/dispatch/Cpu.h"

#if VELTRANE_AVX2_LANES
#include <cpuid.h>
#endif

#include "GAUSSCORE/dispatch/KernelRegistry.h"

namespace veltrane {
namespace {

struct Features {
    bool intel = false;
    bool zen5 = false;             // AMD family 1Ah
    unsigned has = kNeedsNothing;  // KernelNeeds the processor meets
};

#if VELTRANE_AVX2_LANES
// The processor's family as CPUID leaf 1 reports it: the base family, plus
// the extended family where the base is 0Fh.
unsigned Family() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return 0;
    const unsigned base = (eax >> 8) & 0xFU;
    return base == 0xFU ? base + ((eax >> 20) & 0xFFU) : base;
}
#endif

Features Ask() {
    Features f;
#if VELTRANE_AVX2_LANES
    __builtin_cpu_init();
    f.intel = __builtin_cpu_is("intel") != 0;
    f.zen5 = __builtin_cpu_is("amd") != 0 && Family() == 0x1AU;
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

// Zen 5: from how many nodes a solve's batches take six 512-bit registers.
constexpr std::int32_t kZen5WideJacobi = 40;
constexpr std::int32_t kZen5WideLaguerre = 1000;
constexpr int kZen5WideLanes = 48;

Dispatch Choose(const Features& f) {
    const bool avx512 = (f.has & kNeedsAvx512f) != 0;
    const bool avx2 = (f.has & kNeedsAvx2) != 0;
    const Kernel avx2_divider{LaneSet::kAvx2, Division::kHardware};
    if (f.intel && avx512) {
        const Route tiny{avx2 ? 2 : 0, Kernel{LaneSet::kSse2, Division::kHardware}};
        const Route small{avx2 ? 8 : 0, avx2_divider};
        return Dispatch{Kernel{LaneSet::kAvx512, Division::kFused}, {tiny, small}, {}, {}, 0};
    }
    if (f.zen5 && avx512) {
        return Dispatch{Kernel{LaneSet::kAvx512, Division::kHardware}, {}, Route{avx2 ? 8 : 0, avx2_divider},
                        {kZen5WideJacobi, kZen5WideLaguerre}, kZen5WideLanes};
    }
    if (avx2) return Dispatch{avx2_divider, {}, {}, {}, 0};
#if VELTRANE_X86_LANES
    return Dispatch{Kernel{LaneSet::kSse2, Division::kHardware}, {}, {}, {}, 0};
#else
    return Dispatch{Kernel{LaneSet::kPortable, Division::kHardware}, {}, {}, {}, 0};
#endif
}

}  // namespace

int Dispatch::Lanes(Mode mode, std::int32_t n) const {
    const KernelEntry* e = FindKernel(main);
    const int all = e != nullptr ? e->width * e->registers : 1;
    const std::int32_t from = wide_from[mode == Mode::kLaguerre ? 1 : 0];
    const int most = from > 0 && n >= from ? wide_lanes : kMaxLanes;
    return all < most ? all : most;
}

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
        for (int vendor = 0; vendor < 3; ++vendor) {
            Features f;
            f.intel = vendor == 1;
            f.zen5 = vendor == 2;
            f.has = has;
            const Dispatch d = Choose(f);
            note(d.main);
            for (const Route& r : d.small) {
                if (r.up_to > 0) note(r.kernel);
            }
            if (d.small_rules.up_to > 0) note(d.small_rules.kernel);
        }
    }
    return count;
}

Dispatch HostDispatch() {
    static const Dispatch host = Choose(Processor());
    return host;
}

Kernel HostKernel() { return HostDispatch().main; }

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
