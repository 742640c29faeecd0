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
// Which kernel each processor gets is the table kTuning below, one row
// per class of processor, the first row that matches winning. Every kernel
// gives the same bits, so the table decides only the time; why each row is
// what it is, with the measurements and the processors they were made on,
// is docs/performance.md ("Kernels: which processor gets which, and why").
// A processor family not measured keeps the row of the nearest one that
// was.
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

// Which processors a row of the tuning table is for.
enum class Vendor { kAny, kIntel, kZen5 };

// One row of the tuning table: the processors it is for (the vendor and
// the KernelNeeds they meet), and their dispatch. The dispatch's routes
// hold only where the processor also meets routes_need.
struct Tuning {
    const char* processors;  // for the reader
    Vendor vendor;
    unsigned needs;
    Dispatch dispatch;
    unsigned routes_need;
};

constexpr Kernel kAvx512Fused{LaneSet::kAvx512, Division::kFused};
constexpr Kernel kAvx512Divider{LaneSet::kAvx512, Division::kHardware};
constexpr Kernel kAvx2Divider{LaneSet::kAvx2, Division::kHardware};
constexpr Kernel kSse2Divider{LaneSet::kSse2, Division::kHardware};
constexpr Kernel kPortable{LaneSet::kPortable, Division::kHardware};

// Dispatch fields: main kernel; routes for batches of up to 2 and 8
// lanes; the kernel of whole small rules; from how many nodes (Jacobi,
// Laguerre) batches take wide_lanes lanes.
constexpr Tuning kTuning[] = {
    {"Intel with AVX-512F", Vendor::kIntel, kNeedsAvx512f,
     Dispatch{kAvx512Fused, {Route{2, kSse2Divider}, Route{8, kAvx2Divider}}, Route{}, {0, 0}, 0}, kNeedsAvx2},
    {"AMD family 1Ah (Zen 5) with AVX-512F", Vendor::kZen5, kNeedsAvx512f,
     Dispatch{kAvx512Divider, {Route{}, Route{}}, Route{8, kAvx2Divider}, {40, 1000}, 48}, kNeedsAvx2},
    {"every other processor with AVX2", Vendor::kAny, kNeedsAvx2,
     Dispatch{kAvx2Divider, {Route{}, Route{}}, Route{}, {0, 0}, 0}, kNeedsNothing},
#if VELTRANE_X86_LANES
    {"x86 without AVX2", Vendor::kAny, kNeedsNothing, Dispatch{kSse2Divider, {Route{}, Route{}}, Route{}, {0, 0}, 0},
     kNeedsNothing},
#endif
    {"the others", Vendor::kAny, kNeedsNothing, Dispatch{kPortable, {Route{}, Route{}}, Route{}, {0, 0}, 0},
     kNeedsNothing},
};

bool IsFor(const Tuning& t, const Features& f) {
    const bool vendor = t.vendor == Vendor::kAny || (t.vendor == Vendor::kIntel && f.intel) ||
                        (t.vendor == Vendor::kZen5 && f.zen5);
    return vendor && (t.needs & ~f.has) == 0;
}

Dispatch Choose(const Features& f) {
    for (const Tuning& t : kTuning) {
        if (!IsFor(t, f)) continue;
        Dispatch d = t.dispatch;
        if ((t.routes_need & ~f.has) != 0) {
            for (Route& r : d.small) r.up_to = 0;
            d.small_rules.up_to = 0;
        }
        return d;
    }
    return kTuning[sizeof kTuning / sizeof kTuning[0] - 1].dispatch;  // unreachable: the last row is for all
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
