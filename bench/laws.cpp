// The named laws: the time of a law's coefficients and rule at n = 50 and
// n = 200, one core (thread CPU time, median of 5), and the discretization's
// work (levels, points). Prints the CPU beside the figures.
#include <cmath>
#include <cstdio>
#include <vector>

#include "Timing.h"
#include "veltrane_laws.h"

namespace {

// The parameter list must not be empty, since the row's label prints p[0].
struct Case {
    const char* name;
    std::vector<double> p;
};

}  // namespace

int main() {
    using veltrane_bench::Median;
    using veltrane_bench::ThreadSeconds;
    // Stands for an open upper end, as in truncnorm from 2 to infinity.
    const double inf = HUGE_VAL;
    const Case cases[] = {
        {"truncnorm", {-1, 2, 0, 1}},    {"truncnorm", {2, inf, 0, 1}},      {"lognorm", {0.5, 0, 1}},
        {"t", {401, 0, 1}},              {"logistic", {0, 1}},              {"weibull_min", {1.5, 0, 1}},
        {"weibull_min", {0.75, 0, 1}},   {"laplace", {0, 1}},               {"gumbel_r", {0, 1}},
        {"invgamma", {401, 0, 1}},       {"truncexpon", {5, 0, 1}},         {"truncgamma", {0.5, 1, inf, 0, 1}},
        {"truncbeta", {0.5, 0.5, 0, 0.5, 0, 1}}, {"halfnorm", {0, 1}},     {"rayleigh", {0, 1}},
        {"chi", {3.5, 0, 1}},            {"gumbel_l", {0, 1}},
    };
    std::printf("# CPU: %s\n", veltrane_bench::CpuModel().c_str());
    std::printf("# law                          n   coefficients ms   rule ms   levels   points\n");
    for (const Case& c : cases) {
        int law = 0;
        // An unknown name ends the whole run with exit code 1 instead of dropping a row.
        if (veltrane_law_find(c.name, &law) != VELTRANE_OK) return 1;
        for (std::size_t n : {50u, 200u}) {
            // The workspace depends on n, so it is sized anew for 50 and 200, outside the timed
            // calls.
            std::vector<char> work(veltrane_law_workspace_size(n));
            std::vector<double> a(n), b(n);
            veltrane_law_report r{};
            std::vector<double> tc, tr;
            int status = VELTRANE_OK;
            for (int rep = 0; rep < 5; ++rep) {
                const double t0 = ThreadSeconds();
                status = veltrane_law_coefficients(law, n, c.p.data(), a.data(), b.data(), nullptr, nullptr,
                                                   work.data(), work.size(), &r);
                // t1 closes the first interval and opens the second, so the two times share one
                // clock reading.
                const double t1 = ThreadSeconds();
                const int rs = veltrane_law_rule(law, n, c.p.data(), a.data(), b.data(), work.data(), work.size(), &r);
                const double t2 = ThreadSeconds();
                // A failed rule replaces the coefficients' status, while a successful one leaves
                // it, so a failure in either call survives the repetition.
                if (rs != VELTRANE_OK) status = rs;
                tc.push_back(t1 - t0);
                tr.push_back(t2 - t1);
            }
            char label[64];
            // Only the first parameter is shown, with dots when there are more than three: {-1, 2,
            // 0, 1} gives truncnorm(-1, ...), and {0.5, 0, 1} gives lognorm(0.5).
            std::snprintf(label, sizeof label, "%s(%g%s)", c.name, c.p[0], c.p.size() > 3 ? ", ..." : "");
            // Seconds become milliseconds, so a median of 0.002 prints as 2.00. Both calls share
            // r, so levels and points are those left after the last repetition. A failed row is
            // still printed, with a mark at its end.
            std::printf("%-28s %4zu   %12.2f   %9.2f   %6d   %6zu%s\n", label, n, 1e3 * Median(tc), 1e3 * Median(tr),
                        r.levels, r.points, status == VELTRANE_OK ? "" : "   (status)");
        }
    }
    return 0;
}
