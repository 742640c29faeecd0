// The by-value interface (veltrane_rules.h) against the by-reference entry
// points (veltrane.h) on the same requests: what the statuses, the argument
// checks and the fixed nodes stored in place cost.
//
// For each rule the two are timed in alternating samples (by reference, by
// value, by reference, ...), each sample a fixed number of calls lasting a
// few milliseconds, and the run goes round all rules once per sample pair,
// so that both sides see the same clock, cache and load. The table shows the
// median time per call of each side and the ratio of the medians, by value
// over by reference; 1.00 means no measurable cost.
//
// Usage: veltrane_bench_interface [samples] [n]   (default 41 samples, n = 10)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "veltrane.h"
#include "veltrane_rules.h"

#include "Timing.h"

namespace {

using veltrane_bench::Median;

enum class Kind { kJacobi, kRadau, kLobatto, kLaguerre, kHermite };

struct Case {
    const char* name;
    Kind kind;
};

const Case kCases[] = {{"Jacobi 0.5 0.5", Kind::kJacobi},
                       {"Radau 0.5 0.5", Kind::kRadau},
                       {"Lobatto 0.5 0.5", Kind::kLobatto},
                       {"Laguerre 0.5", Kind::kLaguerre},
                       {"Hermite 0.5", Kind::kHermite}};

void ByReference(Kind kind, double n, double* x, double* w) {
    const double half = 0.5;
    switch (kind) {
        case Kind::kJacobi: _dllJacobi(&n, &half, &half, x, w); break;
        case Kind::kRadau: _dllRadauJacobi(&n, &half, &half, x + 1, w + 1, w); break;
        case Kind::kLobatto: _dllLobattoJacobi(&n, &half, &half, x + 1, w + 1, w, w + 1 + static_cast<int>(n)); break;
        case Kind::kLaguerre: _dllLaguerre(&n, &half, x, w); break;
        case Kind::kHermite: _dllHermite(&n, &half, x, w); break;
    }
}

int ByValue(Kind kind, std::size_t n, double* x, double* w) {
    switch (kind) {
        case Kind::kJacobi: return veltrane_jacobi(n, 0.5, 0.5, x, w);
        case Kind::kRadau: return veltrane_radau(n, 0.5, 0.5, x, w);
        case Kind::kLobatto: return veltrane_lobatto(n, 0.5, 0.5, x, w);
        case Kind::kLaguerre: return veltrane_laguerre(n, 0.5, x, w);
        case Kind::kHermite: return veltrane_hermite(n, 0.5, x, w);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int samples = argc > 1 ? std::atoi(argv[1]) : 41;
    const int n = argc > 2 ? std::atoi(argv[2]) : 10;
    if (samples < 1 || n < 1 || n > 1000) {
        std::fprintf(stderr, "usage: veltrane_bench_interface [samples >= 1] [n in 1..1000]\n");
        return 2;
    }
    std::vector<double> x(static_cast<std::size_t>(n) + 2), w(x.size());
    using Clock = std::chrono::steady_clock;
    const int calls = std::max(1, 2000000 / (n * n));
    const std::size_t cases = sizeof kCases / sizeof kCases[0];
    std::vector<std::vector<double>> by_ref(cases), by_value(cases);
    int sink = 0;
    for (int s = 0; s < samples; ++s) {
        for (std::size_t c = 0; c < cases; ++c) {
            const Kind kind = kCases[c].kind;
            auto t0 = Clock::now();
            for (int i = 0; i < calls; ++i) ByReference(kind, static_cast<double>(n), x.data(), w.data());
            auto t1 = Clock::now();
            for (int i = 0; i < calls; ++i) sink += ByValue(kind, static_cast<std::size_t>(n), x.data(), w.data());
            auto t2 = Clock::now();
            by_ref[c].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / calls);
            by_value[c].push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / calls);
        }
    }
    std::printf("n = %d, %d alternating samples of %d calls; median us per call\n", n, samples, calls);
    std::printf("%-18s %12s %12s %8s\n", "rule", "by reference", "by value", "ratio");
    for (std::size_t c = 0; c < cases; ++c) {
        const double r = Median(by_ref[c]);
        const double v = Median(by_value[c]);
        std::printf("%-18s %12.3f %12.3f %8.3f\n", kCases[c].name, r, v, v / r);
    }
    return sink == 0 ? 0 : 1;
}
