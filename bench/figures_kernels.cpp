// The per-kernel side of bench/figures.py: the solver in every kernel
// (lane set and division) this processor can run, timed against GSL's
// fixed rules in one process.
//
// The library's entry points use the kernel chosen for the processor; this
// program calls the solver (GaussMasterFast) in each available kernel
// instead, with the work the entry point gives it: a Jacobi rule is the
// solver's Jacobi mode with the same n and exponents, a Laguerre rule its
// Laguerre mode, and a generalised Hermite rule of n nodes and exponent a
// is the Laguerre mode with n/2 nodes and exponent (a - 1)/2 for even n, or
// (n - 1)/2 nodes and exponent (a + 1)/2 (its Radau half) for odd n. The
// mapping of nodes the entry points add is a few operations per node and
// is left out.
//
//   figures_kernels time SAMPLES FAMILY:N:ALPHA:BETA ...
//       For every sample round and every case in turn, a batch of solves in
//       every kernel and the same number of GSL alloc + free. A first line
//       "chosen KERNEL" names the processor's own kernel; then one line per
//       case, round and kernel: FAMILY N KERNEL microseconds-per-call, with
//       KERNEL "GSL" for GSL's time (kernel names hold a space: "AVX2
//       hardware").
//
// Exponents in Veltrane's convention (alpha of t, beta of 1 - t), as in
// bench/figures_helper.c. Exit status 2 for a bad command line.
#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "GAUSSCORE/dispatch/Cpu.h"
#include "GAUSSCORE/dispatch/KernelRegistry.h"
#include "GAUSSCORE/solver/FastSolver.h"

namespace {

using veltrane::Kernel;

struct Case {
    std::string family;
    int n = 0;
    double alpha = 0.0, beta = 0.0;
    // The solver's request.
    int solver_n = 0;
    double solver_alpha = 0.0;
    int flag = 0;
    long reps = 1;
};

double NowUs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

bool Parse(const char* text, Case* c) {
    std::string s(text);
    std::vector<std::string> f;
    for (std::size_t start = 0;;) {
        const std::size_t colon = s.find(':', start);
        f.push_back(s.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (f.size() != 4) return false;
    c->family = f[0];
    c->n = std::atoi(f[1].c_str());
    c->alpha = std::strtod(f[2].c_str(), nullptr);
    c->beta = std::strtod(f[3].c_str(), nullptr);
    if (c->n <= 0 || c->n > 100000) return false;
    if (c->family == "jacobi") {
        c->solver_n = c->n, c->solver_alpha = c->alpha, c->flag = 0;
    } else if (c->family == "laguerre") {
        c->solver_n = c->n, c->solver_alpha = c->alpha, c->flag = 1;
    } else if (c->family == "hermite") {
        c->flag = 1;
        c->solver_n = c->n / 2;
        c->solver_alpha = c->n % 2 == 0 ? (c->alpha - 1.0) / 2.0 : (c->alpha + 1.0) / 2.0;
    } else {
        return false;
    }
    return true;
}

gsl_integration_fixed_workspace* GslRule(const Case& c) {
    const std::size_t n = static_cast<std::size_t>(c.n);
    if (c.family == "jacobi") {
        return gsl_integration_fixed_alloc(gsl_integration_fixed_jacobi, n, 0.0, 1.0, c.beta, c.alpha);
    }
    if (c.family == "laguerre") {
        return gsl_integration_fixed_alloc(gsl_integration_fixed_laguerre, n, 0.0, 1.0, c.alpha, 0.0);
    }
    return gsl_integration_fixed_alloc(gsl_integration_fixed_hermite, n, 0.0, 1.0, c.alpha, 0.0);
}

double TimeKernel(const Case& c, Kernel k, long reps, std::vector<double>* x, std::vector<double>* w) {
    const double t0 = NowUs();
    for (long r = 0; r < reps; ++r) {
        if (c.solver_n > 0) veltrane::GaussMasterFast(k, c.solver_n, c.solver_alpha, c.beta, c.flag, x->data(), w->data());
    }
    return (NowUs() - t0) / static_cast<double>(reps);
}

double TimeGsl(const Case& c, long reps) {
    const double t0 = NowUs();
    for (long r = 0; r < reps; ++r) {
        gsl_integration_fixed_workspace* ws = GslRule(c);
        if (ws != nullptr) gsl_integration_fixed_free(ws);
    }
    return (NowUs() - t0) / static_cast<double>(reps);
}

std::string Name(Kernel k) {
    return std::string(veltrane::LaneSetName(k.set)) + " " + veltrane::DivisionName(k.division);
}

}  // namespace

int main(int argc, char** argv) {
    gsl_set_error_handler_off();
    if (argc < 4 || std::strcmp(argv[1], "time") != 0) {
        std::fprintf(stderr, "usage: figures_kernels time SAMPLES FAMILY:N:ALPHA:BETA ...\n");
        return 2;
    }
    const int samples = std::atoi(argv[2]);
    std::vector<Case> cases(static_cast<std::size_t>(argc - 3));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (!Parse(argv[3 + i], &cases[i])) return 2;
    }
    std::vector<Kernel> kernels;
    for (const veltrane::KernelEntry& e : veltrane::kKernelRegistry) {
        if (veltrane::KernelAvailable(e.kernel)) kernels.push_back(e.kernel);
    }
    std::printf("chosen %s\n", Name(veltrane::HostKernel()).c_str());
    std::size_t most = 1;
    for (const Case& c : cases) most = c.n > static_cast<int>(most) ? static_cast<std::size_t>(c.n) : most;
    std::vector<double> x(most), w(most);
    // Calls per sample: about 2 ms of GSL, after a warm-up.
    for (Case& c : cases) {
        TimeGsl(c, 1);
        const double us = TimeGsl(c, 3);
        c.reps = us >= 2000.0 ? 1 : static_cast<long>(2000.0 / us);
    }
    for (int s = 0; s < samples; ++s) {
        for (const Case& c : cases) {
            for (const Kernel& k : kernels) {
                std::printf("%s %d %s %.6g\n", c.family.c_str(), c.n, Name(k).c_str(), TimeKernel(c, k, c.reps, &x, &w));
            }
            std::printf("%s %d GSL %.6g\n", c.family.c_str(), c.n, TimeGsl(c, c.reps));
        }
    }
    return 0;
}
