// The weight-sum error and the node order of rules as the rule builders
// compute them, before the entry points' resolution check: the measurement
// behind VELTRANE_WEIGHT_SUM_BOUND.
//
//   resolution_sweep ordinary   every family over counts 0..1000 (and a few
//                               up to 20000) and exponents in (-1, 1e6]:
//                               the largest |sum - 1| seen, per family, and
//                               any rule that is not finite or not strictly
//                               ascending
//   resolution_sweep exponent N the same for N nodes against exponents
//                               1 ... 1e300, one line per exponent
//   resolution_sweep table FILE the 20-node rules of FILE
//                               (tests/data/ref_exponents.txt): per family
//                               and exponent the weight-sum error and the
//                               worst node error in ulps of the reference,
//                               or NaN where the entry point refuses the rule
//   resolution_sweep one FAMILY N ALPHA BETA
//                               one rule
//
// Sums are compensated (Neumaier), so the error printed is that of the
// weights, not of the summation.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "HERMITE/HermiteRules.h"
#include "JACOBI/JacobiRules.h"
#include "LAGUERRE/LaguerreRules.h"
#include "exports/Resolution.h"

namespace {

enum Family { kJacobi, kRadau, kLobatto, kLaguerre, kHermite };
const char* const kNames[] = {"jacobi", "radau", "lobatto", "laguerre", "hermite"};

// Neumaier's compensated sum: |sum - 1| then measures the weights, not the
// adding. Grouping fixed: the error terms are exact only as written.
double CompensatedSum(const double* w, std::size_t n) {
    double s = 0, c = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = s + w[i];
        c += std::fabs(s) >= std::fabs(w[i]) ? (s - t) + w[i] : (w[i] - t) + s;
        s = t;
    }
    return s + c;
}

struct Outcome {
    double sum_error;  // |sum of all weights - 1|
    bool ordered;      // finite, strictly ascending inside the support
};

// The whole rule, fixed nodes included, as a host sees it.
Outcome Compute(Family f, int n, double a, double b) {
    std::vector<double> x(n + 2), w(n + 2);
    double lo = -INFINITY, hi = INFINITY;
    switch (f) {
        case kJacobi:
            veltrane::Jacobi(n, a, b, x.data(), w.data());
            x.resize(n), w.resize(n), lo = 0, hi = 1;
            break;
        case kRadau:
            veltrane::Radau_Jacobi(n, a, b, x.data() + 1, w.data() + 1, &w[0]);
            x[0] = 0, x.resize(n + 1), w.resize(n + 1), lo = 0, hi = 1;
            break;
        case kLobatto:
            veltrane::Lobatto_Jacobi(n, a, b, x.data() + 1, w.data() + 1, &w[0], &w[n + 1]);
            x[0] = 0, x[n + 1] = 1, lo = 0, hi = 1;
            break;
        case kLaguerre:
            veltrane::Laguerre(n, a, x.data(), w.data());
            x.resize(n), w.resize(n), lo = 0;
            break;
        case kHermite:
            veltrane::Hermite(n, a, x.data(), w.data());
            x.resize(n), w.resize(n);
            break;
    }
    bool ordered = true;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!std::isfinite(x[i]) || !(x[i] >= lo && x[i] <= hi)) ordered = false;
        if (i > 0 && !(x[i - 1] < x[i])) ordered = false;
    }
    const double sum = CompensatedSum(w.data(), x.size());
    return {x.empty() ? 0.0 : std::fabs(sum - 1.0), ordered && std::isfinite(sum)};
}

bool HasBeta(Family f) { return f == kJacobi || f == kRadau || f == kLobatto; }

int Ordinary() {
    const double exps[] = {-0.999999, -0.99, -0.9, -0.5, -0.25, 0, 0.5, 1, 2.5, 10, 100, 1e3, 1e4, 1e5, 1e6};
    std::vector<int> counts;
    for (int n = 0; n <= 40; ++n) counts.push_back(n);
    for (int n = 50; n <= 1000; n += 50) counts.push_back(n);
    const int big[] = {2000, 5000, 10000, 20000};
    int bad = 0;
    for (int f = kJacobi; f <= kHermite; ++f) {
        double worst = 0, wa = 0, wb = 0;
        int wn = 0;
        auto one = [&](int n, double a, double b) {
            const Outcome o = Compute(Family(f), n, a, b);
            if (!o.ordered) {
                std::printf("%s n=%d a=%g b=%g: not finite or not ascending\n", kNames[f], n, a, b);
                ++bad;
            }
            if (o.sum_error > worst) worst = o.sum_error, wn = n, wa = a, wb = b;
        };
        for (int n : counts)
            for (double a : exps) {
                if (HasBeta(Family(f))) {
                    for (double b : exps) one(n, a, b);
                } else {
                    one(n, a, 0);
                }
            }
        for (int n : big)
            for (double a : {-0.9, 0.0, 0.5, 10.0, 1e4})
                one(n, a, HasBeta(Family(f)) ? 0.5 : 0);
        std::printf("%-8s worst |sum - 1| = %.3g at n = %d, alpha = %g, beta = %g\n", kNames[f], worst, wn, wa, wb);
    }
    std::printf("%d rules not finite or not ascending\n", bad);
    return bad != 0;
}

