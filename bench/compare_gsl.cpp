// Veltrane against GSL on the same rules, timed in one run.
//
// For each rule and size the two libraries are timed in alternating samples
// (Veltrane, GSL, Veltrane, GSL, ...), each sample a fixed number of calls
// chosen so that it lasts a few milliseconds; alternating keeps both sides
// under the same clock frequency, cache and load drift. The run goes round
// all fifteen cases once per sample pair instead of finishing one case before
// the next, so that every case's samples are spread over the whole run: on
// a shared machine the neighbours' load changes over seconds, and it slows
// the two libraries by different amounts (the divider- and multiplier-bound
// recurrence more than GSL's code), so that a case timed in one stretch
// would show whichever phase it fell into. The table shows the median time
// per call of each side and the ratio of the medians, GSL / Veltrane, beside
// the target, and how far the ratio moved: its first and last quartile over
// the sample pairs.
//
// A GSL user gets a fixed rule by gsl_integration_fixed_alloc, which
// computes the nodes and weights; alloc + free is what is timed. Veltrane's
// side is the public entry point, writing into caller arrays.
//
//   Jacobi    alpha = beta = 0.5 on [0, 1]   _dllJacobi    gsl_integration_fixed_jacobi
//   Laguerre  alpha = 0.5                    _dllLaguerre  gsl_integration_fixed_laguerre
//   Hermite   alpha = 0.5 (n nodes in all)   _dllHermite   gsl_integration_fixed_hermite
//
// Usage: veltrane_bench_gsl [samples]   (default 41 per side)
#include <gsl/gsl_integration.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "veltrane.h"

namespace {

enum class Family { kJacobi, kLaguerre, kHermite };

struct Rule {
    const char* name;
    Family family;
    const gsl_integration_fixed_type* gsl_type;
    double target[5];  // for n = 5, 10, 20, 100, 1000
};

const int kSizes[] = {5, 10, 20, 100, 1000};
constexpr int kSizeCount = 5;

// Calls one Veltrane rule; x and w have room for n doubles.
void CallVeltrane(Family family, int n, double* x, double* w) {
    const double count = n;
    const double half = 0.5;
    switch (family) {
        case Family::kJacobi:
            _dllJacobi(&count, &half, &half, x, w);
            break;
        case Family::kLaguerre:
            _dllLaguerre(&count, &half, x, w);
            break;
        case Family::kHermite:
            _dllHermite(&count, &half, x, w);
            break;
    }
}

void CallGsl(const gsl_integration_fixed_type* type, int n) {
    gsl_integration_fixed_workspace* ws = gsl_integration_fixed_alloc(type, static_cast<size_t>(n), 0.0, 1.0, 0.5, 0.5);
    if (ws == nullptr) {
        std::fprintf(stderr, "gsl_integration_fixed_alloc failed\n");
        std::exit(1);
    }
    gsl_integration_fixed_free(ws);
}

template <class F>
double MicrosPerCall(F&& call, int reps) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) call();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / reps;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 != 0 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

// Calls per sample: about 4 ms of the slower side.
int RepsFor(double micros) {
    const double reps = 4000.0 / micros;
    return reps < 1.0 ? 1 : static_cast<int>(reps);
}

std::string Format(double micros) {
    char buf[32];
    if (micros >= 1000.0) {
        std::snprintf(buf, sizeof buf, "%.2f ms", micros / 1000.0);
    } else {
        std::snprintf(buf, sizeof buf, "%.2f us", micros);
    }
    return buf;
}

}  // namespace

namespace {

// One case of the table and its samples.
struct Case {
    int n;
    const Rule* rule;
    int size_index;
    int reps;
    std::vector<double> x, w, tv, tg, ratios;

