// The accuracy of the rules the C interface returns, over the whole range
// the accuracy bound is stated for, against references in 113-bit binary128
// arithmetic (__float128) computed here by a method of their own:
//
//  - every node the library returns is polished by Newton's method on the
//    family's orthonormal polynomials, evaluated by their three-term
//    recurrence with closed-form coefficients (Jacobi in t on [0, 1],
//    Laguerre, generalised Hermite, Gegenbauer), until the step is below
//    1e-32 of the node (12 steps at most); the last step must be below 1e-26
//    of the node (1e10 below a double's ulp; at the smallest nodes of long
//    rules the recurrence's own rounding, near 1e-28, sets the floor);
//  - the polished nodes must be strictly ascending inside the support: n
//    distinct roots of a polynomial with n roots there are all of them, each
//    in its place, so no node can have been polished onto a neighbour;
//  - each weight is a Christoffel number 1/sum_k p_k(x)^2 of a probability
//    law, so the rule comes out normalised; their binary128 sum must be 1
//    within 1e-28.
//
// Radau and Lobatto rules are not taken from shifted exponents, as the
// library takes them. With the fixed node 0 the n free nodes are the roots of
// the quasi-orthogonal p_{n+1}(t) - r p_n(t), r = p_{n+1}(0)/p_n(0), of the
// weight itself, and every weight, w0 included, is 1/sum_{k<=n} p_k(x)^2 (the
// Christoffel-Darboux kernel K_n(., x) vanishes at every other node). A
// Lobatto rule of mu, restricted to (1-t) mu, is the Radau rule at 0 of
// t^alpha (1-t)^(beta+1), and restricted to t mu the Radau rule at 1 of
// t^(alpha+1) (1-t)^beta; the two give its nodes and all its weights.
//
// Errors are counted as the tests count them (tests/support/ulps.h): the
// number of doubles between the library's value and the reference rounded
// to double; weights only where the reference is a normal double.
//
//   accuracy_sweep [THREADS [RULES_FILE]]
//                                 the whole sweep (8 threads unless told):
//                                 per family the worst node and weight
//                                 errors with their requests, and every
//                                 request outside the bound of
//                                 tests/support/accuracy_bounds.h; with
//                                 RULES_FILE also a line per request there
//   accuracy_sweep one FAMILY N ALPHA [BETA]
//                                 one rule, a line per node: index, the
//                                 library's node and weight, the references
//                                 as pairs of doubles hi (1 + rel)
#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/accuracy_bounds.h"
#include "support/ulps.h"
#include "veltrane_rules.h"

