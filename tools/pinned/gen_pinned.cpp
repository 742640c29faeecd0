// The pinned bits: every entry point's output over a fixed set of requests,
// computed here by a second, literal evaluation of the method and written as
// the hex bit patterns of the doubles (tests/data/pinned_bits.txt).
//
// Nothing here comes from the library's sources: it is plain scalar code,
// one evaluation after another, that follows the method as it is defined,
// operation by operation and in the grouping that definition writes:
//   - the recurrence of each family, with the rescaling of a step that
//     overflows (the pair it started from times 2^-512, the step taken
//     again, the power recorded);
//   - the solver's three phases (doubling, isolation by the count,
//     Newton refinement inside the interval), the normalisation constant
//     with its own power of two, and the weight f/((q q) z) formed from
//     mantissas where a scale is in play or an intermediate leaves the
//     normal range;
//   - the refinement's ending where the literal loop would cycle: narrowing
//     by the count of every point once a rejected or missing candidate
//     leaves both ends in place, or after 100 evaluations, candidates
//     ignored after 1000, and the end at a midpoint equal to an end;
//   - the rule builders (Jacobi, Radau, Lobatto, Laguerre, Radau-Laguerre,
//     Hermite, the symmetric rule), the resolution test that writes NaN in
//     place of a rule double precision does not hold, the by-value
//     interface's refusals, and the grids (product, Smolyak, the
//     multivariate normal, expectations) as their header defines them.
// The library's results must be these bits, in every build: a change is a
// deliberate regeneration of the table, never an edit of it.
//
// Build and run (any C++17 compiler, no contraction, no fast-math):
//   c++ -std=c++17 -O2 -ffp-contract=off tools/pinned/gen_pinned.cpp -o /tmp/gen_pinned
//   /tmp/gen_pinned > tests/data/pinned_bits.txt
//
// Row format (tests/pinned/pinned_rows.h reads it):
//   <entry> <inputs> = <status> <k> <k doubles>
// Doubles are 16 hex digits of their bits; counts of the by-value functions
// and the grids' integers are decimal.
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------- solver

struct Weight {
    std::int32_t n;
    bool laguerre;
    double alpha;
    double beta;
};

// One step from (p, q) = (p_(k-1), q_(k-1)) to (p_k, q_k).
void Step(const Weight& c, double x, std::int32_t k, double p, double q, double* pk, double* qk) {
    const double kd = static_cast<double>(k);
    const double a = c.alpha + kd;
    if (c.laguerre) {
        const double qn = q - p;
        *pk = (a * p + x * qn) / kd;
        *qk = qn;
        return;
    }
    const double b = c.beta + kd;
    const double cc = b + a;
    const double g = k == 1 ? 0.0 : q / (c.beta + a);
    const double qnew = (b - a * x) * g - cc * p;
    const double pnew = (a - b * x) * p + (cc * x) * g;
    const double h = x + 1.0;
    *qk = qnew / h;
    *pk = pnew / (h * kd);
}

bool BothFinite(double u, double v) { return std::isfinite(u) && std::isfinite(v); }

// p_n and q_n at x as (*p, *q) times 2^*scale; returns the sign-change count.
std::int32_t Evaluate(const Weight& c, double x, double* p, double* q, int* scale) {
    double P = 1.0, Q = 0.0;
    int s = 0;
    std::int32_t changes = 0;
    for (std::int64_t k = 1; k <= c.n; ++k) {
        const bool negative = P < 0.0;
        double pk, qk;
        Step(c, x, static_cast<std::int32_t>(k), P, Q, &pk, &qk);
        if (!BothFinite(pk, qk) && BothFinite(P, Q)) {
            P = std::ldexp(P, -512);
            Q = std::ldexp(Q, -512);
            s += 512;
            Step(c, x, static_cast<std::int32_t>(k), P, Q, &pk, &qk);
        }
        P = pk;
        Q = qk;
        if ((P < 0.0) != negative) ++changes;
    }
    *p = P;
    *q = Q;
    *scale = s;
    return changes;
}

double Middle(double lo, double hi) {
    const double z = (hi + lo) / 2.0;
    if (std::isinf(z)) return hi / 2.0 + lo / 2.0;
    return z;
}

// Newton from the midpoint of (lo, hi] for root i.
double Refine(const Weight& c, std::int32_t i, double lo, double hi) {
    double z = Middle(lo, hi);
    if (z == lo || z == hi) return z;
    bool narrowing = false;
    int evaluations = 0;
    for (;;) {
        ++evaluations;
        double p, q;
        int s;
        const std::int32_t m = Evaluate(c, z, &p, &q, &s);
        if (evaluations > 100) narrowing = true;
        if (narrowing) {
            if (m > i) hi = z;
            else lo = z;
        }
        bool candidate_exists = false;
        double next = 0.0, measure = 0.0;
        if (q != 0.0 && !std::isnan(q) && evaluations <= 1000) {
            const double d = p / (-q);
            if (c.laguerre) {
                next = d + z;
                measure = d;
                candidate_exists = true;
            } else if (d != 1.0 && !std::isnan(d)) {
                next = (d + z) / (1.0 - d);
                measure = (z + 1.0) * d;
                candidate_exists = true;
            }
        }
        if (candidate_exists && lo <= next && next <= hi) {
            z = next;
            if (1e-12 * std::fabs(z) > std::fabs(measure)) return z;
            continue;
        }
        if (m > i) {
            if (hi == z) narrowing = true;
            hi = z;
        } else {
            if (lo == z) narrowing = true;
            lo = z;
        }
        z = Middle(lo, hi);
        if (z == lo || z == hi) return z;
    }
}

double Normalisation(const Weight& c, int* scale) {
    double f = c.alpha + 1.0;
    if (!c.laguerre) f = (c.beta + 1.0) * f;
    int e = 0;
    for (std::int64_t kk = 2; kk <= c.n; ++kk) {
        const double k = static_cast<double>(kk);
        double factor;
        if (c.laguerre) {
            factor = (k + c.alpha) / k;
        } else {
            const double a = k + c.alpha;
            factor = (a * (k + c.beta)) / (k * (a + c.beta));
        }
        double next = factor * f;
        if (std::isinf(next)) {
            f = std::ldexp(f, -512);
            e += 512;
            next = factor * f;
        }
        f = next;
    }
    *scale = e;
    return f;
}

