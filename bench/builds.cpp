// Two builds of the library against each other, in one process: the
// benchmark rules of veltrane_bench_gsl in build A and in build B, sample by
// sample in turn.
//
// On a shared virtual machine the host moves the time of small rules by a
// quarter or more from one minute to the next, so two builds timed in
// separate runs compare the host's phases as much as the builds. Loaded
// side by side (each shared library opened by its path, its symbols kept
// to itself), the two builds meet the same phase in every pair of samples,
// and the median of the pairs' ratios is what the change did.
//
// Usage: veltrane_bench_builds A.so B.so [samples per side, default 31] [sizes]
// (sizes: a comma-separated list of n, default 5,10,20,100,1000)
// Prints, for each family and n, the times of A and B (medians) and the
// median and quartiles of the ratios B/A (below 1: B is faster).
// tools/compare-builds.sh builds a revision and the working tree and runs
// this on them.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Timing.h"

namespace {

using veltrane_bench::Median;

using Rule2 = std::int32_t (*)(const double*, const double*, double*, double*);
using Rule3 = std::int32_t (*)(const double*, const double*, const double*, double*, double*);

struct Build {
    Rule3 jacobi;
    Rule2 laguerre;
    Rule2 hermite;
};

// The entry points of the library at path, or exits.
Build Open(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "cannot open %s: %s\n", path, dlerror());
        std::exit(2);
    }
    Build b{};
    b.jacobi = reinterpret_cast<Rule3>(dlsym(handle, "_dllJacobi"));
    b.laguerre = reinterpret_cast<Rule2>(dlsym(handle, "_dllLaguerre"));
    b.hermite = reinterpret_cast<Rule2>(dlsym(handle, "_dllHermite"));
    if (b.jacobi == nullptr || b.laguerre == nullptr || b.hermite == nullptr) {
        std::fprintf(stderr, "%s lacks the rule entry points\n", path);
        std::exit(2);
    }
    return b;
}

std::vector<double> nodes, weights;

// Seconds per call of one family's rule of n nodes (alpha = beta = 0.5, as
// in veltrane_bench_gsl), over reps calls.
double Time(const Build& b, int family, int n, int reps) {
    const double count = n;
    const double half = 0.5;
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) {
        if (family == 0) {
            b.jacobi(&count, &half, &half, nodes.data(), weights.data());
        } else if (family == 1) {
            b.laguerre(&count, &half, nodes.data(), weights.data());
        } else {
            b.hermite(&count, &half, nodes.data(), weights.data());
        }
    }
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count() / reps;
}

double Quartile(std::vector<double> v, int q) {
    std::sort(v.begin(), v.end());
    return v[(v.size() - 1) * static_cast<std::size_t>(q) / 4];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: veltrane_bench_builds A.so B.so [samples] [sizes]\n");
        return 2;
    }
    const Build a = Open(argv[1]);
    const Build b = Open(argv[2]);
    if (a.jacobi == b.jacobi) {
        std::fprintf(stderr, "A and B are the same library: give two files\n");
        return 2;
    }
    const int samples = argc > 3 ? std::atoi(argv[3]) : 31;
    if (samples < 1) {
        std::fprintf(stderr, "samples must be at least 1\n");
        return 2;
    }
    const char* names[] = {"Jacobi", "Laguerre", "Hermite"};
    // At least one n, each followed by a comma or the end.
    std::vector<int> sizes;
    const char* at = argc > 4 ? argv[4] : "5,10,20,100,1000";
    for (bool more = true; more;) {
        char* end = nullptr;
        const long n = std::strtol(at, &end, 10);
        if (end == at || n < 1 || n > 1000000 || (*end != ',' && *end != '\0')) {
            std::fprintf(stderr, "sizes: a comma-separated list of n from 1 to 1000000\n");
            return 2;
        }
        sizes.push_back(static_cast<int>(n));
        more = *end == ',';
        at = end + (more ? 1 : 0);
    }
    const std::size_t largest = static_cast<std::size_t>(*std::max_element(sizes.begin(), sizes.end()));
    nodes.resize(largest);
    weights.resize(largest);
    std::printf("| n | rule | A | B | B/A | quartiles |\n|---|---|---|---|---|---|\n");
    for (int n : sizes) {
        for (int family = 0; family < 3; ++family) {
            // About 4 ms a sample, at least one call.
            const double once = Time(a, family, n, 1) + Time(b, family, n, 1);
            const int reps = std::max(1, static_cast<int>(0.008 / std::max(once, 1e-7)));
            std::vector<double> ta, tb, ratio;
            for (int s = 0; s < samples; ++s) {
                ta.push_back(Time(a, family, n, reps));
                tb.push_back(Time(b, family, n, reps));
                ratio.push_back(tb.back() / ta.back());
            }
            std::printf("| %d | %s | %.2f us | %.2f us | %.3f | %.3f .. %.3f |\n", n, names[family], Median(ta) * 1e6,
                        Median(tb) * 1e6, Median(ratio), Quartile(ratio, 1), Quartile(ratio, 3));
        }
    }
    return 0;
}
