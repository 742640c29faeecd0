// Time of the O(n) method (src/LARGE) against n, one family and exponent per
// row, n = 10^3 .. 10^7, with and without the log-weights, one thread.
// Google Benchmark; the processor's model is printed in the context.
//
// Usage: veltrane_bench_large [--benchmark_filter=...]   (10^8 nodes need
// 2.4 GB; --benchmark_filter=/100000000 with VELTRANE_BENCH_LARGE_1E8=1)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "LARGE/LargeRules.h"
#include "Timing.h"
#include "veltrane_rules.h"

namespace {

// The second parameter is 0 for the families that have one exponent, since each row passes a
// two-element array.
struct Row {
    const char* name;
    int family;
    double parameters[2];
};

// The rows need static storage: the benchmarks Register creates hold references to them and run
// later, from main.
const Row kRows[] = {
    {"jacobi(0.5,0.5)", VELTRANE_FAMILY_JACOBI, {0.5, 0.5}},
    {"jacobi(-0.999,5)", VELTRANE_FAMILY_JACOBI, {-0.999, 5.0}},
    {"jacobi(1000,0)", VELTRANE_FAMILY_JACOBI, {1000.0, 0.0}},
    {"radau(0.5,0.5)", VELTRANE_FAMILY_RADAU, {0.5, 0.5}},
    {"lobatto(0.5,0.5)", VELTRANE_FAMILY_LOBATTO, {0.5, 0.5}},
    {"laguerre(0)", VELTRANE_FAMILY_LAGUERRE, {0.0, 0.0}},
    {"laguerre(1000)", VELTRANE_FAMILY_LAGUERRE, {1000.0, 0.0}},
    {"hermite(0)", VELTRANE_FAMILY_HERMITE, {0.0, 0.0}},
    {"symmetric(0)", VELTRANE_FAMILY_SYMMETRIC, {0.0, 0.0}},
};

// The buffers are allocated before the timed loop, so their allocation stays out of the figures.
void Large(benchmark::State& state, const Row& row, bool logs) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    // A Lobatto rule, for one, returns its two end nodes besides the n free ones; buffers of n
    // would be overrun.
    const std::size_t total = n + veltrane_family(row.family)->fixed_nodes;
    // Without logs, logw stays empty and LargeRule gets a null pointer. With logs, three arrays of
    // 8-byte doubles at n = 10^8 give the 2.4 GB.
    std::vector<double> x(total), w(total), logw(logs ? total : 0);
    for (auto _ : state) {
        const int status =
            veltrane::large::LargeRule(row.family, n, row.parameters, x.data(), w.data(), logs ? logw.data() : nullptr);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(w.data());
        if (status != VELTRANE_OK) state.SkipWithError("not resolved");
    }
    // Counts the free nodes alone, so rates compare across families.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(n));
}

void Register() {
    const bool huge = std::getenv("VELTRANE_BENCH_LARGE_1E8") != nullptr;
    for (const Row& row : kRows) {
        for (int logs = 0; logs < 2; ++logs) {
            // The row is captured by reference and logs by value, because the loop variable is
            // gone when the benchmark runs.
            auto* b = benchmark::RegisterBenchmark((std::string(row.name) + (logs ? "/logw" : "")).c_str(),
                                                   [&row, logs](benchmark::State& s) { Large(s, row, logs != 0); });
            // Five sizes by default, 10^3 to 10^7; the environment variable adds a sixth.
            for (std::int64_t n = 1000; n <= (huge ? 100000000 : 10000000); n *= 10) b->Arg(n);
            b->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
}

}  // namespace

// Registration must precede the run, which picks from the registered benchmarks by the filter
// Initialize reads from argv.
int main(int argc, char** argv) {
    benchmark::AddCustomContext("cpu_model", veltrane_bench::CpuModel());
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