double NodeWeight(double f, int fscale, double q, int qscale, double z) {
    if (fscale == 0 && qscale == 0) {
        const double qq = q * q;
        const double den = qq * z;
        if (qq >= DBL_MIN && den >= DBL_MIN && den <= DBL_MAX) return f / den;
    }
    int fe = 0, qe = 0;
    const double fm = std::frexp(f, &fe);
    const double qm = std::frexp(q, &qe);
    long long e = (static_cast<long long>(fe) + fscale) - 2 * (static_cast<long long>(qe) + qscale);
    if (e < -4000) e = -4000;
    if (e > 4000) e = 4000;
    return std::ldexp(fm / ((qm * qm) * z), static_cast<int>(e));
}

bool InRange(double v) { return v > -1.0 && v <= DBL_MAX; }

void NaNs(std::int32_t n, double* x, double* w) {
    for (std::int32_t i = 0; i < n; ++i) x[i] = w[i] = kNaN;
}

void Solve(std::int32_t n, double alpha, double beta, std::int32_t flag, double* x, double* w) {
    const Weight c{n, flag != 0, alpha, beta};
    if (!InRange(alpha) || (!c.laguerre && !InRange(beta))) {
        NaNs(n, x, w);
        return;
    }
    if (n <= 0) return;
    std::vector<std::int32_t> counts(static_cast<std::size_t>(n), 0);
    double p, q;
    int s;
    double z = 1.0;
    std::int32_t k = 0, m;
    do {
        if (z == DBL_MAX) {
            NaNs(n, x, w);
            return;
        }
        z = 2.0 * z;
        if (std::isinf(z)) z = DBL_MAX;
        m = Evaluate(c, z, &p, &q, &s);
        for (std::int32_t j = k; j < m; ++j) {
            x[j] = z;
            counts[static_cast<std::size_t>(j)] = m;
        }
        k = m;
    } while (m < n);

    double lo = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        while (counts[static_cast<std::size_t>(i)] > i + 1) {
            z = Middle(lo, x[i]);
            if (z == lo || z == x[i]) break;
            m = Evaluate(c, z, &p, &q, &s);
            if (m <= i) lo = z;
            for (std::int32_t j = i; j < m; ++j) {
                x[j] = z;
                counts[static_cast<std::size_t>(j)] = m;
            }
        }
        lo = x[i];
    }

    int fs;
    const double f = Normalisation(c, &fs);
    lo = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        const double bound = x[i];
        z = Refine(c, i, lo, bound);
        lo = bound;
        Evaluate(c, z, &p, &q, &s);
        x[i] = z;
        w[i] = NodeWeight(f, fs, q, s, z);
    }
}

// ---------------------------------------------------------------- builders
// The guard's exit is not reached: the requests of the table keep to
// exponents it admits (NaN and +inf pass it).

void Jacobi(std::int32_t n, double alpha, double beta, double* x, double* w) {
    Solve(n, alpha, beta, 0, x, w);
    for (std::int32_t i = 0; i < n; ++i) x[i] = x[i] / (x[i] + 1.0);
}

void RadauJacobi(std::int32_t n, double alpha, double beta, double* x, double* w, double* w0) {
    const double a1 = alpha + 1.0;
    Jacobi(n, a1, beta, x, w);
    // Where alpha + beta < -1 the sum alpha + beta + 2 is (alpha+1) + (beta+1).
    const bool small = alpha + beta < -1.0;
    const double two_sum = a1 + (beta + 1.0);
    const double kappa = a1 / (small ? two_sum : (a1 + 1.0) + beta);
    for (std::int32_t i = 0; i < n; ++i) w[i] = (kappa / x[i]) * w[i];
    if (!std::isfinite(alpha) || !std::isfinite(beta)) {
        *w0 = kNaN;
        return;
    }
    if (n <= 0) {
        *w0 = 1.0;
        return;
    }
    const double s = static_cast<double>(static_cast<std::int64_t>(n) + 1) + alpha;
    double r = (beta + 1.0) / (((n == 1 && small) ? two_sum : beta + s) * s);
    for (std::int64_t kk = 2; kk <= n; ++kk) {
        const double k = static_cast<double>(kk);
        const double mm = k + alpha;
        const double mb = (kk == 2 && small) ? two_sum : mm + beta;
        r = ((k * (k + beta)) / (mm * mb)) * r;
    }
    *w0 = r;
}

double LobattoEnd(std::int32_t n, double first, double second) {
    double r = second / (second + first);
    for (std::int64_t kk = 1; kk <= n; ++kk) {
        const double k = static_cast<double>(kk);
        const double mm = k + first;
        r = ((k * (k + second)) / (mm * (mm + second))) * r;
    }
    return r;
}

void LobattoJacobi(std::int32_t n, double alpha, double beta, double* x, double* w, double* w0, double* w1) {
    const double A = alpha + 1.0;
    const double B = beta + 1.0;
    Solve(n, A, B, 0, x, w);
    const double h = (B * A) / ((B + A) * ((A + 1.0) + B));
    for (std::int32_t i = 0; i < n; ++i) {
        const double u = x[i] + 1.0;
        w[i] = (((u * u) * h) / x[i]) * w[i];
        x[i] = x[i] / u;
    }
    if (!std::isfinite(alpha) || !std::isfinite(beta)) {
        *w0 = *w1 = kNaN;
        return;
    }
    *w0 = LobattoEnd(n, A, B);
    *w1 = LobattoEnd(n, B, A);
}

void Laguerre(std::int32_t n, double alpha, double* x, double* w) { Solve(n, alpha, 0.0, 1, x, w); }

