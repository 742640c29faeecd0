// Which lane set a Windows build of the library chooses on this processor,
// and whether every set it can run gives the portable set's bits. Built by
// tools/ci/windows.sh against the cross build's libveltrane_internal.a, the
// archive of the same objects as veltrane.dll, and run under Wine beside the
// DLL's host: its answer is the DLL's.
//
//   veltrane_lanes   prints "host lane set: NAME"; solves the requests below
//                    in every kernel of the registry it can run (lane set
//                    and division, KernelRegistry.h) and prints per kernel
//                    whether all of them agree with the portable bits or
//                    some DIFFER; then "lane sets: LIST", the kernels it ran
//
// Exit status 0 when every available kernel matches the portable one bit
// for bit, 2 otherwise.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "GAUSSCORE/dispatch/Cpu.h"
#include "GAUSSCORE/solver/FastSolver.h"
#include "GAUSSCORE/dispatch/KernelRegistry.h"

namespace {

using veltrane::Division;
using veltrane::LaneSet;

std::string Name(LaneSet set) {
    if (set == LaneSet::kPortable) return "portable";
    if (set == LaneSet::kSse2) return "sse2";
    if (set == LaneSet::kAvx2) return "avx2";
    if (set == LaneSet::kAvx512) return "avx512";
    return "set " + std::to_string(static_cast<int>(set));
}

std::string Name(veltrane::Kernel kernel) {
    return Name(kernel.set) + (kernel.division == Division::kFused ? "/fused" : "/hardware");
}

struct Request {
    std::int32_t n;
    double alpha;
    double beta;
    std::int32_t flag;  // 0 Jacobi mode, 1 Laguerre mode
};

// Counts below, at and above one register's width and the batch sizes,
// both modes, ordinary and skewed exponents, and one that rescales the
// recurrence.
const Request kRequests[] = {
    {1, 0.0, 0.0, 0},    {2, 0.5, 0.5, 0},     {3, -0.5, -0.5, 0},   {5, 0.75, 12.5, 0},
    {8, -0.999, 0.25, 0}, {17, 3.0, -0.999, 0}, {64, 0.0, 0.0, 0},    {100, 2.5, 7.0, 0},
    {200, 500.0, 500.0, 0}, {1, 0.0, 0.0, 1},  {3, 0.5, 0.0, 1},     {7, -0.9, 0.0, 1},
    {11, -0.9, 0.0, 1},  {40, 2.5, 0.0, 1},    {100, 20.0, 0.0, 1},  {300, 0.5, 0.0, 1},
};
constexpr std::int32_t kMaxCount = 300;

bool SameBits(const double* a, const double* b, std::int32_t n) {
    return std::memcmp(a, b, sizeof(double) * static_cast<std::size_t>(n)) == 0;
}

}  // namespace

int main() {
    static double x0[kMaxCount], w0[kMaxCount], x[kMaxCount], w[kMaxCount];
    std::printf("host lane set: %s\n", Name(veltrane::HostLaneSet()).c_str());

    std::string available;
    int differ = 0;
    for (const veltrane::KernelEntry& e : veltrane::kKernelRegistry) {
        if (!veltrane::KernelAvailable(e.kernel)) continue;
        available += (available.empty() ? "" : " ") + Name(e.kernel);
        int same = 0;
        for (const Request& r : kRequests) {
            veltrane::GaussMasterFast(veltrane::Kernel{LaneSet::kPortable, Division::kHardware}, r.n, r.alpha,
                                      r.beta, r.flag, x0, w0);
            veltrane::GaussMasterFast(e.kernel, r.n, r.alpha, r.beta, r.flag, x, w);
            if (SameBits(x, x0, r.n) && SameBits(w, w0, r.n)) ++same;
        }
        const int total = static_cast<int>(sizeof kRequests / sizeof kRequests[0]);
        std::printf("%s: %d of %d requests %s the portable bits\n", Name(e.kernel).c_str(), same, total,
                    same == total ? "agree with" : "DIFFER from");
        if (same != total) ++differ;
    }
    std::printf("lane sets: %s\n", available.c_str());
    return differ == 0 ? 0 : 2;
}