int Exponent(int n) {
    std::printf("%-10s %-10s %-10s %-10s %-10s %-10s\n", "exponent", "jacobi(a)", "jacobi(b)", "radau(a)",
                "laguerre", "hermite");
    for (int k = 0; k <= 300; k += (k < 30 ? 1 : 10)) {
        const double e = std::pow(10.0, k);
        std::printf("1e%-8d", k);
        const Outcome os[] = {Compute(kJacobi, n, e, 0), Compute(kJacobi, n, 0, e), Compute(kRadau, n, e, 0),
                              Compute(kLaguerre, n, e, 0), Compute(kHermite, n, e, 0)};
        for (const Outcome& o : os) {
            if (o.ordered)
                std::printf(" %-10.2g", o.sum_error);
            else
                std::printf(" %-10s", "unordered");
        }
        std::printf("\n");
    }
    return 0;
}

// Error of v in units in the last place of the double nearest ref.
double Ulps(double v, double ref) {
    const double ulp = std::nextafter(std::fabs(ref), INFINITY) - std::fabs(ref);
    return std::fabs(v - ref) / ulp;
}

int Table(const char* path) {
    std::FILE* f = std::fopen(path, "r");
    if (!f) return std::perror(path), 1;
    std::map<std::pair<std::string, int>, std::vector<double>> refs;
    std::vector<std::pair<std::string, int>> order;
    char line[256], family[32];
    int k, i;
    double t;
    while (std::fgets(line, sizeof line, f)) {
        if (line[0] == '#' || std::sscanf(line, "%31s %d %d %lf", family, &k, &i, &t) != 4) continue;
        auto key = std::make_pair(std::string(family), k);
        if (refs.find(key) == refs.end()) order.push_back(key);
        refs[key].push_back(t);
    }
    std::fclose(f);
    std::printf("%-9s %-8s %-12s %s\n", "family", "exponent", "|sum - 1|", "node error (ulps)");
    for (const auto& key : order) {
        const std::vector<double>& ref = refs[key];
        const int n = static_cast<int>(ref.size());
        const double e = std::pow(10.0, key.second);
        std::vector<double> x(n), w(n);
        double lo = 0, hi = 1;
        if (key.first == "jacobi_a") {
            veltrane::Jacobi(n, e, 0, x.data(), w.data());
        } else if (key.first == "jacobi_b") {
            veltrane::Jacobi(n, 0, e, x.data(), w.data());
        } else if (key.first == "laguerre") {
            veltrane::Laguerre(n, e, x.data(), w.data()), hi = INFINITY;
        } else {
            veltrane::Hermite(n, e, x.data(), w.data()), lo = -INFINITY, hi = INFINITY;
        }
        const bool resolved = veltrane::RuleResolved(n, x.data(), w.data(), lo, hi, nullptr, nullptr);
        double worst = 0;
        for (int j = 0; j < n; ++j) worst = std::fmax(worst, Ulps(x[j], ref[j]));
        const double sum = CompensatedSum(w.data(), w.size());
        std::printf("%-9s 1e%-6d %-12.2g %-10.3g %s\n", key.first.c_str(), key.second, std::fabs(sum - 1.0),
                    worst, resolved ? "" : "NaN");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "ordinary") == 0) return Ordinary();
    if (argc >= 3 && std::strcmp(argv[1], "exponent") == 0) return Exponent(std::atoi(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], "table") == 0) return Table(argv[2]);
    if (argc >= 6 && std::strcmp(argv[1], "one") == 0) {
        for (int f = kJacobi; f <= kHermite; ++f) {
            if (std::strcmp(argv[2], kNames[f]) != 0) continue;
            const Outcome o = Compute(Family(f), std::atoi(argv[3]), std::atof(argv[4]), std::atof(argv[5]));
            std::printf("%s: |sum - 1| = %.3g, %s\n", argv[2], o.sum_error, o.ordered ? "ordered" : "unordered");
            return 0;
        }
    }
    std::fprintf(stderr, "usage: resolution_sweep ordinary | exponent N | table FILE | one FAMILY N ALPHA BETA\n");
    return 2;
}