void RadauLaguerre(std::int32_t n, double alpha, double* x, double* w, double* w0) {
    const double a1 = alpha + 1.0;
    Laguerre(n, a1, x, w);
    for (std::int32_t i = 0; i < n; ++i) w[i] = (a1 / x[i]) * w[i];
    if (!std::isfinite(alpha)) {
        *w0 = kNaN;
        return;
    }
    double r = 1.0;
    for (std::int64_t kk = 1; kk <= n; ++kk) {
        const double k = static_cast<double>(kk);
        r = (k / ((k + 1.0) + alpha)) * r;
    }
    *w0 = r;
}

// Hermite of n >= 0 nodes in all (a negative count writes nothing).
void Hermite(std::int32_t n, double alpha, double* x, double* w) {
    if (n < 0) return;
    const std::int32_t m = n / 2;
    const double g = (alpha - 1.0) / 2.0;
    double* px;
    double* pw;
    if (n % 2 == 0) {
        px = x + m;
        pw = w + m;
        Laguerre(m, g, px, pw);
    } else {
        px = x + m + 1;
        pw = w + m + 1;
        RadauLaguerre(m, g, px, pw, w + m);
        x[m] = std::isfinite(alpha) ? 0.0 : kNaN;
    }
    for (std::int32_t i = 0; i < m; ++i) {
        pw[i] = pw[i] / 2.0;
        px[i] = std::sqrt(px[i]);
    }
    for (std::int32_t i = 0; i < m; ++i) {
        x[i] = -x[n - 1 - i];
        w[i] = w[n - 1 - i];
    }
}

// (1 - x^2)^a on [-1, 1] from the rules of s^(-1/2) (1 - s)^a in s = x^2.
void Symmetric(std::int32_t n, double a, double* x, double* w) {
    if (n <= 0) return;
    const std::int32_t m = n / 2;
    const std::int32_t top = n % 2 != 0 ? m + 1 : m;
    if (n % 2 != 0) {
        RadauJacobi(m, -0.5, a, x + top, w + top, w + m);
        x[m] = 0.0;
    } else {
        Jacobi(m, -0.5, a, x + top, w + top);
    }
    for (std::int32_t i = top; i < n; ++i) {
        x[i] = std::sqrt(x[i]);
        w[i] = w[i] / 2.0;
    }
    for (std::int32_t i = 0; i < m; ++i) {
        x[i] = -x[n - 1 - i];
        w[i] = w[n - 1 - i];
    }
}

// ---------------------------------------------------------------- resolution

// Finite nodes strictly ascending inside [lo, hi] (a fixed node at an end
// makes that end strict), weights summing to 1 within 1e-10 by Neumaier's
// compensated sum in the order w0, w[0..n-1], w1.
bool Resolved(std::int32_t n, const double* x, const double* w, double lo, double hi, const double* w0,
              const double* w1) {
    if (n <= 0 && !w0 && !w1) return true;
    double sum = 0.0, err = 0.0;
    auto add = [&](double v) {
        const double t = sum + v;
        if (std::fabs(sum) >= std::fabs(v)) err += (sum - t) + v;
        else err += (v - t) + sum;
        sum = t;
    };
    if (w0) add(*w0);
    double prev = lo;
    bool strict = w0 != nullptr;
    for (std::int32_t i = 0; i < n; ++i) {
        if (!std::isfinite(x[i])) return false;
        if (strict ? !(prev < x[i]) : !(prev <= x[i])) return false;
        prev = x[i];
        strict = true;
        add(w[i]);
    }
    if (n > 0 && (w1 ? !(prev < hi) : !(prev <= hi))) return false;
    if (w1) add(*w1);
    return std::fabs((sum + err) - 1.0) <= 1e-10;
}

// Applies the resolution test; NaN into every output where it fails.
bool Check(std::int32_t n, double* x, double* w, double lo, double hi, double* w0, double* w1) {
    if (Resolved(n, x, w, lo, hi, w0, w1)) return true;
    NaNs(n, x, w);
    if (w0) *w0 = kNaN;
    if (w1) *w1 = kNaN;
    return false;
}

std::int32_t Truncate(double v) {
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<std::int32_t>(v);
    return INT32_MIN;
}

// ---------------------------------------------------------------- output

std::string Hex(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    char b[24];
    std::snprintf(b, sizeof b, "%016" PRIx64, u);
    return b;
}

int rows = 0;

void Row(const std::string& inputs, int status, const std::vector<double>& out) {
    std::printf("%s = %d %zu", inputs.c_str(), status, out.size());
    for (double v : out) std::printf(" %s", Hex(v).c_str());
    std::printf("\n");
    ++rows;
}

