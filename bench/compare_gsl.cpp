// Veltrane against GSL on the same rules, timed in one run.
//
// For each rule and size the two libraries are timed in alternating samples
// (Veltrane, GSL, Veltrane, GSL, ...), each sample a fixed number of calls
// chosen so that it lasts a few milliseconds; alternating keeps both sides
// under the same clock frequency, cache and load drift. The table shows the
// median time per call of each side and the ratio of the medians,
// GSL / Veltrane, beside the target.
//
// A GSL user gets a fixed rule by gsl_integration_fixed_alloc, which
// computes the nodes and weights; alloc + free is what is timed. Veltrane's
// side is the public entry point, writing into caller arrays.
//
//   Jacobi    alpha = beta = 0.5 on [0, 1]   _dllJacobi    gsl_integration_fixed_jacobi
//   Laguerre  alpha = 0.5                    _dllLaguerre  gsl_integration_fixed_laguerre
//   Hermite   alpha = 0.5 (n nodes in all)   _dllHermite   gsl_integration_fixed_hermite
//
// Usage: veltrane_bench_gsl [samples]   (default 21 per side)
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
    double target[3];  // for n = 10, 100, 1000
};

const int kSizes[] = {10, 100, 1000};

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

int main(int argc, char** argv) {
    int samples = 21;
    if (argc > 1) samples = std::atoi(argv[1]);
    if (samples < 1) samples = 1;
    const Rule rules[] = {
        {"Jacobi", Family::kJacobi, gsl_integration_fixed_jacobi, {1.5, 2.5, 2.5}},
        {"Laguerre", Family::kLaguerre, gsl_integration_fixed_laguerre, {1.5, 2.5, 2.5}},
        {"Hermite", Family::kHermite, gsl_integration_fixed_hermite, {1.5, 8.0, 8.0}},
    };

    std::printf("Alternating samples, %d per side; times are medians per call.\n\n", samples);
    std::printf("| n | rule | Veltrane | GSL | ratio GSL/Veltrane | median of sample ratios | target |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    int missed = 0;
    for (int s = 0; s < 3; ++s) {
        const int n = kSizes[s];
        std::vector<double> x(static_cast<size_t>(n)), w(static_cast<size_t>(n));
        for (const Rule& rule : rules) {
            auto veltrane = [&] { CallVeltrane(rule.family, n, x.data(), w.data()); };
            auto gsl = [&] { CallGsl(rule.gsl_type, n); };
            // Warm-up (the first calls of each side pay for page faults and
            // cold caches: taken alone they would shrink every sample to a
            // few hundred microseconds), then the number of calls per sample
            // from a warm estimate.
            const int warm = RepsFor(std::max(MicrosPerCall(veltrane, 1), MicrosPerCall(gsl, 1)));
            const double estimate = std::max(MicrosPerCall(veltrane, warm), MicrosPerCall(gsl, warm));
            const int reps = RepsFor(estimate);
            std::vector<double> tv, tg, ratios;
            for (int k = 0; k < samples; ++k) {
                const double v = MicrosPerCall(veltrane, reps);
                const double g = MicrosPerCall(gsl, reps);
                tv.push_back(v);
                tg.push_back(g);
                ratios.push_back(g / v);
            }
            const double mv = Median(tv);
            const double mg = Median(tg);
            const double ratio = mg / mv;
            const bool met = ratio >= rule.target[s];
            if (!met) ++missed;
            std::printf("| %d | %s | %s | %s | %.2f | %.2f | >= %.1f%s |\n", n, rule.name, Format(mv).c_str(),
                        Format(mg).c_str(), ratio, Median(ratios), rule.target[s], met ? "" : " (missed)");
            std::fflush(stdout);
        }
    }
    std::printf("\n%d of 9 targets missed\n", missed);
    return 0;
}
