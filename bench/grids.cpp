// Sparse-grid build times on this machine: veltrane_xgrid into storage
// allocated once, for normal laws (the centre merged) and mixed laws (no
// merging, the most term nodes), beside the time of the one-dimensional
// rules the grid is built from (the part no grid code can save), so the
// grid's own share shows as a same-run ratio. Samples alternate between the
// grid and its rules, one each per round, in the thread's CPU time; the
// table shows medians and the least samples.
//
// Usage: veltrane_bench_grids [rounds]   (default 31)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "veltrane_grids.h"

#include "Timing.h"

namespace {

using veltrane_bench::CpuModel;
using veltrane_bench::ThreadSeconds;
using veltrane_bench::Median;

struct Case {
    const char* laws;
    std::size_t d;
    std::size_t level;
};

veltrane_law Law(const char* kind, std::size_t k) {
    if (std::string(kind) == "normal") return {VELTRANE_LAW_NORM, 0.0, 0.0, 0.0, 1.0};
    switch (k % 3) {
        case 0: return {VELTRANE_LAW_BETA, 1.5, 31.0, 0.0, 1.0};
        case 1: return {VELTRANE_LAW_GAMMA, 0.7, 0.0, 0.0, 1.0};
        default: return {VELTRANE_LAW_BETA, 2.0, 5.0, 0.0, 1.0};
    }
}

// The one-dimensional rules of a sparse grid: levels 1 .. L in each dimension.
void Rules(const std::vector<veltrane_law>& laws, std::size_t level, double* x, double* w) {
    for (const veltrane_law& law : laws)
        for (std::size_t n = 1; n <= level; ++n) switch (law.kind) {
                case VELTRANE_LAW_NORM: veltrane_hermite(n, 0.0, x, w); break;
                case VELTRANE_LAW_GAMMA: veltrane_laguerre(n, law.a - 1.0, x, w); break;
                default: veltrane_jacobi(n, law.a - 1.0, law.b - 1.0, x, w); break;
            }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 31;
    std::printf("CPU: %s; thread CPU time, %d rounds\n\n", CpuModel().c_str(), rounds);
    std::printf("| laws | d | L | nodes | term nodes | grid us (median) | least | its rules us | grid / rules |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    const Case cases[] = {{"normal", 10, 3}, {"normal", 10, 4}, {"mixed", 10, 4},
                          {"normal", 10, 5}, {"normal", 5, 5},  {"mixed", 3, 8}};
    for (const Case& c : cases) {
        std::vector<veltrane_law> laws;
        std::vector<std::size_t> levels(c.d, c.level);
        for (std::size_t k = 0; k < c.d; ++k) laws.push_back(Law(c.laws, k));
        std::size_t bound = 0, work = 0, count = 0;
        if (veltrane_xgrid_size(c.d, laws.data(), levels.data(), VELTRANE_XGRID_SMOLYAK, &bound, &work) != 0) return 1;
        std::vector<double> nodes(bound * c.d), weights(bound), scratch(work / sizeof(double) + 1), x(64), w(64);
        std::vector<double> grid, rules;
        for (int r = 0; r < rounds; ++r) {
            double t0 = ThreadSeconds();
            veltrane_xgrid(c.d, laws.data(), levels.data(), VELTRANE_XGRID_SMOLYAK, nodes.data(), weights.data(),
                           bound, scratch.data(), work, &count);
            grid.push_back(ThreadSeconds() - t0);
            t0 = ThreadSeconds();
            Rules(laws, c.level, x.data(), w.data());
            rules.push_back(ThreadSeconds() - t0);
        }
        std::printf("| %s | %zu | %zu | %zu | %zu | %.1f | %.1f | %.1f | %.2f |\n", c.laws, c.d, c.level, count, bound,
                    1e6 * Median(grid), 1e6 * *std::min_element(grid.begin(), grid.end()), 1e6 * Median(rules),
                    Median(grid) / Median(rules));
    }
    return 0;
}
