// The laws' C interface (veltrane_laws.h): the table, the checks, and the
// coefficients and rules of built-in laws and of a caller's density, all
// through LAWS/LawCoefficients.h.
#include <cmath>
#include <limits>
#include <cstring>

#include "LAWS/LawCoefficients.h"
#include "LAWS/LawTable.h"
#include "LAWS/RuleFromCoefficients.h"
#include "veltrane_laws.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();


using veltrane::laws::DD;

// The doubles nearest the coefficients, and their second words.
void WriteCoefficients(std::size_t n, const DD* a, const DD* b, double* alpha, double* beta, double* alpha_lo,
                       double* beta_lo) {
    // The two second-word arrays are optional, each on its own; alpha and beta are written without
    // a test, so the entry points pass on whether both are non-null before anything is computed.
    for (std::size_t k = 0; k < n; ++k) {
        alpha[k] = a[k].hi;
        beta[k] = b[k].hi;
        if (alpha_lo != nullptr) alpha_lo[k] = a[k].lo;
        if (beta_lo != nullptr) beta_lo[k] = b[k].lo;
    }
}

void Fill(std::size_t n, double* x, double* w, double v) {
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = v;
        w[i] = v;
    }
}

// The rule of computed coefficients, or NaN and the status. The solver's
// scratch is the workspace past the coefficients (the discretization's
// storage, free again once they are computed).
int Rule(int status, std::size_t n, const DD* a, const DD* b, double* x, double* w, void* work,
         std::size_t work_size) {
    // Only these three failures overwrite x and w with NaN; with any other failed status they are
    // left as they are, and the status alone tells the caller.
    if (status != VELTRANE_OK) {
        if (status == VELTRANE_EDISCRETIZATION || status == VELTRANE_EOVERFLOW || status == VELTRANE_EDENSITY) {
            Fill(n, x, w, kNaN);
        }
        return status;
    }
    // Returns before the storage test, so an empty rule asks for no solver scratch.
    if (n == 0) return VELTRANE_OK;
    // The coefficients a and b still occupy the first used bytes and are read by the solver, so
    // its scratch must start after them. The subtraction is unsigned and relies on an OK status
    // meaning that the coefficients fitted in work_size.
    const std::size_t used = veltrane::laws::CoefficientBytes(n);
    if (work_size - used < veltrane::laws::RuleWorkBytes(n)) return VELTRANE_ESTORAGE;
    status = veltrane::laws::RuleFromCoefficients(n, a, b, x, w, static_cast<char*>(work) + used, work_size - used);
    // NaN is filled in for an unresolved rule only; other statuses of the solver go back without
    // touching x and w here.
    if (status == VELTRANE_EUNRESOLVED) Fill(n, x, w, kNaN);
    return status;
}

// A rule whose nodes leave the law's support (rounding at coefficients
// near the bottom of the double range: a chi2 of df 2^-1022 gave a node of
// -2^-1036 on [0, inf)) is not resolved: NaN and VELTRANE_EUNRESOLVED.
int InSupport(int status, std::size_t n, double lower, double upper, double* x, double* w) {
    // A failed status goes straight through before x is read. veltrane_density_rule relies on
    // this, since it calls here whatever its status, even when x is null.
    if (status != VELTRANE_OK) return status;
    for (std::size_t i = 0; i < n; ++i) {
        // Written as a negation so that a NaN node, which fails both comparisons, is refused too.
        // Both ends belong to the support, and an infinite end admits every finite node on its
        // side. One node outside discards the whole rule.
        if (!(x[i] >= lower && x[i] <= upper)) {
            Fill(n, x, w, kNaN);
            return VELTRANE_EUNRESOLVED;
        }
    }
    return status;
}

}  // namespace

extern "C" const veltrane_law_info* veltrane_law_table(int law) { return veltrane::laws::LawInfo(law); }

extern "C" int veltrane_law_find(const char* name, int* law) {
    if (name == nullptr || law == nullptr) return VELTRANE_ENULL;
    // The search starts at 1, so law 0 cannot be found by name. Each index from 1 up needs a row
    // in the table, as the result of LawInfo is used without a null test. The match is exact, case
    // included, and *law stays unchanged when there is none.
    for (int k = 1; k < VELTRANE_LAW_COUNT; ++k) {
        if (std::strcmp(name, veltrane::laws::LawInfo(k)->name) == 0) {
            *law = k;
            return VELTRANE_OK;
        }
    }
    return VELTRANE_EBADLAW;
}

extern "C" int veltrane_law_check(int law, const double* parameters, veltrane_law_report* report) {
    // The report is built in a local so that the checks need not care whether the caller wants
    // one; when report is given, all these fields are written, on failure too.
    veltrane_law_report r;
    r.parameter = -1;
    r.value = 0.0;
    r.levels = 0;
    r.points = 0;
    r.agreement = 0.0;
    // The general limit stands unless the parameters pass, when the law's own count replaces it.
    r.max_count = VELTRANE_MAX_COUNT;
    int status = VELTRANE_OK;
    // The law is settled before its parameters, since RefusedParameter and MaxCount are asked
    // about a law that exists.
    if (veltrane::laws::LawInfo(law) == nullptr) {
        status = VELTRANE_EBADLAW;
    } else if (parameters == nullptr) {
        status = VELTRANE_ENULL;
    } else {
        // A negative result means that no parameter is refused. An unknown law and a refused
        // parameter share the status VELTRANE_EBADLAW; the report tells them apart, with parameter
        // -1 for the first and the index and value for the second.
        const int bad = veltrane::laws::RefusedParameter(law, parameters);
        if (bad >= 0) {
            r.parameter = bad;
            r.value = parameters[bad];
            status = VELTRANE_EBADLAW;
        } else {
            r.max_count = veltrane::laws::MaxCount(law, parameters);
        }
    }
    if (report != nullptr) *report = r;
    return status;
}

