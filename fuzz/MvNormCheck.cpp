/*
 * Runs veltrane_xgrid_mvnorm once on a copy of a built grid and aborts through FailDescribed at
 * the first broken rule. After the call it looks at the slack around both outputs, then at the
 * status, and then either proves the outputs unchanged or checks the numbers. The numeric part
 * first tests the factor against cov and then uses that same factor to recompute the rows from the
 * original nodes.
 */
#include "MvNormCheck.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "GridStorage.h"
#include "Report.h"

namespace veltrane_fuzz {
namespace {

// The references are formed in long double, past the rounding under test.
using Wide = long double;
Wide W(double v) { return static_cast<Wide>(v); }

// |got - want| within gamma times the sum of the magnitudes of the terms;
// where that sum overflows double the call's own sums may not have, and
// nothing is claimed.
bool WithinRounding(Wide got, Wide want, Wide magnitude, double gamma) {
    if (!std::isfinite(static_cast<double>(magnitude))) return true;
    // The relative allowance shrinks with the terms, so DBL_MIN adds an absolute floor: at
    // magnitude 0 a difference of 2^-1022 still passes. A NaN in got with a finite magnitude fails
    // the comparison.
    return std::fabs(got - want) <= W(gamma) * magnitude + W(DBL_MIN);
}

}  // namespace

void CheckMvNorm(const GridRequest& r, const GridBuilt& b) {
    GridStorage& s = Storage();
    const std::string what = Describe(r);
    const std::size_t held = HeldDimensions(r);
    const std::size_t d = r.d;
    // Without a usable grid the call still runs with no rows, so the factor is checked alone.
    const std::size_t count = b.built && b.status == VELTRANE_OK ? b.count : 0;
    const auto* mean = static_cast<const double*>(s.mean.Hold(r.mean, held * sizeof(double)));
    const auto* cov = static_cast<const double*>(s.cov.Hold(r.cov, held * held * sizeof(double)));
    double* chol = s.chol.Place(held * held, r.flush_high);
    double* rows = s.rows.Place(count * held, !r.flush_high);
    // The call turns z into mean + C z in place, so it works on a copy; b.nodes stays the
    // reference for both a refusal and a success.
    if (count > 0) std::memcpy(rows, b.nodes, count * held * sizeof(double));
    const bool null_chol = r.shortfall == Shortfall::kNullOutput && r.null_output % 2 == 0;
    // With count 0 the rows are never passed as null, so no VELTRANE_ENULL is expected for them.
    const bool null_rows = r.shortfall == Shortfall::kNullOutput && r.null_output % 2 == 1 && count > 0;
    const int status = veltrane_xgrid_mvnorm(d, mean, cov, null_chol ? nullptr : chol, count,
                                             null_rows ? nullptr : rows);

    if (!s.chol.SlackIntact() || !s.rows.SlackIntact())
        FailDescribed(what, "veltrane_xgrid_mvnorm (status %d) wrote past chol or the %zu rows", status, count);
    bool mean_finite = true, cov_sound = true;
    for (std::size_t j = 0; j < held; ++j) {
        mean_finite = mean_finite && std::isfinite(r.mean[j]);
        for (std::size_t k = 0; k < held; ++k)
            cov_sound = cov_sound && std::isfinite(r.cov[j * held + k]) && r.cov[j * held + k] == r.cov[k * held + j];
    }
    int want = VELTRANE_OK;
    // The dimension outranks a null output: with both wrong, only VELTRANE_EBADDIMENSION fits.
    if (d == 0 || d > VELTRANE_XGRID_MAX_DIMENSION) want = VELTRANE_EBADDIMENSION;
    else if (null_chol || null_rows) want = VELTRANE_ENULL;
    // If mean and cov are both bad, either status is accepted. For sound arguments positive
    // definiteness is left to the library, so OK and VELTRANE_ENOTPOSDEF both fit.
    const bool fits = want != VELTRANE_OK ? status == want
                      : !mean_finite && !cov_sound ? status == VELTRANE_EBADLAW || status == VELTRANE_ENOTSYMMETRIC
                      : !mean_finite ? status == VELTRANE_EBADLAW
                      : !cov_sound   ? status == VELTRANE_ENOTSYMMETRIC
                                     : status == VELTRANE_OK || status == VELTRANE_ENOTPOSDEF;
    if (!fits) FailDescribed(what, "veltrane_xgrid_mvnorm: status %d (mean finite %d, cov sound %d)", status,
                             mean_finite, cov_sound);
    if (status != VELTRANE_OK) {
        if (!Untouched(s.chol, chol, held * held))
            FailDescribed(what, "veltrane_xgrid_mvnorm wrote chol on a refusal (status %d)", status);
        if (count > 0 && std::memcmp(rows, b.nodes, count * held * sizeof(double)) != 0)
            FailDescribed(what, "veltrane_xgrid_mvnorm changed the rows on a refusal (status %d)", status);
        return;
    }
    // The allowance grows with the length of the sums: d = 3 gives 16 * 2^-52 = 2^-48, about
    // 3.6e-15.
    const double gamma = 4.0 * static_cast<double>(d + 1) * DBL_EPSILON;
    for (std::size_t j = 0; j < d; ++j) {
        // Written as a negated test so that a NaN on the diagonal fails too.
        if (!(chol[j * d + j] > 0.0)) FailDescribed(what, "chol[%zu][%zu] = %a", j, j, chol[j * d + j]);
        for (std::size_t k = j + 1; k < d; ++k)
            if (chol[j * d + k] != 0.0)
                FailDescribed(what, "chol[%zu][%zu] = %a above the diagonal", j, k, chol[j * d + k]);
        // The lower half is enough because cov has passed the exact symmetry test. The inner sum
        // stops at k since row k of chol is already known to be 0 beyond its diagonal.
        for (std::size_t k = 0; k <= j; ++k) {
            Wide p = 0.0L, a = 0.0L;
            for (std::size_t m = 0; m <= k; ++m) {
                const Wide t = W(chol[j * d + m]) * W(chol[k * d + m]);
                p += t;
                a += std::fabs(t);
            }
            if (!WithinRounding(p, W(cov[j * d + k]), a, gamma))
                FailDescribed(what, "(C C^T)[%zu][%zu] = %La, cov %a", j, k, p, cov[j * d + k]);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double* z = b.nodes + i * d;
        for (std::size_t j = 0; j < d; ++j) {
            // The mean counts as a term, which matters under cancellation: mean 1 and a single
            // term -1 give v = 0 but a = 2, so the allowance stays 2 gamma.
            Wide v = W(mean[j]), a = std::fabs(W(mean[j]));
            for (std::size_t k = 0; k <= j; ++k) {
                const Wide t = W(chol[j * d + k]) * W(z[k]);
                v += t;
                a += std::fabs(t);
            }
            if (!WithinRounding(W(rows[i * d + j]), v, a, gamma))
                FailDescribed(what, "row %zu, x[%zu] = %a, mean + C z = %La", i, j, rows[i * d + j], v);
        }
    }
}

}  // namespace veltrane_fuzz
