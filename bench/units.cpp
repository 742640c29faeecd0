// The units the recurrence kernels keep busy, on this processor: latency
// and throughput of the vector divider (vdivpd) and of the fused
// multiply-add (vfmadd) in 256- and 512-bit registers, the figures the
// kernels' costs per lane and step are held against (docs/performance.md).
//
// Throughput: 12 independent chains of each operation in flight, enough
// to cover each unit's latency; latency: one dependent chain. The core
// clock comes from a dependent chain of register adds (one cycle each).
// Best of 7 runs; run it pinned to one core (taskset).
//
// Usage: veltrane_bench_units   (x86-64 only; the 512-bit probes only where
// the processor has AVX-512F)
#include <immintrin.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr long kSteps = 2000000;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <class F>
double Best(F f) {
    double best = 1e9;
    for (int r = 0; r < 7; ++r) {
        const double t0 = Now();
        f();
        const double t = Now() - t0;
        if (t < best) best = t;
    }
    return best;
}

volatile double sink;

// Eight dependent adds per iteration: the loop's own counter runs beside
// them.
__attribute__((noinline)) void AddChain() {
    long a = 0;
    for (long k = 0; k < kSteps; ++k) {
        asm volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
                     "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0"
                     : "+r"(a));
    }
    sink = static_cast<double>(a);
}

// One probe: `chains` independent chains of kSteps operations each, the
// chains written out so that they stay in registers.
#define VELTRANE_PROBE(name, isa, T, set1, op, store, lanes)                         \
    __attribute__((target(isa), noinline)) void name(int chains) {                  \
        const T b = set1(0.9999999);                                                \
        const T c = set1(1e-9);                                                     \
        T v0 = set1(1.0), v1 = set1(2.0), v2 = set1(3.0), v3 = set1(4.0);           \
        T v4 = set1(5.0), v5 = set1(6.0), v6 = set1(7.0), v7 = set1(8.0);           \
        T v8 = set1(9.0), v9 = set1(10.0), v10 = set1(11.0), v11 = set1(12.0);      \
        if (chains == 1) {                                                          \
            for (long k = 0; k < kSteps; ++k) v0 = op(v0);                          \
        } else {                                                                    \
            for (long k = 0; k < kSteps; ++k) {                                     \
                v0 = op(v0); v1 = op(v1); v2 = op(v2); v3 = op(v3);                 \
                v4 = op(v4); v5 = op(v5); v6 = op(v6); v7 = op(v7);                 \
                v8 = op(v8); v9 = op(v9); v10 = op(v10); v11 = op(v11);             \
            }                                                                       \
        }                                                                           \
        double s[lanes];                                                            \
        store(s, v0); sink = s[0]; store(s, v1); sink = s[0]; store(s, v2); sink = s[0];  \
        store(s, v3); sink = s[0]; store(s, v4); sink = s[0]; store(s, v5); sink = s[0];  \
        store(s, v6); sink = s[0]; store(s, v7); sink = s[0]; store(s, v8); sink = s[0];  \
        store(s, v9); sink = s[0]; store(s, v10); sink = s[0]; store(s, v11); sink = s[0]; \
        static_cast<void>(b);                                                       \
        static_cast<void>(c);                                                       \
    }

#define VELTRANE_DIV256(x) _mm256_div_pd(x, b)
#define VELTRANE_FMA256(x) _mm256_fmadd_pd(x, b, c)
#define VELTRANE_DIV512(x) _mm512_div_pd(x, b)
#define VELTRANE_FMA512(x) _mm512_fmadd_pd(x, b, c)
VELTRANE_PROBE(Div256, "avx2", __m256d, _mm256_set1_pd, VELTRANE_DIV256, _mm256_storeu_pd, 4)
VELTRANE_PROBE(Fma256, "avx2,fma", __m256d, _mm256_set1_pd, VELTRANE_FMA256, _mm256_storeu_pd, 4)
VELTRANE_PROBE(Div512, "avx512f", __m512d, _mm512_set1_pd, VELTRANE_DIV512, _mm512_storeu_pd, 8)
VELTRANE_PROBE(Fma512, "avx512f", __m512d, _mm512_set1_pd, VELTRANE_FMA512, _mm512_storeu_pd, 8)

}  // namespace

int main() {
    __builtin_cpu_init();
    const double ghz = static_cast<double>(kSteps) * 8 / Best(AddChain) / 1e9;
    std::printf("Core clock (dependent adds): %.2f GHz\n\n", ghz);
    std::printf("| probe | latency (cycles) | throughput (cycles per instruction) | ns per lane |\n");
    std::printf("|---|---|---|---|\n");
    struct Probe {
        const char* name;
        void (*run)(int);
        int chains, lanes;
        bool available;
    };
    const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    const bool fma = __builtin_cpu_supports("fma") != 0;
    const bool avx512 = __builtin_cpu_supports("avx512f") != 0;
    const Probe probes[] = {
        {"vdivpd ymm", Div256, 12, 4, avx2}, {"vfmadd ymm", Fma256, 12, 4, avx2 && fma},
        {"vdivpd zmm", Div512, 12, 8, avx512}, {"vfmadd zmm", Fma512, 12, 8, avx512},
    };
    for (const Probe& p : probes) {
        if (!p.available) {
            std::printf("| %s | not available | | |\n", p.name);
            continue;
        }
        const double latency = Best([&p] { p.run(1); }) / kSteps;
        const double each = Best([&p] { p.run(p.chains); }) / (static_cast<double>(kSteps) * p.chains);
        std::printf("| %s | %.1f | %.2f | %.3f |\n", p.name, latency * ghz * 1e9, each * ghz * 1e9,
                    each * 1e9 / p.lanes);
    }
    return 0;
}
