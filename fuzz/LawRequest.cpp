/*
 * Turns fuzzer bytes into one request, prices it, makes the call on guarded arenas and checks both
 * status and results. The arrays a and b carry nodes and weights for a rule, but alpha and beta
 * coefficients otherwise, which is why the final checks split in two. The status is judged first,
 * then the slack around the outputs, and the values only after a VELTRANE_OK with a nonzero count.
 */
#include "LawRequest.h"

#include <cmath>
#include <limits>
#include <cstdio>
#include <string>
#include <vector>

#include "GuardedMemory.h"
#include "Report.h"
#include "Values.h"
#include "veltrane_laws.h"

namespace veltrane_fuzz {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();


constexpr std::size_t kMaxLawCount = 40;

std::string Describe(const LawRequest& r) {
    char text[512];
    std::snprintf(text, sizeof text, "law request: %s law %d n %zu parameters %a %a %a %a %a %a",
                  r.density ? "density" : (r.rule ? "rule" : "coefficients"), r.law, r.n, r.parameters[0],
                  r.parameters[1], r.parameters[2], r.parameters[3], r.parameters[4], r.parameters[5]);
    return text;
}

// Positive and falling off as x^-8, so its integral is finite on any interval, the whole line
// included.
double Density(double x, void*) { return 1.0 / ((1.0 + x * x) * (1.0 + x * x) * (1.0 + x * x * x * x)); }

}  // namespace

LawRequest DecodeLawRequest(ByteSource& in) {
    LawRequest r{};
    in.Byte();  // the kind
    const unsigned selector = in.Byte();
    // Residue 7 is odd, so a density request also has rule set; density therefore has to be tested
    // first. Of the eight residues, four give coefficients, three a rule and one a density.
    r.density = selector % 8 == 7;
    r.rule = selector % 2 == 1;
    const unsigned law = in.Byte();
    // Bytes 240 to 255 give -10 to 5, so negative law numbers are tried too.
    r.law = law < 240 ? static_cast<int>(law % VELTRANE_LAW_COUNT) : static_cast<int>(law) - 250;
    r.n = in.Byte() % (kMaxLawCount + 1);
    for (double& p : r.parameters) p = DecodeExponent(in);
    // loc and scale of the law where they sit, most often usable ones.
    const veltrane_law_info* info = veltrane_law_table(r.law);
    // Residue 3 modulo 4 keeps the raw parameters. Density selectors fall in it, so their interval
    // ends are never reshaped.
    if (info != nullptr && selector % 4 < 3) {
        const std::size_t c = info->parameter_count;
        r.parameters[c - 2] = std::fmod(r.parameters[c - 2], 1e3);
        // The small offset keeps a finite scale above 0: -2500 becomes 500 + 2^-20, and 0 becomes
        // 2^-20. An infinite input turns into NaN.
        r.parameters[c - 1] = std::fabs(std::fmod(r.parameters[c - 1], 1e3)) + 0x1p-20;
    }
    return r;
}

// The added 1 gives a count of 0 a cost as well; a count of 40 costs 16001.
std::int64_t LawCost(const LawRequest& r) {
    // The discretization costs as a solve of a few hundred nodes per count.
    return static_cast<std::int64_t>(r.n) * 400 + 1;
}

