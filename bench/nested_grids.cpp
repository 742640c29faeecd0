// Nested against Gauss sparse grids: the time veltrane_xgrid takes per row
// it returns, for the same laws and levels, into storage allocated once.
// Rounds alternate the two kinds; medians of the thread's CPU time. The
// laws are normal (Genz-Keister), uniform (Gauss-Patterson) and a mix of
// normal, uniform and beta(2, 5) (Fejer points with interpolatory weights,
// a Gauss rule built per level), and a mix of gamma(0.7), normal and expon
// (Leja points, a 32-node Gauss rule per dimension); the levels are those the
// nested sequences offer.
//
// Usage: veltrane_bench_nested_grids [rounds]   (default 21)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "veltrane_grids.h"

#include "Timing.h"

namespace {

using veltrane_bench::CpuModel;
using veltrane_bench::Median;
using veltrane_bench::ThreadSeconds;

struct Case {
    const char* laws;
    std::size_t d;
    std::size_t level;
};

veltrane_law Law(const std::string& kind, std::size_t k) {
    const veltrane_law normal{VELTRANE_LAW_NORM, 0.0, 0.0, 0.0, 1.0};
    const veltrane_law uniform{VELTRANE_LAW_UNIFORM, 0.0, 0.0, 0.0, 1.0};
    if (kind == "normal") return normal;
    if (kind == "uniform") return uniform;
    if (kind == "gamma") {  // gamma(0.7), normal, expon (Leja points: a 32-node Gauss rule per dimension)
        if (k % 3 == 0) return {VELTRANE_LAW_GAMMA, 0.7, 0.0, 0.0, 1.0};
        return k % 3 == 1 ? normal : veltrane_law{VELTRANE_LAW_EXPON, 0.0, 0.0, 0.0, 1.0};
    }
    switch (k % 3) {
        case 0: return normal;
        case 1: return uniform;
        default: return {VELTRANE_LAW_BETA, 2.0, 5.0, 0.0, 1.0};
    }
}

struct Storage {
    std::vector<double> nodes, weights, work;
    std::size_t bound = 0, bytes = 0;
};

bool Prepare(const std::vector<veltrane_law>& laws, const std::vector<std::size_t>& levels, int kind, Storage* s) {
    if (veltrane_xgrid_size(laws.size(), laws.data(), levels.data(), kind, &s->bound, &s->bytes) != VELTRANE_OK)
        return false;
    s->nodes.resize(s->bound * laws.size());
    s->weights.resize(s->bound);
    s->work.resize(s->bytes / sizeof(double) + 1);
    return true;
}

// One build: its time in seconds, its rows into *count.
double Build(const std::vector<veltrane_law>& laws, const std::vector<std::size_t>& levels, int kind, Storage* s,
             std::size_t* count) {
    const double t0 = ThreadSeconds();
    const int status = veltrane_xgrid(laws.size(), laws.data(), levels.data(), kind, s->nodes.data(),
                                      s->weights.data(), s->bound, s->work.data(), s->work.size() * sizeof(double),
                                      count);
    const double t = ThreadSeconds() - t0;
    if (status != VELTRANE_OK) std::exit(1);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
    std::printf("CPU: %s; thread CPU time, %d rounds\n\n", CpuModel().c_str(), rounds);
    std::printf("| laws | d | L | Gauss rows | us | ns/row | nested rows | us | ns/row | nested/Gauss per row |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    const Case cases[] = {{"normal", 2, 5},  {"normal", 5, 4},  {"normal", 10, 3}, {"normal", 10, 4},
                          {"normal", 10, 5}, {"normal", 20, 4}, {"uniform", 3, 7}, {"uniform", 10, 4},
                          {"mixed", 6, 4},   {"mixed", 10, 4},  {"gamma", 3, 5},   {"gamma", 6, 4},
                          {"gamma", 10, 4}};
    for (const Case& c : cases) {
        std::vector<veltrane_law> laws;
        for (std::size_t k = 0; k < c.d; ++k) laws.push_back(Law(c.laws, k));
        const std::vector<std::size_t> levels(c.d, c.level);
        Storage gauss, nested;
        if (!Prepare(laws, levels, VELTRANE_XGRID_SMOLYAK, &gauss) ||
            !Prepare(laws, levels, VELTRANE_XGRID_SMOLYAK_NESTED, &nested))
            return 1;
        std::vector<double> tg, tn;
        std::size_t ng = 0, nn = 0;
        for (int r = 0; r < rounds; ++r) {
            tg.push_back(Build(laws, levels, VELTRANE_XGRID_SMOLYAK, &gauss, &ng));
            tn.push_back(Build(laws, levels, VELTRANE_XGRID_SMOLYAK_NESTED, &nested, &nn));
        }
        const double mg = Median(tg), mn = Median(tn);
        const double pg = mg / static_cast<double>(ng), pn = mn / static_cast<double>(nn);
        std::printf("| %s | %zu | %zu | %zu | %.1f | %.1f | %zu | %.1f | %.1f | %.2f |\n", c.laws, c.d, c.level, ng,
                    mg * 1e6, pg * 1e9, nn, mn * 1e6, pn * 1e9, pn / pg);
    }
    return 0;
}