extern "C" int veltrane_law_support(int law, const double* parameters, double* lower, double* upper) {
    if (lower == nullptr || upper == nullptr) return VELTRANE_ENULL;
    // The check comes first so that the table row and the parameters read below are known to be
    // usable; *lower and *upper are not written when it fails.
    const int status = veltrane_law_check(law, parameters, nullptr);
    if (status != VELTRANE_OK) return status;
    double lo, hi;
    veltrane::laws::StandardSupport(law, parameters, &lo, &hi);
    const std::size_t c = veltrane::laws::LawInfo(law)->parameter_count;
    // The last two parameters are the location and the scale, whatever the law, so every row must
    // count at least these two. A finite standard end is mapped to loc + scale * end: [0, 1] with
    // loc 2 and scale 3 becomes [2, 5]. An infinite end is passed on unchanged.
    const double loc = parameters[c - 2], scale = parameters[c - 1];
    *lower = std::isfinite(lo) ? loc + scale * lo : lo;
    *upper = std::isfinite(hi) ? loc + scale * hi : hi;
    return VELTRANE_OK;
}

extern "C" int veltrane_law_max_count(int law, const double* parameters, size_t* max_count) {
    if (max_count == nullptr) return VELTRANE_ENULL;
    veltrane_law_report r;
    const int status = veltrane_law_check(law, parameters, &r);
    // Written only on success, so a caller must look at the status before using the count.
    if (status == VELTRANE_OK) *max_count = r.max_count;
    return status;
}

extern "C" size_t veltrane_law_workspace_size(size_t n) { return veltrane::laws::DefaultWorkBytes(n); }

extern "C" int veltrane_law_coefficients(int law, size_t n, const double* parameters, double* alpha, double* beta,
                                         double* alpha_lo, double* beta_lo, void* work, size_t work_size,
                                         veltrane_law_report* report) {
    veltrane_law_report r;
    DD *a = nullptr, *b = nullptr;
    // The output pointers themselves do not go into the computation, only whether both are there,
    // so a missing one can be refused along with the other arguments.
    const int status = veltrane::laws::LawCoefficientsDD(law, n, parameters, false, alpha != nullptr && beta != nullptr,
                                                         work, work_size, &a, &b, &r);
    // The test is on a, not on the status: coefficients are handed out whenever the computation
    // supplied them, and the status is returned unchanged beside them.
    if (a != nullptr) WriteCoefficients(n, a, b, alpha, beta, alpha_lo, beta_lo);
    if (report != nullptr) *report = r;
    return status;
}

extern "C" int veltrane_law_rule(int law, size_t n, const double* parameters, double* x, double* w, void* work,
                                 size_t work_size, veltrane_law_report* report) {
    veltrane_law_report r;
    DD *a = nullptr, *b = nullptr;
    int status = veltrane::laws::LawCoefficientsDD(law, n, parameters, false, x != nullptr && w != nullptr, work,
                                                   work_size, &a, &b, &r);
    // With no coefficients, x and w stay untouched and the status is returned as it came;
    // otherwise Rule decides both the final status and any NaN.
    if (a != nullptr) status = Rule(status, n, a, b, x, w, work, work_size);
    double lower = 0.0, upper = 0.0;
    // The support is asked for only once a rule exists. It is worked out from parameters after x
    // and w have been written, so parameters must not share storage with them.
    if (status == VELTRANE_OK && veltrane_law_support(law, parameters, &lower, &upper) == VELTRANE_OK) {
        status = InSupport(status, n, lower, upper, x, w);
    }
    if (report != nullptr) *report = r;
    return status;
}

extern "C" int veltrane_density_coefficients(veltrane_pdf pdf, veltrane_pdf_dd pdf_dd, void* context, double lo,
                                             double hi, double center, double width, size_t n, double* alpha,
                                             double* beta, double* alpha_lo, double* beta_lo, void* work,
                                             size_t work_size, veltrane_law_report* report) {
    veltrane_law_report r;
    DD *a = nullptr, *b = nullptr;
    // The two density callbacks and the context travel as one aggregate; context is not looked at
    // here.
    const int status = veltrane::laws::DensityCoefficientsDD({pdf, pdf_dd, context}, lo, hi, center, width, n,
                                                             alpha != nullptr && beta != nullptr, work, work_size,
                                                             &a, &b, &r);
    if (a != nullptr) WriteCoefficients(n, a, b, alpha, beta, alpha_lo, beta_lo);
    if (report != nullptr) *report = r;
    return status;
}

extern "C" int veltrane_density_rule(veltrane_pdf pdf, veltrane_pdf_dd pdf_dd, void* context, double lo, double hi,
                                     double center, double width, size_t n, double* x, double* w, void* work,
                                     size_t work_size, veltrane_law_report* report) {
    veltrane_law_report r;
    DD *a = nullptr, *b = nullptr;
    int status = veltrane::laws::DensityCoefficientsDD({pdf, pdf_dd, context}, lo, hi, center, width, n,
                                                       x != nullptr && w != nullptr, work, work_size, &a, &b, &r);
    if (a != nullptr) status = Rule(status, n, a, b, x, w, work, work_size);
    // The caller's own lo and hi are the support, with no location or scale to apply, unlike
    // veltrane_law_rule. An earlier failure passes through unchanged.
    status = InSupport(status, n, lo, hi, x, w);
    if (report != nullptr) *report = r;
    return status;
}