std::vector<double> Concat(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r(a);
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

std::size_t Slots(std::int32_t c) { return c > 0 ? static_cast<std::size_t>(c) : 0; }

// The by-reference entry points (the process-ending exponents left out).
void GaussMasterRow(double n, double a, double b, double flag) {
    const std::int32_t c = Truncate(n);
    std::vector<double> x(Slots(c)), w(Slots(c));
    Solve(c, a, b, Truncate(flag), x.data(), w.data());
    Check(c, x.data(), w.data(), 0.0, HUGE_VAL, nullptr, nullptr);
    Row("_dllGaussMaster " + Hex(n) + " " + Hex(a) + " " + Hex(b) + " " + Hex(flag), 0, Concat(x, w));
}

void JacobiRow(double n, double a, double b) {
    const std::int32_t c = Truncate(n);
    std::vector<double> x(Slots(c)), w(Slots(c));
    Jacobi(c, a, b, x.data(), w.data());
    Check(c, x.data(), w.data(), 0.0, 1.0, nullptr, nullptr);
    Row("_dllJacobi " + Hex(n) + " " + Hex(a) + " " + Hex(b), 0, Concat(x, w));
}

void RadauRow(double n, double a, double b) {
    const std::int32_t c = Truncate(n);
    std::vector<double> x(Slots(c)), w(Slots(c));
    double w0;
    RadauJacobi(c, a, b, x.data(), w.data(), &w0);
    Check(c, x.data(), w.data(), 0.0, 1.0, &w0, nullptr);
    std::vector<double> out = Concat(x, w);
    out.push_back(w0);
    Row("_dllRadauJacobi " + Hex(n) + " " + Hex(a) + " " + Hex(b), 0, out);
}

void LobattoRow(double n, double a, double b) {
    const std::int32_t c = Truncate(n);
    std::vector<double> x(Slots(c)), w(Slots(c));
    double w0, w1;
    LobattoJacobi(c, a, b, x.data(), w.data(), &w0, &w1);
    Check(c, x.data(), w.data(), 0.0, 1.0, &w0, &w1);
    std::vector<double> out = Concat(x, w);
    out.push_back(w0);
    out.push_back(w1);
    Row("_dllLobattoJacobi " + Hex(n) + " " + Hex(a) + " " + Hex(b), 0, out);
}

void LaguerreRow(double n, double a) {
    const std::int32_t c = Truncate(n);
    std::vector<double> x(Slots(c)), w(Slots(c));
    Laguerre(c, a, x.data(), w.data());
    Check(c, x.data(), w.data(), 0.0, HUGE_VAL, nullptr, nullptr);
    Row("_dllLaguerre " + Hex(n) + " " + Hex(a), 0, Concat(x, w));
}

void HermiteRow(double n, double a) {
    const std::int32_t c = Truncate(n);
    std::vector<double> x(Slots(c)), w(Slots(c));
    Hermite(c, a, x.data(), w.data());
    Check(c, x.data(), w.data(), -HUGE_VAL, HUGE_VAL, nullptr, nullptr);
    Row("_dllHermite " + Hex(n) + " " + Hex(a), 0, Concat(x, w));
}

// The by-value functions: statuses 0 ok, 2 bad exponent, 3 unresolved,
// 4 too many (above 100000000, their count limit); fixed nodes stored in
// their places. Rows ask for counts below the crossover to the O(n) method
// (1000), whose results are the pinned solver's, or above the limit.
enum ValueRule { kVJacobi, kVRadau, kVLobatto, kVLaguerre, kVHermite, kVSymmetric };
const char* const kValueNames[] = {"veltrane_jacobi",   "veltrane_radau",   "veltrane_lobatto",
                                   "veltrane_laguerre", "veltrane_hermite", "veltrane_symmetric"};

// Builds the by-value rule into x, w (its length); returns the status.
int ValueRuleInto(ValueRule r, std::size_t n, double a, double b, std::vector<double>* xs, std::vector<double>* ws) {
    if (n > 100000000) return 4;
    if (n >= 1000) std::abort();  // not the pinned solver's: no row asks for it
    bool ok = InRange(a) && (r == kVLaguerre || r == kVHermite || r == kVSymmetric || InRange(b));
    if (r == kVHermite) ok = ok && InRange((a - 1.0) / 2.0);
    if (!ok) return 2;
    const std::int32_t c = static_cast<std::int32_t>(n);
    const std::size_t len = n + (r == kVRadau ? 1 : r == kVLobatto ? 2 : 0);
    xs->assign(len, 0.0);
    ws->assign(len, 0.0);
    double* x = xs->data();
    double* w = ws->data();
    bool fine = false;
    switch (r) {
        case kVJacobi:
            Jacobi(c, a, b, x, w);
            fine = Check(c, x, w, 0.0, 1.0, nullptr, nullptr);
            break;
        case kVRadau:
            RadauJacobi(c, a, b, x + 1, w + 1, w);
            fine = Check(c, x + 1, w + 1, 0.0, 1.0, w, nullptr);
            x[0] = fine ? 0.0 : kNaN;
            break;
        case kVLobatto:
            LobattoJacobi(c, a, b, x + 1, w + 1, w, w + n + 1);
            fine = Check(c, x + 1, w + 1, 0.0, 1.0, w, w + n + 1);
            x[0] = fine ? 0.0 : kNaN;
            x[n + 1] = fine ? 1.0 : kNaN;
            break;
        case kVLaguerre:
            Laguerre(c, a, x, w);
            fine = Check(c, x, w, 0.0, HUGE_VAL, nullptr, nullptr);
            break;
        case kVHermite:
            Hermite(c, a, x, w);
            fine = Check(c, x, w, -HUGE_VAL, HUGE_VAL, nullptr, nullptr);
            break;
        case kVSymmetric:
            Symmetric(c, a, x, w);
            fine = Check(c, x, w, -1.0, 1.0, nullptr, nullptr);
            break;
    }
    return fine ? 0 : 3;
}

bool TwoExponents(ValueRule r) { return r == kVJacobi || r == kVRadau || r == kVLobatto; }

void ValueRow(ValueRule r, std::size_t n, double a, double b) {
    std::vector<double> x, w;
    const int status = ValueRuleInto(r, n, a, b, &x, &w);
    std::string in = std::string(kValueNames[r]) + " " + std::to_string(n) + " " + Hex(a);
    if (TwoExponents(r)) in += " " + Hex(b);
    Row(in, status, status == 0 || status == 3 ? Concat(x, w) : std::vector<double>());
}

// ---------------------------------------------------------------- grids

struct Law {
    int kind;  // 1 beta, 2 gamma, 3 norm, 4 uniform, 5 expon, 6 chi2
    double a, b, loc, scale;
};

bool LawAdmitted(const Law& l) {
    if (!std::isfinite(l.loc) || !std::isfinite(l.scale) || !(l.scale > 0.0)) return false;
    auto shape = [](double s, double e) { return std::isfinite(s) && s > 0.0 && e > -1.0; };
    // A bounded law's upper end loc + scale must be a double too.
    if ((l.kind == 1 || l.kind == 4) && !std::isfinite(l.loc + l.scale)) return false;
    switch (l.kind) {
        case 1: return shape(l.a, l.a - 1.0) && shape(l.b, l.b - 1.0);
        case 2: return shape(l.a, l.a - 1.0);
        case 6: return shape(l.a, l.a / 2.0 - 1.0);
        case 3: case 4: case 5: return true;
        default: return false;
    }
}

// The law's rule in T, n nodes; returns the by-value status.
int LawRule(const Law& l, std::size_t n, std::vector<double>* t, std::vector<double>* w) {
    switch (l.kind) {
        case 1:
            if (l.a == l.b) return ValueRuleInto(kVSymmetric, n, l.a - 1.0, 0.0, t, w);
            return ValueRuleInto(kVJacobi, n, l.a - 1.0, l.b - 1.0, t, w);
        case 2: return ValueRuleInto(kVLaguerre, n, l.a - 1.0, 0.0, t, w);
        case 6: return ValueRuleInto(kVLaguerre, n, l.a / 2.0 - 1.0, 0.0, t, w);
        case 3: return ValueRuleInto(kVHermite, n, 0.0, 0.0, t, w);
        case 4: return ValueRuleInto(kVSymmetric, n, 0.0, 0.0, t, w);
        default: return ValueRuleInto(kVLaguerre, n, 0.0, 0.0, t, w);
    }
}

double LawX(const Law& l, double t) {
    double y = t;
    if ((l.kind == 1 && l.a == l.b) || l.kind == 4) y = 0.5 + 0.5 * t;
    if (l.kind == 3) y = std::sqrt(2.0) * t;
    if (l.kind == 6) y = 2.0 * t;
    return l.loc + l.scale * y;
}

// The grid as its header defines it: the terms i of the index set in
// lexicographic order, each with coefficient c(i) != 0, term nodes in
// tensor order with weight (((w_1 w_2) w_3) ... w_d) c(i); each node T
// mapped to X = loc + scale y(T) first (a node X that overflows refuses the
// grid); equal nodes (X equal in every dimension) merged by adding their
// weights one by one in that order, exact zeros dropped, rows ascending in X.
int Grid(int kind, const std::vector<std::size_t>& levels, const std::vector<Law>& laws, std::vector<double>* nodes,
         std::vector<double>* weights) {
    const std::size_t d = levels.size();
    for (std::size_t k = 0; k < d; ++k)
        if (!LawAdmitted(laws[k])) return 18;
    // Smolyak membership, exact: sum_k (i_k - 1) P/(L_k - 1) <= P.
    std::uint64_t P = 1;
    for (std::size_t L : levels)
        if (L >= 2) {
            std::uint64_t a = P, b = L - 1;
            while (b) { const std::uint64_t t = a % b; a = b; b = t; }
            P = P / a * (L - 1);
        }
    auto member = [&](const std::vector<std::size_t>& i) {
        std::uint64_t used = 0;
        for (std::size_t k = 0; k < d; ++k) {
            if (levels[k] == 1) {
                if (i[k] != 1) return false;
                continue;
            }
            used += (i[k] - 1) * (P / (levels[k] - 1));
        }
        return used <= P;
    };
    std::vector<std::vector<std::size_t>> terms;
    std::vector<long long> coefficients;
    if (kind == 1) {
        terms.push_back(levels);
        coefficients.push_back(1);
    } else {
        std::vector<std::size_t> i(d, 1);
        for (;;) {
            if (member(i)) {
                long long c = 0;
                for (unsigned e = 0; e < (1u << d); ++e) {
                    std::vector<std::size_t> j(i);
                    int sign = 1;
                    for (std::size_t k = 0; k < d; ++k)
                        if (e >> k & 1u) { ++j[k]; sign = -sign; }
                    if (member(j)) c += sign;
                }
                if (c != 0) {
                    terms.push_back(i);
                    coefficients.push_back(c);
                }
            }
            // next index in lexicographic order, the last dimension fastest
            std::size_t k = d;
            while (k > 0) {
                --k;
                ++i[k];
                if (i[k] <= levels[k]) break;
                i[k] = 1;
                if (k == 0) { k = d + 1; break; }
            }
            if (k == d + 1) break;
        }
    }
    std::map<std::vector<double>, double> merged;  // X -> summed weight
    std::map<std::size_t, std::pair<std::vector<double>, std::vector<double>>> rules[8];
    for (std::size_t t = 0; t < terms.size(); ++t) {
        std::vector<const std::vector<double>*> ts(d), ws(d);
        for (std::size_t k = 0; k < d; ++k) {
            auto& slot = rules[k][terms[t][k]];
            if (slot.first.empty()) {
                const int s = LawRule(laws[k], terms[t][k], &slot.first, &slot.second);
                if (s != 0) return s;
                for (double& v : slot.first) {
                    v = LawX(laws[k], v);
                    if (!std::isfinite(v)) return 18;
                }
            }
            ts[k] = &slot.first;
            ws[k] = &slot.second;
        }
        std::vector<std::size_t> at(d, 0);
        for (;;) {
            std::vector<double> point(d);
            double weight = (*ws[0])[at[0]];
            point[0] = (*ts[0])[at[0]];
            for (std::size_t k = 1; k < d; ++k) {
                weight = weight * (*ws[k])[at[k]];
                point[k] = (*ts[k])[at[k]];
            }
            weight = weight * static_cast<double>(coefficients[t]);
            auto found = merged.find(point);
            if (found == merged.end()) merged.emplace(point, weight);
            else found->second = found->second + weight;
            std::size_t k = d;
            bool done = true;
            while (k > 0) {
                --k;
                if (++at[k] < ts[k]->size()) { done = false; break; }
                at[k] = 0;
            }
            if (done) break;
        }
    }
    nodes->clear();
    weights->clear();
    for (const auto& e : merged) {
        if (e.second == 0.0) continue;
        for (std::size_t k = 0; k < d; ++k) nodes->push_back(e.first[k]);
        weights->push_back(e.second);
    }
    return 0;
}

std::string GridInputs(const char* name, int kind, const std::vector<std::size_t>& levels, const std::vector<Law>& laws) {
    std::string in = std::string(name) + " " + std::to_string(kind) + " " + std::to_string(levels.size());
    for (std::size_t k = 0; k < levels.size(); ++k) {
        in += " " + std::to_string(levels[k]) + " " + std::to_string(laws[k].kind) + " " + Hex(laws[k].a) + " " +
              Hex(laws[k].b) + " " + Hex(laws[k].loc) + " " + Hex(laws[k].scale);
    }
    return in;
}

void GridRow(int kind, const std::vector<std::size_t>& levels, const std::vector<Law>& laws) {
    std::vector<double> nodes, weights;
    const int status = Grid(kind, levels, laws, &nodes, &weights);
    Row(GridInputs("veltrane_xgrid", kind, levels, laws), status,
        status == 0 ? Concat(nodes, weights) : std::vector<double>());
}

// The multivariate normal over a grid of standard normals: the lower
// Cholesky factor row by row, each sum subtracted term by term in order,
// then every row x_j = mean_j + (((C_j0 z_0 + C_j1 z_1) + ...) + C_jj z_j).
void MvNormRow(int kind, const std::vector<std::size_t>& levels, const std::vector<double>& mean,
               const std::vector<double>& cov) {
    const std::size_t d = levels.size();
    std::vector<Law> laws(d, Law{3, 0.0, 0.0, 0.0, 1.0});
    std::vector<double> nodes, weights;
    if (Grid(kind, levels, laws, &nodes, &weights) != 0) std::abort();
    std::vector<double> C(d * d, 0.0);
    int status = 0;
    for (std::size_t j = 0; j < d && status == 0; ++j) {
        for (std::size_t k = 0; k <= j; ++k) {
            double s = cov[j * d + k];
            for (std::size_t m = 0; m < k; ++m) s = s - C[j * d + m] * C[k * d + m];
            if (k < j) {
                C[j * d + k] = s / C[k * d + k];
            } else if (!(s > 0.0)) {
                status = 23;
                break;
            } else {
                C[j * d + j] = std::sqrt(s);
            }
        }
    }
    std::string in = GridInputs("veltrane_xgrid_mvnorm", kind, levels, laws);
    for (double v : mean) in += " " + Hex(v);
    for (double v : cov) in += " " + Hex(v);
    if (status != 0) {
        Row(in, status, {});
        return;
    }
    const std::size_t count = weights.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<double> z(nodes.begin() + static_cast<long>(i * d), nodes.begin() + static_cast<long>(i * d + d));
        for (std::size_t j = 0; j < d; ++j) {
            double s = C[j * d] * z[0];
            for (std::size_t k = 1; k <= j; ++k) s = s + C[j * d + k] * z[k];
            nodes[i * d + j] = mean[j] + s;
        }
    }
    Row(in, 0, Concat(Concat(C, nodes), weights));
}

