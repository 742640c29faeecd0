// The coefficients' one path: checks in the interface's order (the law,
// its parameters, the count, the storage), then the closed form or the
// discretized procedure on the standard law, then x = loc + scale y:
// alpha_k -> loc + scale alpha_k, beta_k -> scale^2 beta_k (k >= 1), in
// double-double. A coefficient beyond the double range (infinite, or a
// beta_k of 0) is VELTRANE_EOVERFLOW.
#include "LAWS/LawCoefficients.h"

#include <cmath>
#include <cstdint>

#include "LAWS/LawTable.h"
#include "LAWS/closedform/ClosedForms.h"
#include "LAWS/densities/Densities.h"
#include "LAWS/stieltjes/Stieltjes.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace laws {

namespace {

// The default budget of points for n: enough for every built-in law up to
// n = 1000 (docs/laws.md has the points each law used).
std::size_t DefaultPoints(std::size_t n) { return 32768 + 512 * n; }

// The agreement that ends the doubling for a density in double: its own
// rounding, and the rounding of the double-double point to the double it
// is called with, leave successive levels a few units of 2^-53 apart.
constexpr double kDoubleDensityAgreement = 8.0;

void ClearReport(veltrane_law_report* r) {
    r->parameter = -1;
    r->value = 0.0;
    r->levels = 0;
    r->points = 0;
    r->agreement = 0.0;
    r->max_count = VELTRANE_MAX_COUNT;
}

int Discretized(const Measure& m, std::size_t n, void* work, std::size_t work_size, DD* alpha, DD* beta,
                veltrane_law_report* report) {
    const std::size_t used = CoefficientBytes(n);
    CoefficientReport cr;
    const CoefficientStatus s =
        StieltjesCoefficients(m, static_cast<int>(n), static_cast<char*>(work) + used, work_size - used, alpha, beta, &cr);
    report->levels = cr.levels;
    report->points = cr.points;
    report->agreement = cr.agreement;
    if (s == CoefficientStatus::kDensity) return VELTRANE_EDENSITY;
    if (s == CoefficientStatus::kNotConverged) return VELTRANE_EDISCRETIZATION;
    return VELTRANE_OK;
}

// VELTRANE_EOVERFLOW where a coefficient left the double range: not
// finite, or a beta_k that underflowed to 0 (a scale near the bottom of
// the range).
int Finish(std::size_t n, DD* alpha, DD* beta, int status) {
    if (status != VELTRANE_OK) return status;
    for (std::size_t k = 0; k < n; ++k) {
        if (!std::isfinite(alpha[k].hi) || !std::isfinite(beta[k].hi) || !(beta[k].hi > 0.0)) return VELTRANE_EOVERFLOW;
    }
    return status;
}

int CheckCount(std::size_t n, std::size_t max_count, bool outputs, void* work, std::size_t work_size, veltrane_law_report* report) {
    if (n > VELTRANE_MAX_COUNT) {
        report->parameter = -2;
        report->value = static_cast<double>(n);
        return VELTRANE_ETOOMANY;
    }
    if (n > max_count) {
        report->parameter = -2;
        report->value = static_cast<double>(n);
        return VELTRANE_ENOMOMENT;
    }
    if (n == 0) return VELTRANE_OK;
    if (!outputs || work == nullptr) return VELTRANE_ENULL;
    if (work_size < CoefficientBytes(n) || reinterpret_cast<std::uintptr_t>(work) % alignof(double) != 0) {
        return VELTRANE_ESTORAGE;
    }
    return -1;
}

// A caller's density in double or double-double.
bool UserLogDensity(const Point& p, const void* context, DD* log_f) {
    const UserDensity& u = *static_cast<const UserDensity*>(context);
    DD f;
    if (u.pdf_dd != nullptr) {
        u.pdf_dd(p.y.hi, p.y.lo, &f.hi, &f.lo, u.context);
        f = special::FastTwoSum(f.hi, f.lo);
    } else {
        f = D(u.pdf(p.y.hi, u.context));
    }
    if (!(f.hi >= 0.0) || !std::isfinite(f.hi)) return false;
    *log_f = f.hi == 0.0 ? D(-special::kInf) : special::log_dd(f);
    return true;
}

}  // namespace

