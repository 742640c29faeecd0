// The special functions' cost per call (src/SPECIAL/) beside the platform's
// libm on the same arguments in the same run: each function over a fixed
// array of arguments in its working range, the median of the rounds in the
// thread's CPU time. libm is the peer for speed only: its results are not
// the same on every platform, which is why the library has its own.
//
// Usage: veltrane_bench_special [rounds]   (default 15)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "SPECIAL/Special.h"

#include "Timing.h"

namespace {

namespace sp = veltrane::special;
using veltrane_bench::CpuModel;
using veltrane_bench::Median;
using veltrane_bench::ThreadSeconds;

struct Case {
    const char* name;
    double lo, hi;  // arguments uniform in [lo, hi]
    double (*ours)(double);
    double (*libm)(double);
};

double LbetaOurs(double a) { return sp::lbeta(a, 0.75 * a + 0.5); }
double LbetaLibm(double a) {
    const double b = 0.75 * a + 0.5;
    return std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b);
}
double SinpiLibm(double x) { return std::sin(3.141592653589793 * x); }
double CospiLibm(double x) { return std::cos(3.141592653589793 * x); }
double ExpOurs(double x) { return sp::exp(x); }
double Expm1Ours(double x) { return sp::expm1(x); }
double LogOurs(double x) { return sp::log(x); }
double Log1pOurs(double x) { return sp::log1p(x); }
double LgammaOurs(double x) { return sp::lgamma(x); }
double ErfOurs(double x) { return sp::erf(x); }
double ErfcOurs(double x) { return sp::erfc(x); }
double SinpiOurs(double x) { return sp::sinpi(x); }
double CospiOurs(double x) { return sp::cospi(x); }
double ExpLibm(double x) { return std::exp(x); }
double Expm1Libm(double x) { return std::expm1(x); }
double LogLibm(double x) { return std::log(x); }
double Log1pLibm(double x) { return std::log1p(x); }
double LgammaLibm(double x) { return std::lgamma(x); }
double ErfLibm(double x) { return std::erf(x); }
double ErfcLibm(double x) { return std::erfc(x); }

volatile double g_sink;

double NanosPerCall(double (*f)(double), const std::vector<double>& xs, int rounds) {
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        double acc = 0.0;
        const double t0 = ThreadSeconds();
        for (double x : xs) acc += f(x);
        const double t1 = ThreadSeconds();
        g_sink = acc;
        samples.push_back((t1 - t0) * 1e9 / static_cast<double>(xs.size()));
    }
    return Median(samples);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    const Case cases[] = {
        {"exp", -700.0, 700.0, ExpOurs, ExpLibm},
        {"expm1", -1.0, 1.0, Expm1Ours, Expm1Libm},
        {"log", 1e-10, 1e10, LogOurs, LogLibm},
        {"log1p", -0.5, 1.0, Log1pOurs, Log1pLibm},
        {"lgamma", 0.01, 30.0, LgammaOurs, LgammaLibm},
        {"lgamma large", 30.0, 1e6, LgammaOurs, LgammaLibm},
        {"lbeta", 0.5, 1e6, LbetaOurs, LbetaLibm},
        {"erf", -2.5, 2.5, ErfOurs, ErfLibm},
        {"erfc tail", 2.5, 27.0, ErfcOurs, ErfcLibm},
        {"sinpi", -4.0, 4.0, SinpiOurs, SinpiLibm},
        {"cospi", -4.0, 4.0, CospiOurs, CospiLibm},
    };
    std::printf("# %s, one thread, ns per call (median of %d rounds of 4096 calls)\n", CpuModel().c_str(), rounds);
    std::printf("%-14s %10s %10s %8s\n", "function", "ours", "libm", "ratio");
    std::mt19937_64 rng(20270103);
    for (const auto& c : cases) {
        std::uniform_real_distribution<double> u(c.lo, c.hi);
        std::vector<double> xs(4096);
        for (double& x : xs) x = u(rng);
        const double ours = NanosPerCall(c.ours, xs, rounds);
        const double libm = NanosPerCall(c.libm, xs, rounds);
        std::printf("%-14s %10.1f %10.1f %8.2f\n", c.name, ours, libm, ours / libm);
    }
    return 0;
}
