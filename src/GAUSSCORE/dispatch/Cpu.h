// The lane sets and divisions the scheduled solver can run its recurrence
// in, and the pair this processor gets.
#ifndef VELTRANE_GAUSSCORE_CPU_H
#define VELTRANE_GAUSSCORE_CPU_H

// x86 code is compiled wherever the target is x86; the AVX2 code for ELF
// targets, and on Windows only where the build makes every vector move an
// unaligned one; the AVX-512 code for ELF targets only (see Cpu.cpp).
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
// The AVX-512 set needs 64-byte stack alignment for spilled registers, as
// the AVX2 set needs 32: it is compiled for 64-bit ELF targets (32-bit x86
// has 8 vector registers; nothing would gain). The 64-bit Windows DLL keeps
// the AVX2 set, the one measured and tested there.
#if VELTRANE_AVX2_LANES && defined(__x86_64__) && !defined(_WIN32)
#define VELTRANE_AVX512_LANES 1
#else
#define VELTRANE_AVX512_LANES 0
#endif

#include <cstdint>

#include "GAUSSCORE/definition/SolverContext.h"

namespace veltrane {

// Every set computes the same operations on every lane, so all of them give
// the same bits; they differ only in how many lanes one instruction covers.
enum class LaneSet {
    kPortable,  // plain doubles, a few independent chains interleaved
    kSse2,      // 2 doubles per register (x86 only)
    kAvx2,      // 4 doubles per register (x86 only, where the processor has it)
    kAvx512,    // 8 doubles per register, mask registers (x86-64, where the processor has AVX-512F)
};

// How the recurrence divides by the divisors whose reciprocal is known
// ahead (FusedDivision.h): with the divider, or by the fused-multiply-add
// correction of a correctly rounded reciprocal. Both give the correctly
// rounded quotient; they differ in which units they keep busy.
enum class Division {
    kHardware,
    kFused,  // AVX2 with FMA, AVX-512
};

struct Kernel {
    LaneSet set;
    Division division;
};

// What a kernel asks of the processor beyond the build having its code.
enum KernelNeeds : unsigned {
    kNeedsNothing = 0,
    kNeedsAvx2 = 1U << 0,
    kNeedsFma = 1U << 1,
    kNeedsAvx512f = 1U << 2,
};

// The kernels one solve runs its batches in: a batch of `lanes` lanes in
// the first route whose up_to >= lanes, else in main, whose width and
// batch size shape the batches. Every kernel gives the same bits, so the
// routes change only the time: a small batch costs the latency of one
// step chain, lowest in a narrower set on some processors (Cpu.cpp).
struct Route {
    int up_to;  // 0: unused
    Kernel kernel;
};
struct Dispatch {
    Kernel main;
    Route small[2];
    // Rules of at most small_rules.up_to nodes run wholly in its kernel:
    // their batches take the shape of its narrower registers (fewer lanes
    // guessed ahead), which was faster for them on some processors.
    Route small_rules;
    // Solves of at least wide_from[mode] nodes (mode 0 Jacobi, 1 Laguerre:
    // the Laguerre rules and the halves of the Hermite ones) fill their
    // batches up to wide_lanes lanes (a whole number of the main kernel's
    // registers, at most kBatchLanes and every register it interleaves)
    // instead of kMaxLanes; wide_from 0: never. Only the time depends on
    // them.
    std::int32_t wide_from[2];
    int wide_lanes;
    // The most lanes one batch of a solve of n nodes takes in main: at most
    // every register main interleaves.
    int Lanes(Mode mode, std::int32_t n) const;
};

// Whether this build has code for the set (or kernel) and this processor
// can run it. kPortable with the hardware division is always available.
bool LaneSetAvailable(LaneSet set);
bool KernelAvailable(Kernel kernel);

// Every kernel the choice below can give, main or routed, on any
// processor: writes up to room of them to out and returns how many (the
// tests hold them to the registry, KernelRegistry.h).
int DispatchKernels(Kernel* out, int room);

// The kernel this processor gets, and its routes for small batches
// (Cpu.cpp says why). Decided once, on the first call, from what the
// processor reports, and never changed afterwards.
Kernel HostKernel();
Dispatch HostDispatch();
LaneSet HostLaneSet();

// The kernel a lane set runs in when only the set is named: the fused
// division where the set has one and the processor can run it.
Kernel KernelOf(LaneSet set);

// Short names for reports: "portable", "SSE2", "AVX2", "AVX-512";
// "hardware", "fused".
const char* LaneSetName(LaneSet set);
const char* DivisionName(Division division);

}  // namespace veltrane

#endif
