/*
 * Decodes one request for a recurrence, a discrete law or a mixture, works out on its own which
 * status and index the library must give, makes the call and compares. The expected outcome is
 * built up in the order in which errors take precedence, each later test running only while the
 * status is still VELTRANE_OK. Results then go to CheckRefusal for status, index and untouched
 * outputs, and to CheckRule for the numbers of an accepted or unresolved rule. The bytes are read
 * in a fixed order, so moving a read changes what a stored input means.
 */
#include "UserLawRequest.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Report.h"
#include "veltrane_recurrence.h"

namespace veltrane_fuzz {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Expected index when no entry is to blame: on success and on VELTRANE_ESTORAGE.
constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
// Fills x and w before the call. It has to be an ordinary number, because CheckRefusal compares
// with != and a NaN would look changed every time.
constexpr double kSentinel = -12345.0;

// Values where the checks change behaviour, then tame ones.
const double kEdges[] = {0.0, -0.0, 1.0, -1.0, 0x1p-1074, -0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp+1023,
                         -0x1.fffffffffffffp+1023, kInf, -kInf, kNaN, 0x1p-60, 1e-300, 1e300, 0.5};

// A selector byte: below 0x20 an edge value, 0x20-0x2f raw bits, otherwise a
// tame value: for a "positive" entry (beta, a probability, a weight)
// 2^((s - 0x90) / 16), for others (s - 0x98) / 8 (small dyadics, repeated
// often enough to make equal points).
double DecodeLawValue(ByteSource& in, bool positive) {
    const unsigned s = in.Byte();
    // The 16 edge values each have two selectors, for example 0x0b and 0x1b for NaN. They ignore
    // the positive flag, so a beta or a probability can come out negative, infinite or NaN and
    // exercise the refusals.
    if (s < 0x20) return kEdges[s % (sizeof kEdges / sizeof kEdges[0])];
    if (s < 0x30) return in.RawDouble();
    // The division is on integers and truncates toward zero, so the results are whole powers from
    // 2^-6 (s = 0x30) to 2^6 (s = 0xff), and 0x81 to 0x9f all give 1.
    if (positive) return std::ldexp(1.0, (static_cast<int>(s) - 0x90) / 16);
    // Runs from -13 at s = 0x30 through 0 at s = 0x98 to 12.875 at s = 0xff.
    return (static_cast<double>(s) - 152.0) / 8.0;
}

std::string Describe(int call, std::size_t n, std::size_t m) {
    char text[96];
    std::snprintf(text, sizeof text, "law request: call %d, n %zu, %zu entries", call, n, m);
    return text;
}

// Accepts one of two shapes: all NaN for VELTRANE_EUNRESOLVED, otherwise a sound rule. The bounds
// are inclusive, so a node may sit on the outermost point of a law.
void CheckRule(const std::string& what, int status, std::size_t n, const std::vector<double>& x,
               const std::vector<double>& w, double lower, double upper) {
    if (status == VELTRANE_EUNRESOLVED) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!std::isnan(x[i]) || !std::isnan(w[i])) FailDescribed(what, "unresolved rule not NaN at %zu", i);
        }
        return;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(w[i]) || !(w[i] >= 0.0)) {
            FailDescribed(what, "node or weight %zu not finite (%a, %a)", i, x[i], w[i]);
        }
        if (i > 0 && !(x[i - 1] < x[i])) FailDescribed(what, "nodes %zu and %zu not ascending", i - 1, i);
        if (x[i] < lower || x[i] > upper) FailDescribed(what, "node %zu = %a outside [%a, %a]", i, x[i], lower, upper);
        sum += w[i];
    }
    // A rule of no nodes sums to 0 and is exempt.
    if (n > 0 && !(std::fabs(sum - 1.0) <= 1e-10)) FailDescribed(what, "weights sum to %.17g", sum);
}

// Also called when success is expected: status and index are compared in either case, and the
// sentinels only for a refusal, since an accepted call overwrites them.
void CheckRefusal(const std::string& what, int status, int expected, std::size_t index, std::size_t expected_index,
                  const std::vector<double>& x, const std::vector<double>& w) {
    if (status != expected) FailDescribed(what, "status %d, expected %d", status, expected);
    if (index != expected_index) FailDescribed(what, "index %zu, expected %zu", index, expected_index);
    if (expected == VELTRANE_OK) return;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] != kSentinel || w[i] != kSentinel) FailDescribed(what, "refusal wrote entry %zu", i);
    }
}