// Expectations: the isotropic sparse grids of levels 1, 2, ... until two
// successive estimates Q = sum_i w_i f(x_i) (in node order, from 0) agree
// within max(atol, rtol |Q|); the error is |Q_l - Q_(l-1)| (infinite at
// level 1). f is the table's integrand, prod_k 1/(1 + (x_k - 1/4)^2), in
// this grouping (tests/pinned/pinned_rows.c has the same): divisions and
// products only, correctly rounded everywhere.
double Integrand(const double* x, std::size_t d) {
    double v = 1.0;
    for (std::size_t k = 0; k < d; ++k) {
        const double t = x[k] - 0.25;
        v = v / (1.0 + t * t);
    }
    return v;
}

void ExpectRow(const std::vector<Law>& laws, std::size_t max_level, double rtol, double atol) {
    const std::size_t d = laws.size();
    std::string in = GridInputs("veltrane_xgrid_expect", 2, std::vector<std::size_t>(d, max_level), laws) + " " +
                     Hex(rtol) + " " + Hex(atol);
    double previous = 0.0;
    int status = 24;
    double value = 0.0, error = 0.0, level = 0.0, count = 0.0;
    for (std::size_t l = 1; l <= max_level; ++l) {
        std::vector<double> nodes, weights;
        const int s = Grid(2, std::vector<std::size_t>(d, l), laws, &nodes, &weights);
        if (s != 0) {
            status = s;
            break;
        }
        double q = 0.0;
        for (std::size_t i = 0; i < weights.size(); ++i) q = q + weights[i] * Integrand(&nodes[i * d], d);
        const double e = std::fabs(q - previous);
        value = q;
        error = l == 1 ? HUGE_VAL : e;
        level = static_cast<double>(l);
        count = static_cast<double>(weights.size());
        if (l > 1 && e <= std::fmax(atol, rtol * std::fabs(q))) {
            status = 0;
            break;
        }
        previous = q;
    }
    Row(in, status, status == 0 || status == 24 ? std::vector<double>{value, error, level, count} : std::vector<double>());
}