void CheckLawRequest(const LawRequest& r) {
    const std::string what = Describe(r);
    const std::size_t n = r.n;
    const std::size_t work_size = veltrane_law_workspace_size(n);
    GuardedArena work_arena(work_size / sizeof(double) + 1);
    GuardedArena a_arena(n + 1), b_arena(n + 1);
    double* work = work_arena.Place(work_size / sizeof(double), true);
    // One output sits against the upper guard and the other against the lower, so an overrun of a
    // or an underrun of b faults at once, while the opposite sides rely on the slack check.
    double* a = a_arena.Place(n, true);
    double* b = b_arena.Place(n, false);
    veltrane_law_report report;
    int status;
    double lo = -HUGE_VAL, hi = HUGE_VAL;
    if (r.density) {
        lo = r.parameters[0];
        hi = r.parameters[1];
        status = veltrane_density_coefficients(Density, nullptr, nullptr, lo, hi, kNaN, kNaN, n, a, b, nullptr, nullptr,
                                               work, work_size, &report);
        const bool admitted = lo < hi && !std::isnan(lo) && !std::isnan(hi) && lo != HUGE_VAL && hi != -HUGE_VAL;
        if (!admitted && status != VELTRANE_EBADLAW && status != VELTRANE_OK) {
            FailDescribed(what, "refused interval gave status %d", status);
        }
        // An empty interval such as [2, 1] may give VELTRANE_OK only when n is 0.
        if (!admitted && status == VELTRANE_OK && n > 0) FailDescribed(what, "an empty interval was accepted");
        if (status != VELTRANE_OK && status != VELTRANE_EBADLAW && status != VELTRANE_EDISCRETIZATION &&
            status != VELTRANE_EDENSITY && status != VELTRANE_EOVERFLOW) {
            FailDescribed(what, "unexpected status %d", status);
        }
    } else {
        veltrane_law_report check;
        // The check's verdict is taken separately from the call, which must then return the same
        // status and name the same parameter.
        const int predicted = veltrane_law_check(r.law, r.parameters, &check);
        if (r.rule) {
            status = veltrane_law_rule(r.law, n, r.parameters, a, b, work, work_size, &report);
        } else {
            status = veltrane_law_coefficients(r.law, n, r.parameters, a, b, nullptr, nullptr, work, work_size, &report);
        }
        if (predicted != VELTRANE_OK) {
            if (status != predicted) FailDescribed(what, "check said %d, the call %d", predicted, status);
            if (report.parameter != check.parameter) FailDescribed(what, "refused parameters differ");
        } else {
            // With a limit of 3, a count of 5 must give VELTRANE_ENOMOMENT, whereas a count of 3
            // may succeed or fail only in ways that computing reveals.
            if (n > check.max_count && status != VELTRANE_ENOMOMENT) {
                FailDescribed(what, "n above the moments' limit %zu gave %d", check.max_count, status);
            }
            if (n <= check.max_count && status != VELTRANE_OK && status != VELTRANE_EDISCRETIZATION &&
                status != VELTRANE_EOVERFLOW && status != VELTRANE_EUNRESOLVED && status != VELTRANE_EDENSITY) {
                FailDescribed(what, "admitted request gave status %d", status);
            }
            veltrane_law_support(r.law, r.parameters, &lo, &hi);
        }
    }
    // Comes before the early return, so refused and failed calls are held to their bounds too.
    if (!a_arena.SlackIntact() || !b_arena.SlackIntact() || !work_arena.SlackIntact()) {
        FailDescribed(what, "a write outside the outputs");
    }
    if (status != VELTRANE_OK || n == 0) return;
    if (r.rule && !r.density) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            // The comparisons are negated so that a NaN fails them; equal neighbours fail as well,
            // while a node on an end of the support passes.
            if (!(a[i] >= lo && a[i] <= hi) || (i > 0 && !(a[i] > a[i - 1]))) {
                FailDescribed(what, "node %zu = %a not ascending inside [%a, %a]", i, a[i], lo, hi);
            }
            if (!(b[i] >= 0.0) || !std::isfinite(b[i])) FailDescribed(what, "weight %zu = %a", i, b[i]);
            sum += b[i];
        }
        if (!(std::fabs(sum - 1.0) <= 1e-12)) FailDescribed(what, "weights sum to %.17g", sum);
        return;
    }
    // Compared exactly, with no tolerance, unlike the sum of a rule's weights.
    if (b[0] != 1.0) FailDescribed(what, "beta_0 = %a", b[0]);
    for (std::size_t k = 0; k < n; ++k) {
        // A zero is refused here, though a rule's weight may be zero.
        if (!(b[k] > 0.0) || !std::isfinite(b[k])) FailDescribed(what, "beta_%zu = %a", k, b[k]);
        if (!(a[k] >= lo && a[k] <= hi)) FailDescribed(what, "alpha_%zu = %a outside [%a, %a]", k, a[k], lo, hi);
    }
}

}  // namespace veltrane_fuzz
