// The discretized Stieltjes procedure in double-double.
//
// On the discrete measure sum_i lambda_i delta(y_i) of a level
// (Discretization.h), with v_i = sqrt(lambda_i) normalised so that
// sum v_i^2 = 1, the orthonormal vectors q_k(i) = p_k(y_i) v_i satisfy
//     alpha_k = sum_i y_i q_k(i)^2,
//     r(i) = (y_i - alpha_k) q_k(i) - sqrt(beta_k) q_{k-1}(i),
//     beta_{k+1} = sum_i r(i)^2,   q_{k+1} = r / sqrt(beta_{k+1}),
// every operation in double-double. Carrying sqrt(lambda) p_k instead of p_k
// keeps every value within range where the weights of the far tails fall
// below the double range while p_k grows above it. The procedure is
// Gautschi's (OPQ's stieltjes) in orthonormal form; on a discretization
// far finer than the degree, as here, its rounding stays near the
// double-double unit.
//
// Levels: each doubles every panel count. A level is accepted when its
// coefficients agree with the previous level's to a quarter of 2^-53
// relative (the measure's agreement: more for a density in double) (alpha_k against |alpha_k| + sqrt(beta_k) + sqrt(beta_{k+1}),
// its natural scale, so that alpha_k = 0 of a symmetric law is compared
// absolutely), and the probes at the cuts of fast-decaying ends show
// every q_k below 2^-55 there, that is the integrands' mass beyond the
// cut below 2^-110 of their total; a probe above moves its cut out and
// the level is computed again.
#include "LAWS/stieltjes/Stieltjes.h"

#include <cmath>
#include <cstdint>

#include "LAWS/stieltjes/Discretization.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace laws {

namespace {

constexpr int kMaxLevel = 14;
constexpr int kMaxExtensions = 24;
constexpr double kProbeBound = 0x1p-110;   // q_k(probe)^2

struct Workspace {
    DD* previous_alpha;
    DD* previous_beta;
    DD* y;
    DD* q;               // q_k
    DD* r;               // q_{k-1}, then r
    std::int32_t* sh;    // q_true = q 2^-sh
};

// The value of a stored q: q 2^-shift, 0 where that is below 2^-600 of the
// largest stored value (whose square could not reach the sums' last bit).
inline DD Unshifted(DD q, std::int32_t shift) {
    if (shift == 0) return q;
    if (shift > 700) return D(0.0);
    return special::Scale(q, std::ldexp(1.0, -shift));
}

// Runs the procedure on count points followed by probes probe points.
// Writes the coefficients and the largest q_k^2 of each probe. A point of
// shift > 0 has its pair (q_k, q_{k-1}) scaled by 2^shift; once p_k has
// grown its stored value past 2^100 the pair is brought back by up to
// 2^-300 (exact: powers of two), so that the stored values stay in range
// and the point joins the sums as its true value grows.
bool Run(int n, std::size_t count, int probes, const Workspace& w, DD* alpha, DD* beta, DD* beta_n,
         double* probe_max) {
    DD* y = w.y;
    DD* q = w.q;
    DD* r = w.r;
    std::int32_t* sh = w.sh;
    const std::size_t all = count + static_cast<std::size_t>(probes);
    DD mass = D(0.0);
    for (std::size_t i = 0; i < count; ++i) mass = mass + special::Square(Unshifted(q[i], sh[i]));
    if (!(mass.hi > 0.0) || !std::isfinite(mass.hi)) return false;
    DD scale = 1.0 / special::Sqrt(mass);  // 1/sqrt(beta_k) for the next q_k
    DD root_beta = D(0.0);                 // sqrt(beta_k)
    for (std::size_t i = 0; i < all; ++i) r[i] = D(0.0);
    for (int p = 0; p < probes; ++p) probe_max[p] = 0.0;
    beta[0] = D(1.0);
    for (int k = 0; k < n; ++k) {
        // q_k = r / sqrt(beta_k) (at k = 0 the square-root weights), and alpha_k.
        DD a = D(0.0);
        for (std::size_t i = 0; i < count; ++i) {
            const DD qi = q[i] * scale;
            q[i] = qi;
            const DD c = Unshifted(qi, sh[i]);
            a = a + (y[i] * c) * c;
        }
        for (std::size_t i = count; i < all; ++i) {
            q[i] = q[i] * scale;
            const double c = Unshifted(q[i], sh[i]).hi;
            if (c * c > probe_max[i - count]) probe_max[i - count] = c * c;
        }
        alpha[k] = a;
        // r = (y - alpha_k) q_k - sqrt(beta_k) q_{k-1}, into q_{k-1}'s place.
        DD b = D(0.0);
        for (std::size_t i = 0; i < all; ++i) {
            DD ri = (y[i] - a) * q[i] - root_beta * r[i];
            if (sh[i] > 0 && std::fabs(ri.hi) > 0x1p100) {
                const std::int32_t d = sh[i] < 300 ? sh[i] : 300;
                const double f = std::ldexp(1.0, -d);
                ri = special::Scale(ri, f);
                q[i] = special::Scale(q[i], f);
                sh[i] -= d;
            }
            r[i] = ri;
            if (i < count) b = b + special::Square(Unshifted(ri, sh[i]));
        }
        if (!(b.hi > 0.0) || !std::isfinite(b.hi)) return false;
        if (k + 1 == n) {
            *beta_n = b;  // the scale of alpha_{n-1} in the agreement test
            break;
        }
        beta[k + 1] = b;
        root_beta = special::Sqrt(b);
        scale = 1.0 / root_beta;
        DD* t = q;
        q = r;
        r = t;
    }
    return true;
}

double Agreement(int n, const DD* alpha, const DD* beta, DD beta_n, const DD* pa, const DD* pb) {
    double worst = 0.0;
    for (int k = 0; k < n; ++k) {
        double scale = std::fabs(alpha[k].hi) + std::sqrt((k + 1 < n ? beta[k + 1] : beta_n).hi);
        if (k > 0) scale += std::sqrt(beta[k].hi);
        if (scale > 0.0) {
            const double da = std::fabs(special::ToDouble(alpha[k] - pa[k])) / scale;
            if (!(da <= worst)) worst = da;
        }
        if (k > 0) {
            const double db = std::fabs(special::ToDouble(beta[k] - pb[k])) / beta[k].hi;
            if (!(db <= worst)) worst = db;
        }
    }
    return worst * 0x1p53;
}

}  // namespace

