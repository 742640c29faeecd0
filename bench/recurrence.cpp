// Rules from recurrence coefficients against the classical rules of the same
// law and size, in the same run: veltrane_from_recurrence on the monic
// coefficients of the Laguerre law x^0.5 e^-x, the Hermite law e^(-x^2) and
// the Beta law t^0.3 (1-t)^-0.4 (Jacobi on [0, 1]), beside veltrane_laguerre,
// veltrane_hermite and veltrane_jacobi; also a discrete law (veltrane_discrete
// on 10 000 points) and a mixture. Samples alternate between the two sides;
// the table gives the median thread CPU time per call and the ratio.
//
// Usage: veltrane_bench_recurrence [samples]   (default 15)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "veltrane_recurrence.h"
#include "veltrane_rules.h"

#include "Timing.h"

namespace {

using veltrane_bench::Median;
using veltrane_bench::ThreadSeconds;

// The enumerators index kNames through static_cast<int>, so both lists must keep the same order
// and length.
enum class Law { kLaguerre, kHermite, kBeta };
const char* const kNames[] = {"laguerre 0.5", "hermite", "beta 1.3, 0.6"};

// Monic coefficients in double (the Beta law's rounded).
void Coefficients(Law law, std::size_t n, std::vector<double>* a, std::vector<double>* b) {
    // Zero is already the final a for the Hermite law: its weight is even, so no branch below
    // writes a for it.
    a->assign(n, 0.0);
    // b[0] stays 1 for all three laws, because the branches write b only from k = 1.
    b->assign(n, 1.0);
    const double p = 0.3, q = -0.4;  // t^p (1-t)^q
    for (std::size_t k = 0; k < n; ++k) {
        const double kd = static_cast<double>(k);
        if (law == Law::kLaguerre) {
            (*a)[k] = 2.0 * kd + 1.5;
            // With exponent 0.5 this is k(k + 0.5): for k = 2, a = 5.5 and b = 5.
            if (k > 0) (*b)[k] = kd * (kd + 0.5);
        } else if (law == Law::kHermite) {
            if (k > 0) (*b)[k] = kd / 2.0;
        } else {
            // The textbook Jacobi coefficients live on [-1, 1]. The map t = (1 + x) / 2 shifts and
            // halves a, and divides b by 4, which cancels the factor 4 in the usual numerator.
            const double s = 2.0 * kd + p + q;
            // At k = 0 the general form has p + q above and below; the short form cancels it, so a
            // sum of zero would not give 0/0. Here ax = 0.7 / 1.9, about 0.368, and a[0] is about
            // 0.684, the mean 1.3 / 1.9 of the law.
            const double ax = k == 0 ? (p - q) / (p + q + 2.0) : (p * p - q * q) / (s * (s + 2.0));
            (*a)[k] = (1.0 + ax) / 2.0;
            // At k = 1 the factors k + p + q and s - 1 are equal and are cancelled by hand: 0.78 /
            // (3.61 * 2.9), about 0.0745, the variance of the law.
            if (k == 1) (*b)[k] = (1.0 + p) * (1.0 + q) / ((2.0 + p + q) * (2.0 + p + q) * (3.0 + p + q));
            if (k > 1) (*b)[k] = kd * (kd + p) * (kd + q) * (kd + p + q) / (s * s * (s + 1.0) * (s - 1.0));
        }
    }
}

template <class F>
double Time(F&& f, int calls) {
    // The clock is read once around the whole batch, so its own cost and resolution are spread
    // over the calls; calls must be positive.
    const double t0 = ThreadSeconds();
    for (int i = 0; i < calls; ++i) f();
    return (ThreadSeconds() - t0) / calls;
}

}  // namespace

