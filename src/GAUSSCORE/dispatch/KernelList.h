// Every recurrence kernel of the library, one row each, in the order the
// registry lists them. This list is the only place a kernel is named: the
// registry (KernelRegistry.h) and the entry declarations (lanes/QQpLanes.h)
// expand it here, and the build reads its rows to generate one entry file
// per kernel from lanes/QQpLanesKernel.cpp.in (src/sources.cmake; the R
// package's tools/r-package.sh and tools/compare-kernels.sh likewise). The
// per-target choices of a kernel's file, its instructions' attribute and
// its register type, are lanes/KernelTarget.h's.
//
//   VELTRANE_KERNEL(NAME, SET, DIVISION, WIDTH, REGISTERS, NEEDS, BUILT)
//     NAME       the entry is lanes::QQpLanes<NAME>
//     SET        the LaneSet, DIVISION the Division (dispatch/Cpu.h)
//     WIDTH      doubles per register
//     REGISTERS  the most registers one evaluation interleaves
//     NEEDS      the KernelNeeds the processor must meet
//     BUILT      whether the build has its code (0 or 1, dispatch/Cpu.h)
//
// A row per line, the line starting with the macro's name: the build
// finds the rows by that.
//
// Eight registers in the narrower sets: enough chains to cover the
// divider's latency. Eight in the AVX-512 sets too, of which the dispatch
// takes as many as each mode gains from (Dispatch::Lanes).
//
// No include guard: each includer defines VELTRANE_KERNEL, includes this
// file after dispatch/Cpu.h, and undefines it.
VELTRANE_KERNEL(Portable, kPortable, kHardware, 1, 8, kNeedsNothing, 1)
VELTRANE_KERNEL(Sse2, kSse2, kHardware, 2, 8, kNeedsNothing, VELTRANE_X86_LANES)
VELTRANE_KERNEL(Avx2, kAvx2, kHardware, 4, 8, kNeedsAvx2, VELTRANE_AVX2_LANES)
VELTRANE_KERNEL(Avx2FusedDiv, kAvx2, kFused, 4, 8, kNeedsAvx2 | kNeedsFma, VELTRANE_AVX2_LANES)
VELTRANE_KERNEL(Avx512, kAvx512, kHardware, 8, 8, kNeedsAvx512f, VELTRANE_AVX512_LANES)
VELTRANE_KERNEL(Avx512FusedDiv, kAvx512, kFused, 8, 8, kNeedsAvx512f, VELTRANE_AVX512_LANES)