namespace {

using quad = __float128;

quad Abs(quad v) { return v < 0 ? -v : v; }

// Newton's square root from the double one: two steps reach binary128.
quad Sqrt(quad v) {
    if (v == 0) return 0;
    quad y = std::sqrt(static_cast<double>(v));
    for (int i = 0; i < 3; ++i) y = (y + v / y) / 2;
    return y;
}

// The orthonormal recurrence e_{k+1} p_{k+1} = (x - d_k) p_k - e_k p_{k-1},
// p_0 = 1, p_{-1} = 0, of a probability law: d[0..m-1], e[1..m].
struct Recurrence {
    std::vector<quad> d, e, inv_e;
};

Recurrence Finish(std::vector<quad> d, const std::vector<quad>& b) {
    Recurrence r;
    r.d = std::move(d);
    r.e.resize(b.size()), r.inv_e.resize(b.size());
    for (std::size_t k = 1; k < b.size(); ++k) r.e[k] = Sqrt(b[k]), r.inv_e[k] = 1 / r.e[k];
    return r;
}

// t^alpha (1-t)^beta on [0, 1]: the Jacobi recurrence on [-1, 1] for
// (1-x)^beta (1+x)^alpha moved by t = (1+x)/2, its diagonal written as
// (1 + d_x)/2 with the cancellation worked out by hand so that no
// coefficient loses digits when the nodes crowd at 0.
Recurrence JacobiT(quad alpha, quad beta, int m) {
    const quad a = beta, b = alpha;
    std::vector<quad> d(m + 1), c(m + 2);
    d[0] = (b + 1) / (a + b + 2);
    for (int k = 1; k <= m; ++k) {
        const quad s = 2 * k + a + b;
        d[k] = (4 * k * (k + b + 1) + 2 * b * (b + 1) + 2 * a * (2 * k + b + 1)) / (2 * s * (s + 2));
    }
    c[1] = (1 + a) * (1 + b) / ((2 + a + b) * (2 + a + b) * (3 + a + b));
    for (int k = 2; k <= m + 1; ++k) {
        const quad s = 2 * k + a + b;
        c[k] = k * (k + a) * (k + b) * (k + a + b) / (s * s * (s + 1) * (s - 1));
    }
    return Finish(d, c);
}

// t^alpha e^-t on [0, inf).
Recurrence LaguerreT(quad alpha, int m) {
    std::vector<quad> d(m + 1), c(m + 2);
    for (int k = 0; k <= m; ++k) d[k] = 2 * k + alpha + 1;
    for (int k = 1; k <= m + 1; ++k) c[k] = k * (k + alpha);
    return Finish(d, c);
}

// |t|^alpha e^(-t^2) on the real line.
Recurrence HermiteT(quad alpha, int m) {
    std::vector<quad> d(m + 1, 0), c(m + 2);
    for (int k = 1; k <= m + 1; ++k) c[k] = (k + (k % 2 ? alpha : 0)) / 2;
    return Finish(d, c);
}

// (1 - x^2)^a on [-1, 1].
Recurrence GegenbauerT(quad a, int m) {
    std::vector<quad> d(m + 1, 0), c(m + 2);
    c[1] = 1 / (2 * a + 3);
    for (int k = 2; k <= m + 1; ++k) c[k] = k * (k + 2 * a) / ((2 * k + 2 * a + 1) * (2 * k + 2 * a - 1));
    return Finish(d, c);
}

// p_m, p_{m-1}, their derivatives and sum_{k<m} p_k^2 at x.
struct Values {
    quad p, q, dp, dq, sum;
};

Values Evaluate(const Recurrence& r, int m, quad x) {
    quad p = 1, q = 0, dp = 0, dq = 0, sum = 0;
    for (int k = 0; k < m; ++k) {
        sum += p * p;
        const quad u = x - r.d[k];
        const quad np = (u * p - r.e[k] * q) * r.inv_e[k + 1];
        const quad ndp = (u * dp + p - r.e[k] * dq) * r.inv_e[k + 1];
        q = p, dq = dp, p = np, dp = ndp;
    }
    return {p, q, dp, dq, sum};
}

// p_m(x)/p_{m-1}(x) without forming either (p_m(0) overflows no range this
// way).
quad Ratio(const Recurrence& r, int m, quad x) {
    quad rho = (x - r.d[0]) * r.inv_e[1];
    for (int k = 1; k < m; ++k) rho = ((x - r.d[k]) - r.e[k] / rho) * r.inv_e[k + 1];
    return rho;
}

struct Polished {
    quad x;
    double step;  // the last Newton step relative to the node
};

// A root of p_m - ratio p_{m-1} near the double x0.
Polished Newton(const Recurrence& r, int m, quad ratio, double x0) {
    quad x = x0;
    double step = INFINITY;
    for (int it = 0; it < 12; ++it) {
        const Values v = Evaluate(r, m, x);
        const quad f = v.p - ratio * v.q, df = v.dp - ratio * v.dq;
        if (f == 0) return {x, 0.0};
        const quad dx = f / df;
        x -= dx;
        step = static_cast<double>(Abs(dx) / (x == 0 ? 1 : Abs(x)));
        if (step < 1e-32) break;
    }
    return {x, step};
}

enum Family { kJacobi, kRadau, kLobatto, kLaguerre, kHermite, kSymmetric, kFamilies };
const char* const kNames[] = {"jacobi", "radau", "lobatto", "laguerre", "hermite", "symmetric"};
bool HasBeta(Family f) { return f == kJacobi || f == kRadau || f == kLobatto; }

struct Request {
    Family family;
    int n;
    double alpha, beta;
};

// The library's rule and the reference, as one ascending rule, fixed nodes
// in their place.
struct Rule {
    int status = 0;
    std::vector<double> x, w;
    std::vector<quad> rx, rw;
    double worst_step = 0;  // largest last Newton step
    bool ascending = true;  // polished nodes strictly ascending in the support
    double sum_error = 0;   // |sum of reference weights - 1|
};

int Length(const Request& q) { return q.n + (q.family == kRadau ? 1 : q.family == kLobatto ? 2 : 0); }

void Library(const Request& q, Rule* rule) {
    const std::size_t n = static_cast<std::size_t>(q.n);
    rule->x.assign(Length(q), NAN), rule->w.assign(Length(q), NAN);
    double* x = rule->x.data();
    double* w = rule->w.data();
    switch (q.family) {
        case kJacobi: rule->status = veltrane_jacobi(n, q.alpha, q.beta, x, w); break;
        case kRadau: rule->status = veltrane_radau(n, q.alpha, q.beta, x, w); break;
        case kLobatto: rule->status = veltrane_lobatto(n, q.alpha, q.beta, x, w); break;
        case kLaguerre: rule->status = veltrane_laguerre(n, q.alpha, x, w); break;
        case kHermite: rule->status = veltrane_hermite(n, q.alpha, x, w); break;
        case kSymmetric: rule->status = veltrane_symmetric(n, q.alpha, x, w); break;
        default: break;
    }
}

// Polishes nodes[first, first + count) of the rule as roots of
// p_m - ratio p_{m-1} of r; the weights are scale/((1 - x)^one_minus * K(x))
// with K(x) = sum_{k<m} p_k(x)^2 (one_minus: 0 or 1).
void Solve(const Recurrence& r, int m, quad ratio, int first, int count, quad scale, int one_minus, Rule* rule) {
    for (int i = first; i < first + count; ++i) {
        const Polished p = Newton(r, m, ratio, rule->x[i]);
        rule->rx[i] = p.x;
        rule->worst_step = std::max(rule->worst_step, p.step);
        const quad k = Evaluate(r, m, p.x).sum;
        rule->rw[i] = scale / ((one_minus ? 1 - p.x : 1) * k);
    }
}

void Reference(const Request& q, Rule* rule) {
    const int n = q.n, len = Length(q);
    rule->rx.assign(len, 0), rule->rw.assign(len, 0);
    const quad a = q.alpha, b = q.beta;
    quad lo = 0, hi = 1;
    switch (q.family) {
        case kJacobi: Solve(JacobiT(a, b, n), n, 0, 0, n, 1, 0, rule); break;
        case kRadau: {
            const Recurrence r = JacobiT(a, b, n + 1);
            Solve(r, n + 1, Ratio(r, n + 1, 0), 1, n, 1, 0, rule);
            rule->rx[0] = 0, rule->rw[0] = 1 / Evaluate(r, n + 1, 0).sum;
            break;
        }
        case kLobatto: {
            // The Radau rule at 0 of (1-t) mu gives the interior nodes, their
            // weights and w0; the one at 1 of t mu gives w1.
            const Recurrence r0 = JacobiT(a, b + 1, n + 1), r1 = JacobiT(a + 1, b, n + 1);
            const quad m0 = (b + 1) / (a + b + 2), m1 = (a + 1) / (a + b + 2);
            Solve(r0, n + 1, Ratio(r0, n + 1, 0), 1, n, m0, 1, rule);
            rule->rx[0] = 0, rule->rw[0] = m0 / Evaluate(r0, n + 1, 0).sum;
            rule->rx[n + 1] = 1, rule->rw[n + 1] = m1 / Evaluate(r1, n + 1, 1).sum;
            break;
        }
        case kLaguerre: Solve(LaguerreT(a, n), n, 0, 0, n, 1, 0, rule), hi = INFINITY; break;
        case kHermite: Solve(HermiteT(a, n), n, 0, 0, n, 1, 0, rule), lo = -INFINITY, hi = INFINITY; break;
        case kSymmetric: Solve(GegenbauerT(a, n), n, 0, 0, n, 1, 0, rule), lo = -1; break;
        default: break;
    }
    quad sum = 0;
    for (int i = 0; i < len; ++i) {
        sum += rule->rw[i];
        const bool inside = rule->rx[i] > lo && rule->rx[i] < hi;
        const bool fixed = (q.family == kRadau && i == 0) || (q.family == kLobatto && (i == 0 || i == len - 1));
        if (!fixed && !inside) rule->ascending = false;
        if (i > 0 && !(rule->rx[i - 1] < rule->rx[i])) rule->ascending = false;
    }
    rule->sum_error = static_cast<double>(Abs(sum - 1));
}

// The errors of one request.
struct Outcome {
    Request q;
    int status = 0;
    double node = 0, weight = 0;  // worst ulps
    int node_at = -1, weight_at = -1;
    double worst_step = 0, sum_error = 0;
    bool ascending = true, middle_zero = true;
    double seconds = 0;
};

Outcome Measure(const Request& q) {
    const auto start = std::chrono::steady_clock::now();
    Outcome o;
    o.q = q;
    Rule rule;
    Library(q, &rule);
    o.status = rule.status;
    if (rule.status == VELTRANE_OK) {
        Reference(q, &rule);
        o.worst_step = rule.worst_step, o.sum_error = rule.sum_error, o.ascending = rule.ascending;
        for (std::size_t i = 0; i < rule.x.size(); ++i) {
            const double rx = static_cast<double>(rule.rx[i]), rw = static_cast<double>(rule.rw[i]);
            if (rx == 0.0) {
                // a fixed node, or the middle node of an odd symmetric rule:
                // exactly +0
                if (veltrane_test::Bits(rule.x[i]) != 0) o.middle_zero = false;
            } else {
                const double d = veltrane_test::UlpDistance(rule.x[i], rx);
                if (d > o.node) o.node = d, o.node_at = static_cast<int>(i);
            }
            if (rw >= DBL_MIN) {
                const double d = veltrane_test::UlpDistance(rule.w[i], rw);
                if (d > o.weight) o.weight = d, o.weight_at = static_cast<int>(i);
            }
        }
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return o;
}

// The grid: exponents log-spaced from -0.85 to 1000 on both sides, with the
// near-equal and lopsided pairs that were found worst; counts on a log grid to
// 1000.
const double kExponents[] = {-0.85, -0.7, -0.5, -0.25, 0, 0.5, 1, 2, 3, 5, 10, 20, 30, 50, 100, 200, 300, 500, 1000};
const double kPairs[][2] = {{658, 1}, {512, 511}, {-0.5, 3}, {1000, 999}, {1000, 1}, {1000, -0.85}, {300, 299},
                            {100, 99}, {100, 1}, {30, 29}, {10, 9}, {5, 4.5}, {-0.85, -0.7}, {0.5, -0.5}, {2, 1}};
const int kCounts[] = {1, 2, 3, 4, 5, 7, 10, 14, 20, 25, 35, 50, 70, 100, 140, 200, 280, 400, 560, 800, 1000};

// Beside the grid, requests drawn at random (a fixed seed, so every run
// measures the same): 1 + exponent log-uniform in [0.15, 1001], n
// log-uniform in [1, 1000]; they show whether the grid's worst cases are the
// domain's.
constexpr int kRandomPerFamily = 2000;

std::vector<Request> Grid() {
    std::vector<Request> grid;
    std::mt19937_64 random(20270103);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto exponent = [&] {
        const double e = std::exp(std::log(0.15) + unit(random) * (std::log(1001.0) - std::log(0.15))) - 1.0;
        return std::min(1000.0, std::max(-0.85, e));
    };
    for (int f = 0; f < kFamilies; ++f)
        for (int i = 0; i < kRandomPerFamily; ++i) {
            const int n = static_cast<int>(std::lround(std::exp(unit(random) * std::log(1000.0))));
            const double a = exponent();
            const double b = HasBeta(static_cast<Family>(f)) ? exponent() : 0.0;
            grid.push_back({static_cast<Family>(f), n, a, b});
        }
    for (int n : kCounts) {
        for (int f = 0; f < kFamilies; ++f) {
            const Family family = static_cast<Family>(f);
            if (!HasBeta(family)) {
                for (double a : kExponents) grid.push_back({family, n, a, 0});
                continue;
            }
            for (double a : kExponents)
                for (double b : kExponents) grid.push_back({family, n, a, b});
            for (const auto& p : kPairs) {
                grid.push_back({family, n, p[0], p[1]});
                grid.push_back({family, n, p[1], p[0]});
            }
        }
    }
    return grid;
}

// The request's bounds in the tests' terms: the caller's exponents (beta 0
// for the families without one).
veltrane_test::Tolerance BoundOf(const Request& q) {
    return veltrane_test::UlpsFor(q.n, q.alpha, HasBeta(q.family) ? q.beta : 0.0);
}

std::string Describe(const Request& q) {
    char s[96];
    if (HasBeta(q.family))
        std::snprintf(s, sizeof s, "n=%d a=%g b=%g", q.n, q.alpha, q.beta);
    else
        std::snprintf(s, sizeof s, "n=%d a=%g", q.n, q.alpha);
    return s;
}

int Sweep(int threads, const char* rules_file) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<Request> grid = Grid();
    // the longest rules first, so that no thread is left with one at the end
    std::stable_sort(grid.begin(), grid.end(), [](const Request& x, const Request& y) { return x.n > y.n; });
    std::vector<Outcome> out(grid.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i; (i = next++) < grid.size();) out[i] = Measure(grid[i]);
        });
    for (std::thread& t : pool) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (rules_file) {
        std::FILE* f = std::fopen(rules_file, "w");
        if (!f) return std::perror(rules_file), 2;
        std::fprintf(f, "# family n alpha beta status node_ulps node_index weight_ulps weight_index last_step sum_error\n");
        for (const Outcome& o : out)
            std::fprintf(f, "%s %d %.17g %.17g %d %.0f %d %.0f %d %.3g %.3g\n", kNames[o.q.family], o.q.n, o.q.alpha,
                         o.q.beta, o.status, o.node, o.node_at, o.weight, o.weight_at, o.worst_step, o.sum_error);
        std::fclose(f);
    }

    int refused = 0, unsure = 0, middle = 0;
    double cpu = 0, worst_step = 0, worst_sum = 0;
    for (const Outcome& o : out) {
        cpu += o.seconds;
        if (o.status != VELTRANE_OK) {
            ++refused;
            std::printf("refused: %s %s status %d\n", kNames[o.q.family], Describe(o.q).c_str(), o.status);
            continue;
        }
        worst_step = std::max(worst_step, o.worst_step), worst_sum = std::max(worst_sum, o.sum_error);
        if (!o.ascending || !(o.worst_step < 1e-26) || !(o.sum_error < 1e-28)) {
            ++unsure;
            std::printf("reference not established: %s %s (step %.3g, |sum-1| %.3g, %s)\n", kNames[o.q.family],
                        Describe(o.q).c_str(), o.worst_step, o.sum_error, o.ascending ? "ascending" : "NOT ascending");
        }
        if (!o.middle_zero) ++middle;
    }
    std::printf("%zu rules, %.0f s on %d threads (%.0f s of thread time)\n", out.size(), seconds, threads, cpu);
    std::printf("references: largest last Newton step %.2g of the node, largest |sum w - 1| %.2g, "
                "%d not established, %d refused by the library, %d fixed or middle nodes not +0\n\n",
                worst_step, worst_sum, unsure, refused, middle);

    // per family: the worst node and weight errors, the worst weight error
    // per node (ulps / n), and the largest share of the bound used
    std::printf("%-9s  %-5s %-34s  %-5s %-34s  %-6s %-30s  %s\n", "family", "node", "request (node index)",
                "weight", "request (weight index)", "w/n", "request", "of the bound (node, weight)");
    for (int f = 0; f < kFamilies; ++f) {
        const Outcome *wn = nullptr, *ww = nullptr, *wr = nullptr;
        double node_share = 0, weight_share = 0;
        for (const Outcome& o : out) {
            if (o.q.family != f || o.status != VELTRANE_OK) continue;
            if (!wn || o.node > wn->node) wn = &o;
            if (!ww || o.weight > ww->weight) ww = &o;
            if (!wr || o.weight / o.q.n > wr->weight / wr->q.n) wr = &o;
            const veltrane_test::Tolerance t = BoundOf(o.q);
            node_share = std::max(node_share, o.node / t.node), weight_share = std::max(weight_share, o.weight / t.weight);
        }
        if (!wn) continue;
        std::printf("%-9s  %-5.0f %-34s  %-6.0f %-34s  %-6.1f %-30s  %.2f, %.2f\n", kNames[f], wn->node,
                    (Describe(wn->q) + " (" + std::to_string(wn->node_at) + ")").c_str(), ww->weight,
                    (Describe(ww->q) + " (" + std::to_string(ww->weight_at) + ")").c_str(), wr->weight / wr->q.n,
                    Describe(wr->q).c_str(), node_share, weight_share);
    }

    std::printf("\nworst per family and count of the grid (node ulps / weight ulps):\n%-5s", "n");
    for (int f = 0; f < kFamilies; ++f) std::printf(" %13s", kNames[f]);
    std::printf("\n");
    for (int n : kCounts) {
        std::printf("%-5d", n);
        for (int f = 0; f < kFamilies; ++f) {
            double node = 0, weight = 0;
            for (const Outcome& o : out)
                if (o.q.family == f && o.q.n == n && o.status == VELTRANE_OK)
                    node = std::max(node, o.node), weight = std::max(weight, o.weight);
            char cell[32];
            std::snprintf(cell, sizeof cell, "%.0f / %.0f", node, weight);
            std::printf(" %13s", cell);
        }
        std::printf("\n");
    }

    int outside = 0;
    std::printf("\noutside the bound of tests/support/accuracy_bounds.h (nodes %g + %g n ulps, weights max(%g, %g n) "
                "ulps, max(%g, %g n) with an exponent above %g):\n",
                veltrane_test::kNodeUlps, veltrane_test::kNodeUlpsPerNode, veltrane_test::kWeightFloorUlps,
                veltrane_test::kWeightUlpsPerNode, veltrane_test::kLargeWeightFloorUlps,
                veltrane_test::kWeightUlpsPerNode, veltrane_test::kLargeExponent);
    for (const Outcome& o : out) {
        if (o.status != VELTRANE_OK) continue;
        const veltrane_test::Tolerance t = BoundOf(o.q);
        if (o.node > t.node || o.weight > t.weight) {
            ++outside;
            std::printf("  %-9s %-26s node %4.0f (bound %4.0f)  weight %5.0f (bound %5.0f)\n", kNames[o.q.family],
                        Describe(o.q).c_str(), o.node, t.node, o.weight, t.weight);
        }
    }
    std::printf("%d requests outside\n", outside);
    return unsure + refused + middle + outside ? 1 : 0;
}