// ---------------------------------------------------------------- requests

const double kCounts[] = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 7.0, 10.0, 17.0, 32.0, 60.0};
const double kOddCounts[] = {2.7, -0.5, 0.999, -3.0};  // truncation toward zero, negative counts

// Jacobi exponent pairs: Legendre, Chebyshev, both near -1 (alpha + beta < -1),
// one near -1, skewed, large.
const double kJacobiPairs[][2] = {
    {0.0, 0.0}, {0.5, 0.5}, {-0.5, -0.5}, {-0.9990234375, -0.75}, {3.0, -0.99999904632568359375}, {0.75, 12.5},
};
const double kLaguerreExponents[] = {0.0, 0.5, -0.5, -0.9990234375, 2.25, 20.0};
const double kHermiteExponents[] = {0.0, 0.5, -0.5, -0.9990234375, 1.0, 7.5};

}  // namespace

int main() {
    std::printf("# pinned bits of every entry point, generated by tools/pinned/gen_pinned.cpp; regenerate with: "
                "c++ -std=c++17 -O2 -ffp-contract=off tools/pinned/gen_pinned.cpp -o /tmp/gen_pinned && "
                "/tmp/gen_pinned > tests/data/pinned_bits.txt\n");
    std::printf("# row: <entry> <inputs> = <status> <k> <k doubles as 16 hex digits of their bits>; "
                "a change of these bits is a deliberate regeneration, never an edit\n");
    const double inf = HUGE_VAL;

    // The grid of ordinary requests, every computing entry point.
    for (double n : kCounts) {
        for (int e = 0; e < 6; ++e) {
            const double a = kJacobiPairs[e][0], b = kJacobiPairs[e][1];
            GaussMasterRow(n, a, b, 0.0);
            GaussMasterRow(n, kLaguerreExponents[e], 0.0, 1.0);
            JacobiRow(n, a, b);
            RadauRow(n, a, b);
            LobattoRow(n, a, b);
            LaguerreRow(n, kLaguerreExponents[e]);
            HermiteRow(n, kHermiteExponents[e]);
        }
    }
    for (double n : kOddCounts) {
        GaussMasterRow(n, 0.5, 0.5, 0.0);
        JacobiRow(n, 0.5, 0.5);
        RadauRow(n, 0.5, 0.5);
        LobattoRow(n, 2.0, 0.0);
        LaguerreRow(n, 0.5);
        HermiteRow(n, 0.5);
    }
    // Counts that do not fit, and NaN: INT32_MIN, no node.
    for (double n : {1e10, kNaN}) {
        GaussMasterRow(n, 0.0, 0.0, 1.0);
        RadauRow(n, 0.0, 0.0);
        LobattoRow(n, 1.0, 0.0);
        LaguerreRow(n, 0.0);
    }
    // Flags that truncate to 0 (Jacobi mode) and others (Laguerre mode).
    for (double flag : {0.75, -0.5, 2.0, -3.0, 1e12}) GaussMasterRow(5.0, 0.5, 1.5, flag);

    // The literal refinement cycles here; the ending narrows.
    GaussMasterRow(11.0, -0.9, 0.0, 1.0);
    GaussMasterRow(40.0, 2.5, 0.0, 1.0);
    LaguerreRow(11.0, -0.9);
    LaguerreRow(40.0, 2.5);
    HermiteRow(81.0, 6.0);  // Radau-Laguerre of exponent 2.5 over 40 free nodes of exponent 3.5

    // Long Laguerre recurrences: beyond 264 nodes at alpha 0 they rescale.
    for (double n : {265.0, 300.0, 400.0}) {
        GaussMasterRow(n, 0.0, 0.0, 1.0);
        LaguerreRow(n, 0.0);
    }
    HermiteRow(600.0, 0.0);
    // Large exponents: rescaled recurrences and normalisations, and rules
    // double precision no longer resolves (NaN everywhere).
    for (double big : {1e3, 1e4, 1e5, 1e6}) {
        GaussMasterRow(50.0, big, big, 0.0);
        GaussMasterRow(20.0, big, 0.0, 1.0);
        JacobiRow(20.0, big, 0.5);
        RadauRow(20.0, 0.5, big);
        LobattoRow(20.0, big, big);
        LaguerreRow(20.0, big);
        HermiteRow(21.0, big);
    }
    GaussMasterRow(200.0, 500.0, 500.0, 0.0);
    // The normalisation constant itself past the range of a double: it
    // carries its own power of two into the weights.
    GaussMasterRow(120.0, 1e6, 0.0, 1.0);
    GaussMasterRow(120.0, 1e6, 1e6, 0.0);
    GaussMasterRow(120.0, 0.0, 1e6, 0.0);
    JacobiRow(120.0, 1e6, 1e6);
    RadauRow(120.0, 1e6, 3.0);
    LobattoRow(120.0, 2.5, 1e6);
    LaguerreRow(120.0, 1e6);
    HermiteRow(241.0, 2e6);
    for (double big : {1e14, 1e30}) {
        LaguerreRow(20.0, big);
        JacobiRow(10.0, big, big);
        HermiteRow(10.0, big);
    }
    // Exponents the guard admits without being finite, and those the raw
    // solver takes unguarded: NaN in every output.
    for (double odd : {inf, kNaN}) {
        GaussMasterRow(4.0, odd, 0.0, 0.0);
        GaussMasterRow(4.0, 0.0, odd, 0.0);
        GaussMasterRow(4.0, odd, 0.0, 1.0);
        JacobiRow(4.0, odd, 0.0);
        RadauRow(4.0, 0.0, odd);
        RadauRow(0.0, odd, 0.0);
        LobattoRow(4.0, odd, 0.0);
        LobattoRow(0.0, 0.0, odd);
        LaguerreRow(4.0, odd);
        HermiteRow(4.0, odd);
        HermiteRow(5.0, odd);
    }
    GaussMasterRow(4.0, -1.0, 0.0, 1.0);
    GaussMasterRow(4.0, 0.0, -2.5, 0.0);
    GaussMasterRow(4.0, 0.0, -2.5, 1.0);  // beta unused in the Laguerre mode
    // Exponents next to -1.
    const double least = -1.0 + 0x1p-53;
    JacobiRow(10.0, least, least);
    RadauRow(10.0, least, least);
    RadauRow(1.0, least, least);
    RadauRow(2.0, least, least);
    LobattoRow(10.0, least, least);
    LaguerreRow(10.0, least);
    GaussMasterRow(10.0, least, least, 0.0);
    const double near = -1.0 + 0x1p-52;
    GaussMasterRow(60.0, near, 0.3, 0.0);
    GaussMasterRow(60.0, 0.3, near, 0.0);
    GaussMasterRow(25.0, near, 0.0, 1.0);
    GaussMasterRow(40.0, near, near, 0.0);
    HermiteRow(30.0, near);
    // A node within rounding of 0: the refinement reaches the point +0.
    GaussMasterRow(1.0, -0x1.ffffffffffff3p-1, 0x1.a1eb5b041d999p+4, 0.0);
    JacobiRow(1.0, -0x1.ffffffffffff3p-1, 0x1.a1eb5b041d999p+4);
    JacobiRow(3.0, -0x1.ffffffffffff3p-1, 0x1.a1eb5b041d999p+4);
    // Skewed small rules, and the symmetric rules of a Jacobi weight.
    GaussMasterRow(8.0, 3.0, -0.5, 0.0);
    GaussMasterRow(6.0, 200.0, 0.5, 0.0);
    GaussMasterRow(7.0, -0.9, 0.0, 0.0);
    GaussMasterRow(51.0, 0.0, 0.0, 0.0);
    GaussMasterRow(21.0, 1.0, 1.0, 0.0);

    // The by-value functions and the symmetric rule.
    const std::size_t vcounts[] = {0, 1, 2, 3, 4, 5, 8, 13, 32, 61};
    for (std::size_t n : vcounts) {
        for (int e = 0; e < 6; ++e) {
            ValueRow(kVJacobi, n, kJacobiPairs[e][0], kJacobiPairs[e][1]);
            ValueRow(kVRadau, n, kJacobiPairs[e][0], kJacobiPairs[e][1]);
            ValueRow(kVLobatto, n, kJacobiPairs[e][0], kJacobiPairs[e][1]);
            ValueRow(kVLaguerre, n, kLaguerreExponents[e], 0.0);
            ValueRow(kVHermite, n, kHermiteExponents[e], 0.0);
        }
        for (double a : {0.0, -0.5, 0.5, -0.9990234375, 2.0, 30.0}) ValueRow(kVSymmetric, n, a, 0.0);
    }
    ValueRow(kVSymmetric, 201, 0.0, 0.0);
    ValueRow(kVSymmetric, 300, 1e4, 0.0);
    ValueRow(kVLaguerre, 300, 0.0, 0.0);
    ValueRow(kVHermite, 401, 0.0, 0.0);
    ValueRow(kVLaguerre, 11, -0.9, 0.0);
    ValueRow(kVLaguerre, 20, 1e30, 0.0);   // unresolved
    ValueRow(kVJacobi, 10, 1e30, 1e30);    // unresolved
    ValueRow(kVLobatto, 20, 1e6, 1e6);
    ValueRow(kVRadau, 20, 1e5, 0.5);
    ValueRow(kVHermite, 21, 1e25, 0.0);
    ValueRow(kVSymmetric, 11, 1e30, 0.0);
    // Refusals: a status and nothing written.
    for (double bad : {-1.0, -2.5, -inf, inf, kNaN}) {
        ValueRow(kVJacobi, 3, bad, 0.0);
        ValueRow(kVJacobi, 3, 0.0, bad);
        ValueRow(kVRadau, 3, bad, 0.5);
        ValueRow(kVRadau, 0, 0.5, bad);
        ValueRow(kVLobatto, 3, 0.5, bad);
        ValueRow(kVLobatto, 0, bad, 0.5);
        ValueRow(kVLaguerre, 3, bad, 0.0);
        ValueRow(kVHermite, 3, bad, 0.0);
        ValueRow(kVSymmetric, 3, bad, 0.0);
    }
    ValueRow(kVHermite, 4, least, 0.0);  // (alpha - 1)/2 rounds to -1
    ValueRow(kVHermite, 0, least, 0.0);
    for (std::size_t many : {std::size_t{100000001}, std::size_t{4294967295u}}) {
        ValueRow(kVJacobi, many, 0.0, 0.0);
        ValueRow(kVRadau, many, 0.0, 0.0);
        ValueRow(kVLobatto, many, 0.0, 0.0);
        ValueRow(kVLaguerre, many, 0.0, 0.0);
        ValueRow(kVHermite, many, 0.0, 0.0);
        ValueRow(kVSymmetric, many, 0.0, 0.0);
    }

    // Grids: products and sparse grids over the laws.
    const Law beta{1, 2.0, 3.5, 0.0, 1.0}, sbeta{1, 2.5, 2.5, -1.0, 2.0}, gamma{2, 1.5, 0.0, 0.5, 3.0},
        norm{3, 0.0, 0.0, 1.0, 2.0}, uniform{4, 0.0, 0.0, -2.0, 4.0}, expon{5, 0.0, 0.0, 0.0, 0.5},
        chi2{6, 3.0, 0.0, 0.0, 1.0};
    GridRow(1, {5}, {norm});
    GridRow(1, {4, 3}, {beta, gamma});
    GridRow(1, {3, 4, 2}, {uniform, expon, chi2});
    GridRow(1, {6, 5}, {sbeta, norm});
    GridRow(2, {1}, {norm});
    GridRow(2, {4}, {expon});
    GridRow(2, {3, 3}, {norm, norm});
    GridRow(2, {4, 4}, {uniform, sbeta});
    GridRow(2, {3, 5}, {norm, gamma});
    GridRow(2, {3, 3, 3}, {norm, uniform, sbeta});
    GridRow(2, {4, 2, 3}, {beta, chi2, norm});
    GridRow(2, {5, 5, 5, 5}, {norm, norm, norm, norm});
    GridRow(1, {3}, {Law{2, 0.0, 0.0, 0.0, 1.0}});  // gamma shape 0: refused
    GridRow(2, {3, 3}, {norm, Law{3, 0.0, 0.0, 0.0, -1.0}});  // scale below 0: refused
    // Distinct nodes T that meet in X: merged and ordered on the values X.
    GridRow(2, {9, 9}, {Law{1, 1e-15, 1e-15, 0.0, 1.0}, Law{1, 100.0, 7.25, 0.0, 1.0}});
    GridRow(1, {2, 1}, {Law{1, 1.0, 1e300, 2.0, 1.0}, expon});
    // X beyond the doubles: a bounded law's end, and an unbounded law's nodes.
    GridRow(1, {3}, {Law{4, 0.0, 0.0, 1e308, 1e308}});
    GridRow(1, {5}, {Law{3, 0.0, 0.0, 0.0, 1e308}});
    MvNormRow(1, {3, 3}, {1.0, -2.0}, {4.0, 1.2, 1.2, 2.0});
    MvNormRow(2, {4, 4, 4}, {0.5, 0.0, -1.0}, {2.0, 0.3, -0.4, 0.3, 1.0, 0.25, -0.4, 0.25, 3.0});
    MvNormRow(1, {2, 2}, {0.0, 0.0}, {1.0, 2.0, 2.0, 1.0});  // not positive definite
    // Expectations, converged and not.
    ExpectRow({norm}, 12, 1e-8, 0.0);
    ExpectRow({uniform}, 30, 1e-11, 0.0);
    ExpectRow({sbeta, beta}, 12, 1e-8, 1e-12);
    ExpectRow({norm, expon, sbeta}, 3, 1e-14, 0.0);  // not converged by level 3
    std::fprintf(stderr, "%d rows\n", rows);
    return 0;
}
