// The per-target choices of a kernel's entry file (lanes/QQpLanesKernel.cpp.in),
// selected by the VELTRANE_KERNEL_<name> it defines for its row of
// dispatch/KernelList.h: the function attribute its instructions need
// (VELTRANE_LANES_TARGET, or nothing), its register type
// (KernelRegister) and its division (KernelDivision, FusedDivision.h), and
// whether the build has its code (VELTRANE_KERNEL_BUILT, the row's
// BUILT). Everything else is the same template for every kernel.
//
// With the fused division the attribute holds FMA ("avx2,fma"; AVX-512F
// has it), and -ffp-contract=off keeps the compiler from fusing anything by
// itself: the only fused multiply-adds are the division's, in functions
// with "FusedDiv" in their name (arithmetic/FusedDivision.h).
#ifndef VELTRANE_GAUSSCORE_LANES_KERNELTARGET_H
#define VELTRANE_GAUSSCORE_LANES_KERNELTARGET_H

#include "GAUSSCORE/dispatch/Cpu.h"

// Each block: whether the build has the code, the attribute, the register
// header and type, and whether the kernel divides with the fused division.
#if defined(VELTRANE_KERNEL_Portable)
#define VELTRANE_KERNEL_BUILT 1
#define VELTRANE_LANES_TARGET
#include "GAUSSCORE/lanes/PortableRegister.h"
#define VELTRANE_KERNEL_REGISTER PortableRegister
#define VELTRANE_KERNEL_FUSED 0

#elif defined(VELTRANE_KERNEL_Sse2)
#define VELTRANE_KERNEL_BUILT VELTRANE_X86_LANES
#if VELTRANE_KERNEL_BUILT
#define VELTRANE_LANES_TARGET
#include "GAUSSCORE/lanes/Sse2Register.h"
#define VELTRANE_KERNEL_REGISTER Sse2Register
#define VELTRANE_KERNEL_FUSED 0
#endif

#elif defined(VELTRANE_KERNEL_Avx2) || defined(VELTRANE_KERNEL_Avx2FusedDiv)
#define VELTRANE_KERNEL_BUILT VELTRANE_AVX2_LANES
#if VELTRANE_KERNEL_BUILT
#if defined(VELTRANE_KERNEL_Avx2FusedDiv)
#define VELTRANE_LANES_TARGET __attribute__((target("avx2,fma")))
#define VELTRANE_KERNEL_FUSED 1
#else
#define VELTRANE_LANES_TARGET __attribute__((target("avx2")))
#define VELTRANE_KERNEL_FUSED 0
#endif
#include "GAUSSCORE/lanes/Avx2Register.h"
#define VELTRANE_KERNEL_REGISTER Avx2Register
#endif

#elif defined(VELTRANE_KERNEL_Avx512) || defined(VELTRANE_KERNEL_Avx512FusedDiv)
#define VELTRANE_KERNEL_BUILT VELTRANE_AVX512_LANES
#if VELTRANE_KERNEL_BUILT
#define VELTRANE_LANES_TARGET __attribute__((target("avx512f")))
#if defined(VELTRANE_KERNEL_Avx512FusedDiv)
#define VELTRANE_KERNEL_FUSED 1
#else
#define VELTRANE_KERNEL_FUSED 0
#endif
#include "GAUSSCORE/lanes/Avx512Register.h"
#define VELTRANE_KERNEL_REGISTER Avx512Register
#endif

#else
#error "a kernel's entry file defines VELTRANE_KERNEL_<name> for a row of dispatch/KernelList.h"
#endif

#if VELTRANE_KERNEL_BUILT
#include "GAUSSCORE/arithmetic/FusedDivision.h"
#if VELTRANE_KERNEL_FUSED
#include "GAUSSCORE/arithmetic/FusedDivisionX86.h"
#endif
namespace veltrane::lanes {
#if VELTRANE_KERNEL_FUSED
using KernelRegister = FusedDivRegister<VELTRANE_KERNEL_REGISTER>;
using KernelDivision = FusedDivision;
#else
using KernelRegister = VELTRANE_KERNEL_REGISTER;
using KernelDivision = HardwareDivision;
#endif
}  // namespace veltrane::lanes
#endif

#endif
