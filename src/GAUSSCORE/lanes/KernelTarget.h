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

#if defined(VELTRANE_KERNEL_Portable)
#define VELTRANE_KERNEL_BUILT 1
#define VELTRANE_LANES_TARGET
#include "GAUSSCORE/arithmetic/FusedDivision.h"
#include "GAUSSCORE/lanes/PortableRegister.h"
namespace veltrane::lanes {
using KernelRegister = PortableRegister;
using KernelDivision = HardwareDivision;
}  // namespace veltrane::lanes

#elif defined(VELTRANE_KERNEL_Sse2)
#define VELTRANE_KERNEL_BUILT VELTRANE_X86_LANES
#if VELTRANE_KERNEL_BUILT
#define VELTRANE_LANES_TARGET
#include "GAUSSCORE/arithmetic/FusedDivision.h"
#include "GAUSSCORE/lanes/Sse2Register.h"
namespace veltrane::lanes {
using KernelRegister = Sse2Register;
using KernelDivision = HardwareDivision;
}  // namespace veltrane::lanes
#endif

#elif defined(VELTRANE_KERNEL_Avx2) || defined(VELTRANE_KERNEL_Avx2FusedDiv)
#define VELTRANE_KERNEL_BUILT VELTRANE_AVX2_LANES
#if VELTRANE_KERNEL_BUILT
#if defined(VELTRANE_KERNEL_Avx2FusedDiv)
#define VELTRANE_LANES_TARGET __attribute__((target("avx2,fma")))
#else
#define VELTRANE_LANES_TARGET __attribute__((target("avx2")))
#endif
#include "GAUSSCORE/arithmetic/FusedDivision.h"
#include "GAUSSCORE/arithmetic/FusedDivisionX86.h"
#include "GAUSSCORE/lanes/Avx2Register.h"
namespace veltrane::lanes {
#if defined(VELTRANE_KERNEL_Avx2FusedDiv)
using KernelRegister = FusedDivRegister<Avx2Register>;
using KernelDivision = FusedDivision;
#else
using KernelRegister = Avx2Register;
using KernelDivision = HardwareDivision;
#endif
}  // namespace veltrane::lanes
#endif

#elif defined(VELTRANE_KERNEL_Avx512) || defined(VELTRANE_KERNEL_Avx512FusedDiv)
#define VELTRANE_KERNEL_BUILT VELTRANE_AVX512_LANES
#if VELTRANE_KERNEL_BUILT
#define VELTRANE_LANES_TARGET __attribute__((target("avx512f")))
#include "GAUSSCORE/arithmetic/FusedDivision.h"
#include "GAUSSCORE/arithmetic/FusedDivisionX86.h"
#include "GAUSSCORE/lanes/Avx512Register.h"
namespace veltrane::lanes {
#if defined(VELTRANE_KERNEL_Avx512FusedDiv)
using KernelRegister = FusedDivRegister<Avx512Register>;
using KernelDivision = FusedDivision;
#else
using KernelRegister = Avx512Register;
using KernelDivision = HardwareDivision;
#endif
}  // namespace veltrane::lanes
#endif

#else
#error "a kernel's entry file defines VELTRANE_KERNEL_<name> for a row of dispatch/KernelList.h"
#endif

#endif
