// Every recurrence kernel of the library, once: its lane set and division,
// the shape of its registers, what it needs of the processor, and its
// code, expanded from the rows of KernelList.h. The dispatch (Cpu.cpp,
// lanes/QQpLanes.cpp), the tests, the benchmarks, the fuzzer and the
// Windows checks all iterate this table, so a new kernel is one row in
// KernelList.h, its register type (lanes/) and its block in
// lanes/KernelTarget.h.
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

// The entry where the build has it, else null: `built` is 0 or 1.
#define VELTRANE_KERNEL_CODE(built, f) VELTRANE_KERNEL_CODE_(built, f)
#define VELTRANE_KERNEL_CODE_(built, f) VELTRANE_KERNEL_CODE_##built(f)
#define VELTRANE_KERNEL_CODE_0(f) nullptr
#define VELTRANE_KERNEL_CODE_1(f) f

inline constexpr KernelEntry kKernelRegistry[] = {
#define VELTRANE_KERNEL(NAME, SET, DIVISION, WIDTH, REGISTERS, NEEDS, BUILT) \
    {{LaneSet::SET, Division::DIVISION}, WIDTH, REGISTERS, NEEDS, VELTRANE_KERNEL_CODE(BUILT, lanes::QQpLanes##NAME)},
#include "GAUSSCORE/dispatch/KernelList.h"
#undef VELTRANE_KERNEL
};

#undef VELTRANE_KERNEL_CODE_1
#undef VELTRANE_KERNEL_CODE_0
#undef VELTRANE_KERNEL_CODE_
#undef VELTRANE_KERNEL_CODE

// Each kernel by its row's name, for its entry file.
namespace kernels {
#define VELTRANE_KERNEL(NAME, SET, DIVISION, WIDTH, REGISTERS, NEEDS, BUILT) \
    inline constexpr Kernel NAME{LaneSet::SET, Division::DIVISION};
#include "GAUSSCORE/dispatch/KernelList.h"
#undef VELTRANE_KERNEL
}  // namespace kernels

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