std::size_t CoefficientBytes(std::size_t n) { return 2 * n * sizeof(DD); }

std::size_t DefaultWorkBytes(std::size_t n) {
    return CoefficientBytes(n) + WorkBytes(DefaultPoints(n), static_cast<int>(n));
}

int LawCoefficientsDD(int law, std::size_t n, const double* parameters, bool general, bool outputs, void* work,
                      std::size_t work_size, DD** alpha, DD** beta, veltrane_law_report* report) {
    ClearReport(report);
    *alpha = nullptr;
    *beta = nullptr;
    const veltrane_law_info* info = LawInfo(law);
    if (info == nullptr) return VELTRANE_EBADLAW;
    if (parameters == nullptr) return VELTRANE_ENULL;
    const int bad = RefusedParameter(law, parameters);
    if (bad >= 0) {
        report->parameter = bad;
        report->value = parameters[bad];
        return VELTRANE_EBADLAW;
    }
    report->max_count = MaxCount(law, parameters);
    const int count_status = CheckCount(n, report->max_count, outputs, work, work_size, report);
    if (count_status >= 0) return count_status;
    DD* a = static_cast<DD*>(work);
    DD* b = a + n;
    *alpha = a;
    *beta = b;
    int status = VELTRANE_OK;
    if (HasClosedForm(law) && !general) {
        ClosedFormCoefficients(law, parameters, static_cast<int>(n), a, b);
    } else {
        Shape shape;
        Measure m;
        StandardMeasure(law, parameters, &shape, &m);
        status = Discretized(m, n, work, work_size, a, b, report);
        if (status == VELTRANE_EDENSITY) return status;
    }
    const std::size_t c = info->parameter_count;
    const double loc = parameters[c - 2];
    const double scale = parameters[c - 1];
    const DD scale2 = special::TwoSquare(scale);
    for (std::size_t k = 0; k < n; ++k) {
        a[k] = a[k] * scale + loc;
        if (k > 0) b[k] = b[k] * scale2;
    }
    return Finish(n, a, b, status);
}

int DensityCoefficientsDD(const UserDensity& f, double lo, double hi, double center, double width, std::size_t n,
                          bool outputs, void* work, std::size_t work_size, DD** alpha, DD** beta, veltrane_law_report* report) {
    ClearReport(report);
    *alpha = nullptr;
    *beta = nullptr;
    if (f.pdf == nullptr && f.pdf_dd == nullptr) return VELTRANE_ENULL;
    if (!(lo < hi) || lo == special::kInf || hi == -special::kInf) return VELTRANE_EBADLAW;
    const bool finite_lo = std::isfinite(lo), finite_hi = std::isfinite(hi);
    if (!(center >= lo && center <= hi) || !std::isfinite(center)) {
        center = finite_lo ? (finite_hi ? 0.5 * lo + 0.5 * hi : lo + 1.0) : (finite_hi ? hi - 1.0 : 0.0);
    }
    if (!(width > 0.0) || !std::isfinite(width)) width = finite_lo && finite_hi ? 0.25 * (hi - lo) : 1.0;
    const int count_status = CheckCount(n, VELTRANE_MAX_COUNT, outputs, work, work_size, report);
    if (count_status >= 0) return count_status;
    DD* a = static_cast<DD*>(work);
    DD* b = a + n;
    *alpha = a;
    *beta = b;
    Measure m;
    m.lo = lo;
    m.hi = hi;
    m.lower = finite_lo ? EndSpec{End::kEdge, D(0.0), false} : EndSpec{End::kFast, D(0.0), false};
    m.upper = finite_hi ? EndSpec{End::kEdge, D(0.0), false} : EndSpec{End::kFast, D(0.0), false};
    m.center = center;
    m.width = width;
    m.has_kink = false;
    m.kink = 0.0;
    m.log_density = UserLogDensity;
    m.context = &f;
    m.agreement = f.pdf_dd != nullptr ? 0.25 : kDoubleDensityAgreement;
    const int status = Discretized(m, n, work, work_size, a, b, report);
    if (status == VELTRANE_EDENSITY) return status;
    return Finish(n, a, b, status);
}

}  // namespace laws
}  // namespace veltrane