// Per point: y, q, r and the shift.
constexpr std::size_t kPointBytes = 3 * sizeof(DD) + sizeof(std::int32_t);

std::size_t BudgetPoints(std::size_t work_bytes, int n) {
    const std::size_t fixed = 2 * static_cast<std::size_t>(n) * sizeof(DD);
    if (work_bytes <= fixed) return 0;
    return (work_bytes - fixed) / kPointBytes;
}

std::size_t WorkBytes(std::size_t points, int n) {
    return 2 * static_cast<std::size_t>(n) * sizeof(DD) + points * kPointBytes;
}

CoefficientStatus StieltjesCoefficients(const Measure& m, int n, void* work, std::size_t work_bytes, DD* alpha,
                                        DD* beta, CoefficientReport* report) {
    report->levels = 0;
    report->points = 0;
    report->agreement = special::kInf;
    Layout layout;
    if (!MakeLayout(m, n, &layout)) return CoefficientStatus::kDensity;
    const std::size_t budget = BudgetPoints(work_bytes, n);
    DD* base = static_cast<DD*>(work);
    Workspace w;
    w.previous_alpha = base;
    w.previous_beta = base + n;
    w.y = base + 2 * n;
    w.q = w.y + budget;
    w.r = w.q + budget;
    w.sh = reinterpret_cast<std::int32_t*>(w.r + budget);
    const int probes = ProbeCount(m);
    bool have_previous = false;
    int extensions = 0;
    for (int level = 0; level <= kMaxLevel;) {
        const std::size_t count = PointCount(m, layout, level);
        if (count + static_cast<std::size_t>(probes) > budget) break;
        if (!FillLevel(m, layout, level, w.y, w.q, w.sh)) return CoefficientStatus::kDensity;
        double probe_max[2] = {0.0, 0.0};
        DD beta_n;
        if (!Run(n, count, probes, w, alpha, beta, &beta_n, probe_max)) return CoefficientStatus::kDensity;
        ++report->levels;
        report->points = count;
        double agreement = special::kInf;
        if (have_previous) {
            agreement = Agreement(n, alpha, beta, beta_n, w.previous_alpha, w.previous_beta);
            report->agreement = agreement;
        }
        // The probes decide whether the cuts hold, at every level: a cut
        // inside the integrands' mass acts as a hard edge that no level
        // resolves, so waiting for agreement first could wait for ever.
        bool moved = false;
        int p = 0;
        const bool ends[2] = {m.lower.kind == End::kFast, m.upper.kind == End::kFast};
        for (int e = 0; e < 2; ++e) {
            if (!ends[e]) continue;
            if (probe_max[p] > kProbeBound && extensions < kMaxExtensions) {
                Extend(m, e == 1, &layout);
                moved = true;
            }
            ++p;
        }
        if (moved) {
            ++extensions;
            have_previous = false;
            report->agreement = special::kInf;
            continue;
        }
        if (agreement <= m.agreement) return CoefficientStatus::kOk;
        for (int k = 0; k < n; ++k) {
            w.previous_alpha[k] = alpha[k];
            w.previous_beta[k] = beta[k];
        }
        have_previous = true;
        ++level;
    }
    return CoefficientStatus::kNotConverged;
}

}  // namespace laws
}  // namespace veltrane
