// Size-query times on this machine: veltrane_xgrid_size for sparse grids of
// mixed levels, the requests whose index sets are far too large to walk
// (refused) and some that are admitted, then a sweep of random requests
// (d from 1 to 64, levels drawn from at most D distinct values up to 8 or
// 40) with the slowest answer and the number over 10 ms per D. Thread CPU
// time; the table of requests shows the median of the rounds.
//
// Usage: veltrane_bench_grid_sizes [rounds] [sweep requests per D]   (default 31, 2000)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "veltrane_grids.h"

#include "Timing.h"

namespace {

using veltrane_bench::Median;
using veltrane_bench::ThreadSeconds;

struct Request {
    const char* what;
    std::vector<std::size_t> levels;
};

int Size(const std::vector<std::size_t>& levels, std::size_t* bound) {
    const std::vector<veltrane_law> laws(levels.size(), veltrane_law{VELTRANE_LAW_UNIFORM, 0.0, 0.0, 0.0, 1.0});
    std::size_t work = 0;
    return veltrane_xgrid_size(levels.size(), laws.data(), levels.data(), VELTRANE_XGRID_SMOLYAK, bound, &work);
}

std::vector<std::size_t> Cycle(std::size_t d, std::size_t first, std::size_t values, std::size_t ones) {
    std::vector<std::size_t> l(d, 1);
    for (std::size_t k = 0; k + ones < d; ++k) l[k] = first + k % values;
    return l;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 31;
    const int sweep = argc > 2 ? std::atoi(argv[2]) : 2000;
    std::printf("thread CPU time, %d rounds\n\n| request | status | term nodes | us (median) |\n|---|---|---|---|\n", rounds);
    const Request requests[] = {
        {"d 64, levels 11, 12", Cycle(64, 11, 2, 0)},          {"d 64, levels 2 .. 29, then 1", Cycle(64, 2, 28, 36)},
        {"d 40, levels 9, 10", Cycle(40, 9, 2, 0)},            {"d 40, levels 3, 4", Cycle(40, 3, 2, 0)},
        {"d 64, levels 2 .. 13, then 1", Cycle(64, 2, 12, 52)}, {"d 64, levels 2 .. 8", Cycle(64, 2, 7, 0)},
        {"d 64, level 8", Cycle(64, 8, 1, 0)},                 {"d 10, levels 2 .. 11", Cycle(10, 2, 10, 0)},
    };
    for (const Request& r : requests) {
        std::vector<double> t;
        std::size_t bound = 0;
        int status = 0;
        for (int i = 0; i < rounds; ++i) {
            const double t0 = ThreadSeconds();
            status = Size(r.levels, &bound);
            t.push_back(ThreadSeconds() - t0);
        }
        std::printf("| %s | %d | %zu | %.1f |\n", r.what, status, status == 0 ? bound : 0, 1e6 * Median(t));
    }
    std::printf("\n| distinct levels <= | requests | admitted | over 10 ms | slowest ms |\n|---|---|---|---|---|\n");
    std::mt19937_64 random(20270103);
    for (std::size_t distinct : {2u, 4u, 8u, 16u, 30u}) {
        int admitted = 0, slow = 0;
        double slowest = 0.0;
        for (int i = 0; i < sweep; ++i) {
            const std::size_t d = 1 + random() % 64, top = random() % 2 ? 8 : 40, D = 1 + random() % distinct;
            std::vector<std::size_t> values(D), levels(d);
            for (std::size_t& v : values) v = 1 + random() % top;
            for (std::size_t& l : levels) l = values[random() % D];
            std::size_t bound = 0;
            const double t0 = ThreadSeconds();
            admitted += Size(levels, &bound) == 0;
            const double t = ThreadSeconds() - t0;
            slow += t > 0.01;
            slowest = std::max(slowest, t);
        }
        std::printf("| %zu | %d | %d | %d | %.1f |\n", distinct, sweep, admitted, slow, 1e3 * slowest);
    }
    return 0;
}