// v as hi (1 + rel), two doubles in hexadecimal: 106 bits, also where a low
// part v - hi would be subnormal.
void PrintQuad(quad v) {
    const double hi = static_cast<double>(v), rel = hi == 0 ? 0.0 : static_cast<double>((v - hi) / hi);
    std::printf(" %a %a", hi, rel);
}

int One(const Request& q) {
    Rule rule;
    Library(q, &rule);
    if (rule.status != VELTRANE_OK) return std::printf("status %d\n", rule.status), 1;
    Reference(q, &rule);
    std::printf("# %s %s: last Newton step %.3g, |sum - 1| %.3g, %s\n", kNames[q.family], Describe(q).c_str(),
                rule.worst_step, rule.sum_error, rule.ascending ? "ascending" : "NOT ascending");
    std::printf("# index node weight ref_node_hi ref_node_rel ref_weight_hi ref_weight_rel (hex; reference = hi (1 + rel))\n");
    for (std::size_t i = 0; i < rule.x.size(); ++i) {
        std::printf("%zu %.17g %.17g", i, rule.x[i], rule.w[i]);
        PrintQuad(rule.rx[i]), PrintQuad(rule.rw[i]);
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "one") == 0) {
        for (int f = 0; f < kFamilies; ++f)
            if (std::strcmp(argv[2], kNames[f]) == 0)
                return One({static_cast<Family>(f), std::atoi(argv[3]), std::atof(argv[4]),
                            argc >= 6 ? std::atof(argv[5]) : 0.0});
    } else if (argc <= 3) {
        const int threads = argc >= 2 ? std::atoi(argv[1]) : 8;
        if (threads >= 1 && threads <= 64) return Sweep(threads, argc == 3 ? argv[2] : nullptr);
    }
    std::fprintf(stderr, "usage: accuracy_sweep [THREADS [RULES_FILE]] | accuracy_sweep one FAMILY N ALPHA [BETA]\n");
    return 2;
}
