// Every recurrence kernel of the library, once: its lane set and division,
// the shape of its registers, what it needs of the processor, and its
// code. The dispatch (Cpu.cpp, QQpLanes.cpp), the tests, the benchmarks,
// the fuzzer and the Windows checks all iterate this table, so a new
// kernel is one file (a register type and its RunBatch instantiation) and
// one line here.
//
// A kernel the build has no code for keeps its line with a null run: it
// is then never available, and the table still names it.
#ifndef VELTRANE_GAUSSCORE_KERNELREGISTRY_H
#define VELTRANE_GAUSSCORE_KERNELREGISTRY_H

#include <cstddef>

#include "GAUSSCORE/dispatch/Cpu.h"
#include "GAUSSCORE/lanes/QQpLanes.h"
#include "GAUSSCORE/definition/SolverContext.h"

namespace veltrane {

// What a kernel asks of the processor beyond the build having its code.
enum KernelNeeds : unsigned {
    kNeedsNothing = 0,
    kNeedsAvx2 = 1U << 0,
    kNeedsFma = 1U << 1,
    kNeedsAvx512f = 1U << 2,
};

// A kernel's evaluation (QQpLanes.h): lanes a whole number of registers,
// at most kBatchLanes, at most `registers` registers at a time.
using LaneFunction = void (*)(const SolverContext& ctx, int registers, int lanes, LaneBatch* batch);

struct KernelEntry {
    Kernel kernel;
    int width;      // doubles per register
    int registers;  // the most registers one evaluation interleaves
    unsigned needs;
    LaneFunction run;  // null where the build has no code for it
};

#if VELTRANE_X86_LANES
#define VELTRANE_IF_X86(f) f
#else
#define VELTRANE_IF_X86(f) nullptr
#endif
#if VELTRANE_AVX2_LANES
#define VELTRANE_IF_AVX2(f) f
#else
#define VELTRANE_IF_AVX2(f) nullptr
#endif
#if VELTRANE_AVX512_LANES
#define VELTRANE_IF_AVX512(f) f
#else
#define VELTRANE_IF_AVX512(f) nullptr
#endif

// Eight registers in the narrower sets: enough chains to cover the
// divider's latency. Eight in the AVX-512 sets too, of which the dispatch
// takes as many as each mode gains from (QQpLanes.cpp).
inline constexpr KernelEntry kKernelRegistry[] = {
    {{LaneSet::kPortable, Division::kHardware}, 1, 8, kNeedsNothing, lanes::QQpLanesPortable},
    {{LaneSet::kSse2, Division::kHardware}, 2, 8, kNeedsNothing, VELTRANE_IF_X86(lanes::QQpLanesSse2)},
    {{LaneSet::kAvx2, Division::kHardware}, 4, 8, kNeedsAvx2, VELTRANE_IF_AVX2(lanes::QQpLanesAvx2)},
    {{LaneSet::kAvx2, Division::kFused}, 4, 8, kNeedsAvx2 | kNeedsFma, VELTRANE_IF_AVX2(lanes::QQpLanesAvx2FusedDiv)},
    {{LaneSet::kAvx512, Division::kHardware}, 8, 8, kNeedsAvx512f, VELTRANE_IF_AVX512(lanes::QQpLanesAvx512)},
    {{LaneSet::kAvx512, Division::kFused}, 8, 8, kNeedsAvx512f,
     VELTRANE_IF_AVX512(lanes::QQpLanesAvx512FusedDiv)},
};

#undef VELTRANE_IF_X86
#undef VELTRANE_IF_AVX2
#undef VELTRANE_IF_AVX512

// The registry's line of the kernel, or null where it has none.
constexpr const KernelEntry* FindKernel(Kernel kernel) {
    for (const KernelEntry& e : kKernelRegistry) {
        if (e.kernel.set == kernel.set && e.kernel.division == kernel.division) return &e;
    }
    return nullptr;
}

// The registry's shape of a kernel, for its register type and its file.
constexpr int RegisteredWidth(LaneSet set, Division division) { return FindKernel({set, division})->width; }
constexpr int RegisteredRegisters(LaneSet set, Division division) {
    return FindKernel({set, division})->registers;
}

}  // namespace veltrane

#endif
