// The by-value entries of veltrane_recurrence.h for discrete laws and
// mixtures: the caller's arrays as a PointSource (LAWS/discrete/), the
// count and the pointers checked here.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "LAWS/discrete/DiscreteLaw.h"
#include "SPECIAL/DoubleDouble.h"
#include "veltrane_recurrence.h"

namespace {

using veltrane::laws::PointSource;
using veltrane::laws::WeightedPoint;
using veltrane::special::DD;

// Stands in *index where a status belongs to no single entry, as with a bad count, a null pointer
// or success. The largest size_t is never the index of a refused entry.
constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

// Hands the status back so that a return can record the index and leave in one expression; a
// caller that passed no index loses only the position, not the status.
int Report(std::size_t* index, std::size_t value, int status) {
    if (index != nullptr) *index = value;
    return status;
}

// The status of one entry: point, then probability.
int EntryStatus(double point, double probability) {
    // Finiteness comes first because a NaN would pass the sign test (NaN < 0.0 is false) and -inf
    // would be reported as a negative probability. A probability of 0 is accepted.
    if (!std::isfinite(point) || !std::isfinite(probability)) return VELTRANE_EBADNUMBER;
    if (probability < 0.0) return VELTRANE_EPROBABILITY;
    return VELTRANE_OK;
}

// points[i] with probability probs[i].
class ArraySource final : public PointSource {
public:
    // Keeps the caller's pointers and copies nothing, so the arrays must stay alive and unchanged
    // for as long as the source is read.
    ArraySource(std::size_t m, const double* points, const double* probs) : m_(m), points_(points), probs_(probs) {}
    std::size_t Count() const override { return m_; }
    int Check(std::size_t* index) const override {
        // Stops at the first refused entry, so *index is the lowest bad position in the caller's
        // own order; on success *index is not touched.
        for (std::size_t i = 0; i < m_; ++i) {
            const int status = EntryStatus(points_[i], probs_[i]);
            if (status != VELTRANE_OK) return Report(index, i, status);
        }
        return VELTRANE_OK;
    }
    void Fill(WeightedPoint* out) const override {
        // A caller's probability is one double, hence the zero second word. The points go out in
        // the order given, and out needs room for Count() entries.
        for (std::size_t i = 0; i < m_; ++i) out[i] = WeightedPoint{points_[i], DD{probs_[i], 0.0}};
    }

private:
    std::size_t m_;
    const double* points_;
    const double* probs_;
};

// Component j's nodes with its weights times probs[j], the components one
// after the other.
class MixtureSource final : public PointSource {
public:
    // total must be the sum of counts: Count() announces it and Fill's first loop runs to it,
    // while the nested loops run over counts. A mismatch would step outside the arrays;
    // veltrane_mixture computes the sum just before it builds the source.
    MixtureSource(std::size_t c, const double* probs, const std::size_t* counts, const double* nodes,
                  const double* weights, std::size_t total)
        : c_(c), probs_(probs), counts_(counts), nodes_(nodes), weights_(weights), total_(total) {}
    std::size_t Count() const override { return total_; }
    int Check(std::size_t* index) const override {
        // i is not reset between components, so it indexes the joined nodes and weights, and that
        // is also the position reported. With counts {2, 3}, the second entry of component 1 is i
        // = 3.
        std::size_t i = 0;
        for (std::size_t j = 0; j < c_; ++j) {
            for (std::size_t e = 0; e < counts_[j]; ++e, ++i) {
                // Only nodes and weights are tested here; the component probabilities have been
                // tested by veltrane_mixture, which reports them by component number instead.
                const int status = EntryStatus(nodes_[i], weights_[i]);
                if (status != VELTRANE_OK) return Report(index, i, status);
            }
        }
        return VELTRANE_OK;
    }
    // The products of the weights and the probabilities each divided by
    // the power of two of its largest (one common factor, which the
    // normalisation removes), so that no product overflows; a positive
    // product that underflows keeps the least positive double.
    void Fill(WeightedPoint* out) const override {
        double heaviest_weight = 0.0, heaviest_prob = 0.0;
        for (std::size_t i = 0; i < total_; ++i) heaviest_weight = std::max(heaviest_weight, weights_[i]);
        for (std::size_t j = 0; j < c_; ++j) heaviest_prob = std::max(heaviest_prob, probs_[j]);
        int ew = 0, ep = 0;
        // frexp writes a positive value as f * 2^ew with f in [0.5, 1), so scaling by 2^-ew brings
        // the largest below 1 and every other weight with it: for a largest weight of 6 = 0.75 *
        // 2^3, ew is 3 and 6 becomes 0.75. For 0 the exponent is 0 and nothing is scaled.
        std::frexp(heaviest_weight, &ew);
        std::frexp(heaviest_prob, &ep);
        std::size_t i = 0;
        for (std::size_t j = 0; j < c_; ++j) {
            const double prob = std::ldexp(probs_[j], -ep);
            for (std::size_t e = 0; e < counts_[j]; ++e, ++i) {
                const double weight = std::ldexp(weights_[i], -ew);
                // Both factors are below 1 by now, so the product cannot overflow; its rounding
                // error goes into the second word of the mass.
                DD mass = veltrane::special::TwoProd(weight, prob);
                // The test reads the unscaled inputs because the scaling itself may already have
                // given 0. With a largest weight of 2^1000, ew is 1001 and a weight of 2^-200
                // becomes 2^-1201, which is 0 in double; its point still gets a positive mass. A
                // true zero weight or probability keeps mass 0.
                if (mass.hi == 0.0 && weights_[i] > 0.0 && probs_[j] > 0.0) mass = DD{0x1p-1074, 0.0};
                out[i] = WeightedPoint{nodes_[i], mass};
            }
        }
    }

private:
    std::size_t c_;
    const double* probs_;
    const std::size_t* counts_;
    const double* nodes_;
    const double* weights_;
    std::size_t total_;
};

}  // namespace

