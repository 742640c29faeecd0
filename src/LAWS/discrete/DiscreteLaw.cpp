// Discrete laws: from the caller's points to the Lanczos process.
//
// 1. Each entry checked in order (the point finite, the probability finite
//    and not negative), copied into the workspace with its probability in
//    double-double (a mixture's product of two doubles is exact there).
// 2. Sorted by point (ties by probability: the order, and so every bit of
//    the sums below, depends on the law alone, not on how the caller
//    listed it), equal points merged with their probabilities added, and
//    points of probability 0 dropped. The number left is the size of the
//    support: a Gauss rule of n nodes exists only for n up to it.
// 3. The probabilities divided by their sum (in that order), the points by
//    the power of two 2^e that brings the largest into [1/2, 1) (exact),
//    then LanczosCoefficients (Lanczos.cpp); the rule's nodes are
//    multiplied back by 2^e.
#include "LAWS/discrete/DiscreteLaw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "LAWS/recurrence/RecurrenceRule.h"
#include "veltrane_recurrence.h"

namespace veltrane {
namespace laws {
namespace {

using special::DD;

bool Aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % alignof(double) == 0; }

bool PointBefore(const WeightedPoint& a, const WeightedPoint& b) {
    if (a.x != b.x) return a.x < b.x;
    return special::Less(a.p, b.p);
}

std::size_t CoefficientBytes(std::size_t n) { return 2 * n * sizeof(DD); }

}  // namespace

DD ScaledMass(DD p, int e) {
    const DD scaled{std::ldexp(p.hi, e), std::ldexp(p.lo, e)};
    if (scaled.hi == 0.0 && p.hi > 0.0) return DD{0x1p-1074, 0.0};
    return scaled;
}

std::size_t DiscreteWorkSize(std::size_t n, std::size_t m, bool rule) {
    const std::size_t count = n > VELTRANE_MAX_COUNT ? VELTRANE_MAX_COUNT : n;
    const std::size_t limit = static_cast<std::size_t>(-1);
    if (m > (limit / 2) / sizeof(WeightedPoint)) return limit;  // the rest is below 2^24 bytes
    std::size_t bytes = m * sizeof(WeightedPoint);
    if (rule) bytes += CoefficientBytes(count) + RecurrenceWorkSize(count);
    return bytes;
}

int DiscreteCoefficients(std::size_t n, const PointSource& source, DD* alpha, DD* beta, int* e, double hull[2],
                         void* work, std::size_t work_size, std::size_t* index) {
    const std::size_t m = source.Count();
    const int checked = source.Check(index);
    if (checked != VELTRANE_OK) return checked;
    const bool rule = alpha == nullptr;
    if (work == nullptr || !Aligned(work) || work_size < DiscreteWorkSize(n, m, rule)) return VELTRANE_ESTORAGE;

    WeightedPoint* const points = static_cast<WeightedPoint*>(work);
    source.Fill(points);
    std::sort(points, points + m, PointBefore);
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < m; ++i) {
        if (!(points[i].p.hi > 0.0)) continue;
        if (distinct > 0 && points[distinct - 1].x == points[i].x) {
            points[distinct - 1].p = special::Add(points[distinct - 1].p, points[i].p);
        } else {
            points[distinct++] = points[i];
        }
    }
    if (distinct == 0) {
        if (index != nullptr) *index = m;
        return VELTRANE_EPROBABILITY;
    }
    if (n > distinct) {
        if (index != nullptr) *index = distinct;
        return VELTRANE_ESUPPORT;
    }
    // The probabilities divided by the power of two of the largest, so that
    // their sum cannot overflow; one that would underflow to 0 keeps the
    // least positive double (its point stays in the support it was counted
    // in, with a mass below any rounding of the others).
    double heaviest = 0.0;
    for (std::size_t i = 0; i < distinct; ++i) heaviest = std::max(heaviest, points[i].p.hi);
    int ep = 0;
    std::frexp(heaviest, &ep);
    for (std::size_t i = 0; i < distinct; ++i) points[i].p = ScaledMass(points[i].p, -ep);
    DD total{0.0, 0.0};
    for (std::size_t i = 0; i < distinct; ++i) total = special::Add(total, points[i].p);
    for (std::size_t i = 0; i < distinct; ++i) points[i].p = special::Div(points[i].p, total);
    hull[0] = points[0].x;
    hull[1] = points[distinct - 1].x;
    double largest = 0.0;
    for (std::size_t i = 0; i < distinct; ++i) largest = std::max(largest, std::fabs(points[i].x));
    *e = 0;
    if (largest > 0.0) std::frexp(largest, e);
    for (std::size_t i = 0; i < distinct; ++i) points[i].x = std::ldexp(points[i].x, -*e);

    if (rule) {
        alpha = reinterpret_cast<DD*>(static_cast<unsigned char*>(work) + m * sizeof(WeightedPoint));
        beta = alpha + n;
    }
    LanczosCoefficients(n, points, distinct, alpha, beta);
    if (n > 0) beta[0] = DD{1.0, 0.0};  // the normalised law's mass, exactly (the process gives the rounded sum)
    return VELTRANE_OK;
}

int DiscreteRule(std::size_t n, const PointSource& source, double* x, double* w, void* work, std::size_t work_size,
                 std::size_t* index) {
    int e = 0;
    double hull[2] = {0.0, 0.0};
    const int status = DiscreteCoefficients(n, source, nullptr, nullptr, &e, hull, work, work_size, index);
    if (status != VELTRANE_OK) return status;
    if (n == 0) return VELTRANE_OK;
    unsigned char* const base = static_cast<unsigned char*>(work) + source.Count() * sizeof(WeightedPoint);
    const DD* const alpha = reinterpret_cast<const DD*>(base);
    const DD* const beta = alpha + n;
    void* const rest = base + CoefficientBytes(n);
    // Coefficients that are not those of a law of n points (beta_k rounded
    // to 0, or beyond the range) mean a law double precision does not hold.
    const int solved = RecurrenceRule(n, alpha, beta, x, w, rest, RecurrenceWorkSize(n), nullptr);
    bool inside = solved == VELTRANE_OK;
    for (std::size_t i = 0; inside && i < n; ++i) {
        x[i] = std::ldexp(x[i], e);  // exact: the nodes lie within the points' hull
        inside = hull[0] <= x[i] && x[i] <= hull[1];
    }
    if (!inside) {
        for (std::size_t i = 0; i < n; ++i) x[i] = w[i] = special::kNaN;
        return VELTRANE_EUNRESOLVED;
    }
    return VELTRANE_OK;
}

}  // namespace laws
}  // namespace veltrane