int main(int argc, char** argv) {
    const int samples = argc > 1 ? std::atoi(argv[1]) : 15;
    std::printf("# %s, one thread; median of %d samples\n", veltrane_bench::CpuModel().c_str(), samples);
    std::printf("%-14s %6s %14s %14s %8s\n", "law", "n", "recurrence ms", "classical ms", "ratio");
    for (Law law : {Law::kLaguerre, Law::kHermite, Law::kBeta}) {
        for (std::size_t n : {10u, 50u, 200u, 1000u}) {
            std::vector<double> a, b, x(n), w(n);
            Coefficients(law, n, &a, &b);
            std::vector<double> work(veltrane_recurrence_work_size(n) / sizeof(double));
            // Batches shrink as n grows (200, 200, 10, 2 calls), which bounds the run time while
            // small rules still fill a measurable interval.
            const int calls = n <= 50 ? 200 : (n <= 200 ? 10 : 2);
            std::vector<double> general, classical;
            for (int s = 0; s < samples; ++s) {
                // Taking one sample of each side per round lets a drift in clock speed or load
                // touch both medians alike.
                general.push_back(Time(
                    [&] {
                        veltrane_from_recurrence(n, a.data(), b.data(), nullptr, nullptr, x.data(), w.data(),
                                                 work.data(), work.size() * sizeof(double), nullptr);
                    },
                    calls));
                classical.push_back(Time(
                    [&] {
                        // These exponents repeat the constants in Coefficients; change both
                        // together, or the two sides time different laws.
                        if (law == Law::kLaguerre) veltrane_laguerre(n, 0.5, x.data(), w.data());
                        if (law == Law::kHermite) veltrane_hermite(n, 0.0, x.data(), w.data());
                        if (law == Law::kBeta) veltrane_jacobi(n, 0.3, -0.4, x.data(), w.data());
                    },
                    calls));
            }
            const double g = Median(general), c = Median(classical);
            // Seconds become milliseconds; a ratio above 1 means the recurrence route is the
            // slower one.
            std::printf("%-14s %6zu %14.4f %14.4f %8.2f\n", kNames[static_cast<int>(law)], n, 1e3 * g, 1e3 * c, g / c);
        }
    }
    // A discrete law of m points, and a mixture of three 64-node rules.
    for (std::size_t n : {10u, 50u}) {
        const std::size_t m = 10000;
        std::vector<double> points(m), probs(m, 1.0), x(n), w(n);
        // The sine gives repeatable, unsorted points within [-3, 3]; their masses are all 1, so
        // they sum to m and not to 1.
        for (std::size_t i = 0; i < m; ++i) points[i] = std::sin(static_cast<double>(i)) * 3.0;
        // The extra element covers a byte count that is not a multiple of sizeof(double), which
        // the division would round down.
        std::vector<double> work(veltrane_discrete_work_size(n, m) / sizeof(double) + 1);
        std::vector<double> t;
        for (int s = 0; s < samples; ++s) {
            t.push_back(Time(
                [&] {
                    veltrane_discrete(n, m, points.data(), probs.data(), x.data(), w.data(), work.data(),
                                      work.size() * sizeof(double), nullptr);
                },
                2));
        }
        std::printf("%-14s %6zu %14.4f   (10000 points)\n", "discrete", n, 1e3 * Median(t));
    }
    {
        const std::size_t n = 50, c = 3, each = 64;
        std::vector<double> nodes, weights, x(n), w(n);
        for (double loc : {-2.0, 0.5, 3.0}) {
            std::vector<double> hx(each), hw(each);
            veltrane_hermite(each, 0.0, hx.data(), hw.data());
            for (std::size_t i = 0; i < each; ++i) {
                // Components lie one after another in the flat arrays, each a Hermite rule shifted
                // by loc; counts marks where one ends.
                nodes.push_back(loc + hx[i]);
                weights.push_back(hw[i]);
            }
        }
        // Same order as the shifts above: the component at 0.5 has probability 0.5.
        const double probs[] = {0.2, 0.5, 0.3};
        const std::size_t counts[] = {each, each, each};
        std::vector<double> work(veltrane_mixture_work_size(n, c * each) / sizeof(double) + 1);
        std::vector<double> t;
        for (int s = 0; s < samples; ++s) {
            t.push_back(Time(
                [&] {
                    veltrane_mixture(n, c, probs, counts, nodes.data(), weights.data(), x.data(), w.data(),
                                     work.data(), work.size() * sizeof(double), nullptr);
                },
                10));
        }
        std::printf("%-14s %6zu %14.4f   (3 components of 64 nodes)\n", "mixture", n, 1e3 * Median(t));
    }
    return 0;
}