extern "C" size_t veltrane_discrete_work_size(size_t n, size_t m) {
    return veltrane::laws::DiscreteWorkSize(n, m, true);
}

extern "C" int veltrane_discrete_recurrence(size_t n, size_t m, const double* points, const double* probs,
                                            double* alpha, double* beta, double* alpha_lo, double* beta_lo,
                                            void* work, size_t work_size, size_t* index) {
    if (n > VELTRANE_MAX_COUNT) return Report(index, kNoIndex, VELTRANE_ETOOMANY);
    // An empty request succeeds before any pointer is looked at, so all of them may be null; the
    // count limit is tested earlier still.
    if (n == 0) return Report(index, kNoIndex, VELTRANE_OK);
    // points and probs may be null only when m is 0; that case is not refused here but left to the
    // status of DiscreteCoefficients.
    if ((m > 0 && (points == nullptr || probs == nullptr)) || alpha == nullptr || beta == nullptr ||
        alpha_lo == nullptr || beta_lo == nullptr || work == nullptr) {
        return Report(index, kNoIndex, VELTRANE_ENULL);
    }
    const ArraySource source(m, points, probs);
    // The coefficients go to work past the sorted points first, then to the
    // caller's four arrays, which may be the caller's inputs.
    std::size_t at = kNoIndex;
    int e = 0;
    double hull[2] = {0.0, 0.0};
    const int status =
        veltrane::laws::DiscreteCoefficients(n, source, nullptr, nullptr, &e, hull, work, work_size, &at);
    if (status != VELTRANE_OK) return Report(index, at, status);
    // The layout read here is m sorted points, then n alphas, then n betas. It must match what
    // DiscreteCoefficients leaves in work when it is given null for its two output arrays.
    const DD* const a = reinterpret_cast<const DD*>(static_cast<unsigned char*>(work) + m * sizeof(WeightedPoint));
    const DD* const b = a + n;
    // The law's own scale: alpha times 2^e, beta (past beta_0) times 2^(2e);
    // a coefficient beyond the range of double, or a beta_k rounded to 0, is
    // a law double precision does not hold.
    for (std::size_t k = 0; k < n; ++k) {
        // beta_k for k > 0 goes with the square of the points' scale, beta_0 does not depend on
        // it. With e = 3, alpha_k is multiplied by 8, beta_k by 64 and beta_0 by 1.
        const int eb = k == 0 ? 0 : 2 * e;
        // This pass ends before the first write below, so a refused law leaves the caller's arrays
        // as they were. The negated comparison refuses a NaN beta as well as 0 or a negative one.
        if (!std::isfinite(std::ldexp(a[k].hi, e)) || !std::isfinite(std::ldexp(b[k].hi, eb)) ||
            !(std::ldexp(b[k].hi, eb) > 0.0)) {
            return Report(index, kNoIndex, VELTRANE_EUNRESOLVED);
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        const int eb = k == 0 ? 0 : 2 * e;
        alpha[k] = std::ldexp(a[k].hi, e);
        // The second word takes the same power of two as the first, so the pair still stands for
        // one number. Only first words were tested above; a second word may underflow to 0.
        alpha_lo[k] = std::ldexp(a[k].lo, e);
        beta[k] = std::ldexp(b[k].hi, eb);
        beta_lo[k] = std::ldexp(b[k].lo, eb);
    }
    return Report(index, kNoIndex, VELTRANE_OK);
}

extern "C" int veltrane_discrete(size_t n, size_t m, const double* points, const double* probs, double* x,
                                 double* w, void* work, size_t work_size, size_t* index) {
    if (n > VELTRANE_MAX_COUNT) return Report(index, kNoIndex, VELTRANE_ETOOMANY);
    if (n == 0) return Report(index, kNoIndex, VELTRANE_OK);
    if ((m > 0 && (points == nullptr || probs == nullptr)) || x == nullptr || w == nullptr || work == nullptr) {
        return Report(index, kNoIndex, VELTRANE_ENULL);
    }
    std::size_t at = kNoIndex;
    // The temporary source lives until the end of this full expression, so it is valid throughout
    // the call. x and w are passed on directly, without the staging in work that
    // veltrane_discrete_recurrence uses.
    const int status = veltrane::laws::DiscreteRule(n, ArraySource(m, points, probs), x, w, work, work_size, &at);
    return Report(index, at, status);
}

// total is the sum of the component counts, the same figure veltrane_mixture forms for itself.
extern "C" size_t veltrane_mixture_work_size(size_t n, size_t total) {
    return veltrane::laws::DiscreteWorkSize(n, total, true);
}

extern "C" int veltrane_mixture(size_t n, size_t c, const double* probs, const size_t* counts, const double* nodes,
                                const double* weights, double* x, double* w, void* work, size_t work_size,
                                size_t* index) {
    if (n > VELTRANE_MAX_COUNT) return Report(index, kNoIndex, VELTRANE_ETOOMANY);
    if (n == 0) return Report(index, kNoIndex, VELTRANE_OK);
    if ((c > 0 && (probs == nullptr || counts == nullptr)) || x == nullptr || w == nullptr || work == nullptr) {
        return Report(index, kNoIndex, VELTRANE_ENULL);
    }
    std::size_t total = 0;
    for (std::size_t j = 0; j < c; ++j) {
        // A component may be empty only if its probability is 0. The index reported here is the
        // component j, while the index from MixtureSource::Check is a position in the joined
        // nodes. That the probabilities sum to 1 is not required here.
        if (!std::isfinite(probs[j]) || probs[j] < 0.0 || (probs[j] > 0.0 && counts[j] == 0)) {
            return Report(index, j, VELTRANE_ECOMPONENT);
        }
        // The room left is compared before adding, because total + counts[j] would wrap around
        // silently in size_t and leave a total smaller than the entries Fill walks through.
        if (counts[j] > static_cast<std::size_t>(-1) - total) return Report(index, kNoIndex, VELTRANE_ESTORAGE);
        total += counts[j];
    }
    // This test has to wait for the sum: nodes and weights may be null when every component is
    // empty, which is known only once counts has been read.
    if (total > 0 && (nodes == nullptr || weights == nullptr)) return Report(index, kNoIndex, VELTRANE_ENULL);
    std::size_t at = kNoIndex;
    const MixtureSource source(c, probs, counts, nodes, weights, total);
    const int status = veltrane::laws::DiscreteRule(n, source, x, w, work, work_size, &at);
    return Report(index, at, status);
}