    void Veltrane() { CallVeltrane(rule->family, n, x.data(), w.data()); }
    void Gsl() const { CallGsl(rule->gsl_type, n); }
};

double Quartile(std::vector<double> v, int which) {
    std::sort(v.begin(), v.end());
    return v[(v.size() - 1) * static_cast<size_t>(which) / 4];
}

bool HasAvx512f() {
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx512f") != 0;
#else
    return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    int samples = 41;
    if (argc > 1) samples = std::atoi(argv[1]);
    if (samples < 1) samples = 1;
    // The targets of the processor's class: with AVX-512 the wider
    // kernels raise them from n = 10 on.
    static const Rule wide[] = {
        {"Jacobi", Family::kJacobi, gsl_integration_fixed_jacobi, {1.0, 2.0, 1.0, 3.5, 4.0}},
        {"Laguerre", Family::kLaguerre, gsl_integration_fixed_laguerre, {1.0, 2.2, 1.0, 3.5, 5.0}},
        {"Hermite", Family::kHermite, gsl_integration_fixed_hermite, {1.0, 5.0, 1.0, 16.0, 25.0}},
    };
    static const Rule narrow[] = {
        {"Jacobi", Family::kJacobi, gsl_integration_fixed_jacobi, {1.0, 2.0, 1.0, 3.0, 3.0}},
        {"Laguerre", Family::kLaguerre, gsl_integration_fixed_laguerre, {1.0, 2.0, 1.0, 3.0, 3.5}},
        {"Hermite", Family::kHermite, gsl_integration_fixed_hermite, {1.0, 4.0, 1.0, 12.0, 15.0}},
    };
    const bool avx512 = HasAvx512f();
    const Rule* rules = avx512 ? wide : narrow;

    std::vector<Case> cases;
    for (int s = 0; s < kSizeCount; ++s) {
        for (int r = 0; r < 3; ++r) {
            const Rule& rule = rules[r];
            Case c;
            c.n = kSizes[s];
            c.rule = &rule;
            c.size_index = s;
            c.x.resize(static_cast<size_t>(c.n));
            c.w.resize(static_cast<size_t>(c.n));
            cases.push_back(std::move(c));
        }
    }
    // Warm-up (the first calls of each side pay for page faults and cold
    // caches: taken alone they would shrink every sample to a few hundred
    // microseconds), then the number of calls per sample from a warm
    // estimate.
    for (Case& c : cases) {
        const auto veltrane = [&c] { c.Veltrane(); };
        const auto gsl = [&c] { c.Gsl(); };
        const int warm = RepsFor(std::max(MicrosPerCall(veltrane, 1), MicrosPerCall(gsl, 1)));
        c.reps = RepsFor(std::max(MicrosPerCall(veltrane, warm), MicrosPerCall(gsl, warm)));
    }
    for (int k = 0; k < samples; ++k) {
        for (Case& c : cases) {
            const double v = MicrosPerCall([&c] { c.Veltrane(); }, c.reps);
            const double g = MicrosPerCall([&c] { c.Gsl(); }, c.reps);
            c.tv.push_back(v);
            c.tg.push_back(g);
            c.ratios.push_back(g / v);
        }
    }

    std::printf("Alternating samples, %d per side, the fifteen cases in turn; times are medians per call.\n\n",
                samples);
    std::printf("| n | rule | Veltrane | GSL | ratio GSL/Veltrane | sample ratios, quartiles | target |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    int missed = 0;
    for (const Case& c : cases) {
        const double mv = Median(c.tv);
        const double mg = Median(c.tg);
        const double ratio = mg / mv;
        const double target = c.rule->target[c.size_index];
        const bool met = ratio >= target;
        if (!met) ++missed;
        std::printf("| %d | %s | %s | %s | %.2f | %.2f .. %.2f | >= %.1f%s |\n", c.n, c.rule->name,
                    Format(mv).c_str(), Format(mg).c_str(), ratio, Quartile(c.ratios, 1), Quartile(c.ratios, 3),
                    target, met ? "" : " (missed)");
    }
    std::printf("\n%d of 15 targets missed (the targets of a processor %s AVX-512)\n", missed,
                avx512 ? "with" : "without");
    return 0;
}