// The header's check of one discrete entry.
int EntryStatus(double point, double probability) {
    // Finiteness comes first, so a probability of -inf is VELTRANE_EBADNUMBER rather than
    // VELTRANE_EPROBABILITY; -0.0 passes both tests.
    if (!std::isfinite(point) || !std::isfinite(probability)) return VELTRANE_EBADNUMBER;
    if (probability < 0.0) return VELTRANE_EPROBABILITY;
    return VELTRANE_OK;
}

}  // namespace

std::int64_t RunUserLawRequest(ByteSource& in) {
    in.Byte();  // the marker
    const int call = in.Byte() % 3;
    const std::size_t n = in.Byte() % 33;
    const std::size_t m = in.Byte() % 49;
    const unsigned options = in.Byte();
    const bool low_words = (options & 1) != 0;
    // Needs both bits, so one option byte in four shortens the workspace.
    const bool short_work = (options & 6) == 6;
    const std::string what = Describe(call, n, m);
    std::vector<double> x(n, kSentinel), w(n, kSentinel);
    // A start value no outcome expects: it is neither kNoIndex nor within the at most 48 entries,
    // so a call that leaves index unset is caught.
    std::size_t index = 12345;

    if (call == 0) {
        // Coefficients: n of them (m is not used).
        std::vector<double> a(n), b(n), alo(n), blo(n);
        for (std::size_t k = 0; k < n; ++k) {
            a[k] = DecodeLawValue(in, false);
            b[k] = DecodeLawValue(in, true);
            if (low_words) {
                // The scaling keeps a tame low word far below its high word. It can still decide
                // the sign test: b = 0 with a low word of 2^-60 sums to a positive beta.
                alo[k] = DecodeLawValue(in, false) * 0x1p-60;
                blo[k] = DecodeLawValue(in, true) * 0x1p-60;
            }
        }
        int expected = VELTRANE_OK;
        std::size_t expected_index = kNoIndex;
        // Stops at the first bad k. Within one k a number that is not finite outranks a beta that
        // is not positive.
        for (std::size_t k = 0; k < n && expected == VELTRANE_OK; ++k) {
            const double sa = a[k] + alo[k];
            const double sb = b[k] + blo[k];
            if (!std::isfinite(a[k]) || !std::isfinite(alo[k]) || !std::isfinite(sa) || !std::isfinite(b[k]) ||
                !std::isfinite(blo[k]) || !std::isfinite(sb)) {
                expected = VELTRANE_EBADNUMBER;
            } else if (!(sb > 0.0)) {
                expected = VELTRANE_EBETA;
            }
            if (expected != VELTRANE_OK) expected_index = k;
        }
        const std::size_t size = veltrane_recurrence_work_size(n);
        // The size is in bytes; the extra element rounds up and keeps the buffer non-empty. 100
        // bytes give 12 + 1 = 13 doubles, or 104 bytes.
        std::vector<double> work(size / sizeof(double) + 1);
        // A size of 0 is never shortened, as the unsigned subtraction would wrap to a huge value.
        const std::size_t given = short_work && size > 0 ? size - 1 : size;
        if (expected == VELTRANE_OK && given < size) expected = VELTRANE_ESTORAGE;
        const int status = veltrane_from_recurrence(n, a.data(), b.data(), low_words ? alo.data() : nullptr,
                                                    low_words ? blo.data() : nullptr, x.data(), w.data(),
                                                    work.data(), given, &index);
        // VELTRANE_EUNRESOLVED is allowed only where success was expected; against an expected
        // refusal it reaches CheckRefusal and fails as a wrong status.
        if (status == VELTRANE_EUNRESOLVED && expected == VELTRANE_OK) {
            CheckRule(what, status, n, x, w, -kInf, kInf);
        } else {
            CheckRefusal(what, status, expected, index, expected_index, x, w);
            if (status == VELTRANE_OK) CheckRule(what, status, n, x, w, -kInf, kInf);
        }
        return static_cast<std::int64_t>(n) * static_cast<std::int64_t>(n) + 1;
    }

    // Discrete law or mixture: m entries, and for a mixture up to three
    // components splitting them.
    std::vector<double> points(m), probs(m);
    for (std::size_t i = 0; i < m; ++i) {
        points[i] = DecodeLawValue(in, false);
        probs[i] = DecodeLawValue(in, true);
    }
    std::vector<double> component_probs;
    std::vector<std::size_t> counts;
    if (call == 2) {
        const std::size_t c = 1 + in.Byte() % 3;
        std::size_t left = m;
        for (std::size_t j = 0; j < c; ++j) {
            // The last component takes what is left, so the counts add up to m. With m = 10, c = 3
            // and count bytes 14 and 20, the split is 14 % 11 = 3, 20 % 8 = 4, then 3. Once
            // nothing is left, no count byte is read.
            const std::size_t take = j + 1 == c ? left : (left == 0 ? 0 : in.Byte() % (left + 1));
            counts.push_back(take);
            left -= take;
            component_probs.push_back(DecodeLawValue(in, true));
        }
    }
    int expected = VELTRANE_OK;
    std::size_t expected_index = kNoIndex;
    std::vector<double> mass(probs);  // the entries' probabilities as the law weighs them
    if (call == 2) {
        // Components are judged before any entry, and the index is then the component's. An empty
        // component is fine only with probability 0.
        for (std::size_t j = 0; j < counts.size() && expected == VELTRANE_OK; ++j) {
            const double p = component_probs[j];
            if (!std::isfinite(p) || p < 0.0 || (p > 0.0 && counts[j] == 0)) {
                expected = VELTRANE_ECOMPONENT;
                expected_index = j;
            }
        }
        std::size_t i = 0;
        for (std::size_t j = 0; j < counts.size(); ++j) {
            for (std::size_t e = 0; e < counts[j]; ++e, ++i) mass[i] = probs[i] * component_probs[j];
        }
    }
    for (std::size_t i = 0; i < m && expected == VELTRANE_OK; ++i) {
        expected = EntryStatus(points[i], probs[i]);
        if (expected != VELTRANE_OK) expected_index = i;
    }
    const std::size_t size = call == 1 ? veltrane_discrete_work_size(n, m) : veltrane_mixture_work_size(n, m);
    std::vector<double> work(size / sizeof(double) + 1);
    const std::size_t given = short_work && size > 0 ? size - 1 : size;
    if (n > 0 && expected == VELTRANE_OK) {
        std::set<double> support;
        double lower = kInf, upper = -kInf;
        for (std::size_t i = 0; i < m; ++i) {
            // A product of two positive doubles that underflows to 0 in
            // double is still positive in the library's exact product:
            // count it by the factors.
            const bool positive = call == 1 ? probs[i] > 0.0 : (probs[i] > 0.0 && mass[i] >= 0.0 && [&] {
                // Finds the component that holds entry i by skipping those that end at or before
                // it. With counts 3, 0, 4, entry 3 passes the first two and lands in component 2.
                std::size_t at = 0, j = 0;
                while (j < counts.size() && at + counts[j] <= i) at += counts[j++];
                return j < counts.size() && component_probs[j] > 0.0;
            }());
            if (!positive) continue;
            // Equal points count once, and so do 0.0 and -0.0: points 1, 1, 2 with positive
            // probabilities give a support of 2, so n = 3 expects VELTRANE_ESUPPORT with index 2.
            support.insert(points[i] == 0.0 ? 0.0 : points[i]);
            if (points[i] < lower) lower = points[i];
            if (points[i] > upper) upper = points[i];
        }
        // The order is part of the check: short storage outranks an empty support, which outranks
        // one smaller than n.
        if (given < size) {
            expected = VELTRANE_ESTORAGE;
        } else if (support.empty()) {
            expected = VELTRANE_EPROBABILITY;
            // No single entry is at fault, so the index is one past the last.
            expected_index = m;
        } else if (n > support.size()) {
            expected = VELTRANE_ESUPPORT;
            expected_index = support.size();
        }
        const int status =
            call == 1 ? veltrane_discrete(n, m, points.data(), probs.data(), x.data(), w.data(), work.data(), given,
                                          &index)
                      : veltrane_mixture(n, counts.size(), component_probs.data(), counts.data(), points.data(),
                                         probs.data(), x.data(), w.data(), work.data(), given, &index);
        if (status == VELTRANE_EUNRESOLVED && expected == VELTRANE_OK) {
            CheckRule(what, status, n, x, w, lower, upper);
        } else {
            CheckRefusal(what, status, expected, index, expected_index, x, w);
            if (status == VELTRANE_OK) CheckRule(what, status, n, x, w, lower, upper);
        }
    } else {
        const int status =
            call == 1 ? veltrane_discrete(n, m, points.data(), probs.data(), x.data(), w.data(), work.data(), given,
                                          &index)
                      : veltrane_mixture(n, counts.size(), component_probs.data(), counts.data(), points.data(),
                                         probs.data(), x.data(), w.data(), work.data(), given, &index);
        // A request for no nodes must succeed whatever the entries, components or workspace, so
        // this overrides a refusal found above.
        if (n == 0) expected = VELTRANE_OK, expected_index = kNoIndex;
        CheckRefusal(what, status, expected, index, expected_index, x, w);
    }
    // The 1 keeps an empty request from being free; the largest, m = 48 and n = 32, costs 1584 +
    // 1024 + 1 = 2609.
    return static_cast<std::int64_t>(m) * static_cast<std::int64_t>(n + 1) + static_cast<std::int64_t>(n * n) + 1;
}

}  // namespace veltrane_fuzz
