/*
 * Repeats an entry point's request through the by-value interface and compares the two results.
 * The by-value call writes into sentinel-filled vectors, which are checked first for an overrun. A
 * refused request must leave them untouched, while an accepted one is compared with a rule
 * assembled from the entry point's separate outputs. The expected status is derived from those
 * outputs too, and a mismatch goes to Fail.
 */
#include "InterfaceAgreement.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Report.h"
#include "Values.h"
#include "veltrane_rules.h"

namespace veltrane_fuzz {
namespace {

int ByValue(const Request& r, std::size_t n, double* x, double* w) {
    switch (r.entry) {
        case Entry::kJacobi: return veltrane_jacobi(n, r.alpha, r.beta, x, w);
        case Entry::kRadauJacobi: return veltrane_radau(n, r.alpha, r.beta, x, w);
        case Entry::kLobattoJacobi: return veltrane_lobatto(n, r.alpha, r.beta, x, w);
        case Entry::kLaguerre: return veltrane_laguerre(n, r.alpha, x, w);
        case Entry::kHermite: return veltrane_hermite(n, r.alpha, x, w);
        case Entry::kGaussMaster: break;
    }
    return -1;
}

// Unlike ==, this tells 0.0 from -0.0 and lets a NaN match an identical NaN, which the sentinel
// checks need.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A sentinel no rule can produce: a NaN with a payload of its own.
double Sentinel() {
    const std::uint64_t bits = 0x7ff4deadbeef0001ULL;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

void CheckInterfaceAgreement(const Request& r, const Outputs* out) {
    if (r.entry == Entry::kGaussMaster) return;
    const std::int32_t count = TruncatedCount(r.n);
    if (count < 0) return;  // no by-value count says this
    const std::size_t n = static_cast<std::size_t>(count);
    const std::size_t fixed = static_cast<std::size_t>(FixedWeights(r.entry));
    const std::size_t slots = n + fixed;
    // One spare element past the rule acts as a canary: a Lobatto rule with n = 3 fills x[0..4],
    // and x[5] must keep the sentinel.
    std::vector<double> x(slots + 1, Sentinel()), w(slots + 1, Sentinel());
    const int status = ByValue(r, n, x.data(), w.data());
    if (!SameBits(x[slots], Sentinel()) || !SameBits(w[slots], Sentinel()))
        Fail(r, "by-value interface wrote past the rule's %zu entries", slots);

    // A NaN or infinite beta matters only where HasBeta holds; for other entries it must not lead
    // to a refusal.
    const bool finite = std::isfinite(r.alpha) && (!HasBeta(r.entry) || std::isfinite(r.beta));
    if (out == nullptr || !finite) {
        if (status != VELTRANE_EBADEXPONENT)
            Fail(r, "by-value interface: status %d where the exponents are refused", status);
        for (std::size_t i = 0; i < slots; ++i)
            if (!SameBits(x[i], Sentinel()) || !SameBits(w[i], Sentinel()))
                Fail(r, "by-value interface wrote entry %zu of a refused request", i);
        return;
    }

    // The entry's rule laid out as the interface lays it: node 0 with w0
    // first (Radau, Lobatto), node 1 with w1 last (Lobatto).
    std::vector<double> xr, wr;
    // One weight decides for the whole rule: w[0], or w0 when there is no free node. The fixed
    // nodes, absent from Outputs, are then expected as NaN instead of 0 and 1.
    const bool nan = (out->nodes > 0 && std::isnan(out->w[0])) || (out->w0 != nullptr && std::isnan(*out->w0));
    if (out->w0 != nullptr) {
        xr.push_back(nan ? std::numeric_limits<double>::quiet_NaN() : 0.0);
        wr.push_back(*out->w0);
    }
    for (std::size_t i = 0; i < n; ++i) {
        xr.push_back(out->x[i]);
        wr.push_back(out->w[i]);
    }
    if (out->w1 != nullptr) {
        xr.push_back(nan ? std::numeric_limits<double>::quiet_NaN() : 1.0);
        wr.push_back(*out->w1);
    }
    const int want = nan ? VELTRANE_EUNRESOLVED : VELTRANE_OK;
    if (status != want) Fail(r, "by-value interface: status %d, the entry's rule says %d", status, want);
    for (std::size_t i = 0; i < slots; ++i) {
        // NaN payloads may differ, but node and weight must then be NaN on both sides; an entry
        // with only some of the four NaN falls through to the bit comparison.
        const bool both_nan = std::isnan(x[i]) && std::isnan(xr[i]) && std::isnan(w[i]) && std::isnan(wr[i]);
        if (!both_nan && (!SameBits(x[i], xr[i]) || !SameBits(w[i], wr[i])))
            Fail(r, "by-value entry %zu: %a %a, the entry point's %a %a", i, x[i], w[i], xr[i], wr[i]);
    }
}

}  // namespace veltrane_fuzz
