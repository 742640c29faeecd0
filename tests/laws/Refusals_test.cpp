// The refusals of veltrane_recurrence.h: which status, which index, and
// nothing written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "veltrane_recurrence.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The largest size_t, which cannot be an entry's position. The tests expect it on success and when
// the refusal is about the count, not an entry.
constexpr size_t kNoIndex = static_cast<size_t>(-1);

// A 6-term Hermite recurrence with one entry changed.
struct CoefficientCase {
    const char* name;
    // Also the position in the test's arrays table, whose order has to stay the same as this one.
    int which;  // 0 alpha, 1 beta, 2 alpha_lo, 3 beta_lo
    size_t k;
    double value;
    int status;
};

// The status goes by the sum of high and low word: beta_4 is 2.0, and a low word of -2.0 makes it
// 0, which is refused like a plain 0. For alpha_2 both words are the largest finite double, so
// each is a valid number but their sum overflows. The value -2^-1074 shows that the sign test has
// no tolerance.
const CoefficientCase kCoefficientCases[] = {
    {"beta_0 zero: the mass", 1, 0, 0.0, VELTRANE_EBETA},
    {"beta_3 zero", 1, 3, 0.0, VELTRANE_EBETA},
    {"beta_5 negative", 1, 5, -0.5, VELTRANE_EBETA},
    {"beta_2 the least negative", 1, 2, -0x1p-1074, VELTRANE_EBETA},
    {"beta_4 cancelled by its low word", 3, 4, -2.0, VELTRANE_EBETA},
    {"alpha_1 NaN", 0, 1, kNaN, VELTRANE_EBADNUMBER},
    {"alpha_5 infinite", 0, 5, -kInf, VELTRANE_EBADNUMBER},
    {"beta_2 infinite", 1, 2, kInf, VELTRANE_EBADNUMBER},
    {"alpha_lo_3 NaN", 2, 3, kNaN, VELTRANE_EBADNUMBER},
    {"beta_lo_0 infinite", 3, 0, kInf, VELTRANE_EBADNUMBER},
    {"alpha_2 pair overflows", 2, 2, 0x1.fffffffffffffp+1023, VELTRANE_EBADNUMBER},
};

TEST(Refusals, CoefficientsNameTheirIndexAndWriteNothing) {
    for (const CoefficientCase& c : kCoefficientCases) {
        const size_t n = 6;
        std::vector<double> a(n, 0.0), b = {1.0, 0.5, 1.0, 1.5, 2.0, 2.5}, alo(n, 0.0), blo(n, 0.0);
        // The overflow needs two large words, while a case changes just one. The high word is
        // therefore set here and the low word by the general assignment below.
        if (c.which == 2 && c.k == 2) a[2] = 0x1.fffffffffffffp+1023;
        std::vector<double>* arrays[] = {&a, &b, &alo, &blo};
        (*arrays[c.which])[c.k] = c.value;
        std::vector<double> x(n, -7.0), w(n, -7.0);
        std::vector<double> work(veltrane_recurrence_work_size(n) / sizeof(double));
        // 99 lies outside 0 to 5, so an index that was never set cannot pass for the expected one.
        size_t index = 99;
        EXPECT_EQ(veltrane_from_recurrence(n, a.data(), b.data(), alo.data(), blo.data(), x.data(), w.data(),
                                           work.data(), work.size() * sizeof(double), &index),
                  c.status)
            << c.name;
        EXPECT_EQ(index, c.k) << c.name;
        for (size_t i = 0; i < n; ++i) EXPECT_TRUE(x[i] == -7.0 && w[i] == -7.0) << c.name;
    }
    // The first refused coefficient is the one named: beta_1 before alpha_2.
    std::vector<double> a = {0.0, 0.0, kNaN}, b = {1.0, -1.0, 1.0}, x(3), w(3), work(64);
    // Entries are examined by k across both arrays. A pass over all of alpha first would report
    // the NaN at index 2 with VELTRANE_EBADNUMBER instead.
    size_t index = 0;
    EXPECT_EQ(veltrane_from_recurrence(3, a.data(), b.data(), nullptr, nullptr, x.data(), w.data(), work.data(),
                                       sizeof(double) * work.size(), &index),
              VELTRANE_EBETA);
    EXPECT_EQ(index, 1u);
}

TEST(Refusals, CountPointersAndStorage) {
    std::vector<double> a(4, 0.0), b = {1.0, 0.5, 1.0, 1.5}, x(4), w(4);
    std::vector<double> work(veltrane_recurrence_work_size(4) / sizeof(double) + 1);
    const size_t size = veltrane_recurrence_work_size(4);
    size_t index = 0;
    // The arrays hold only 4 entries, so this call relies on the count being refused before any of
    // them is read or written.
    EXPECT_EQ(veltrane_from_recurrence(VELTRANE_MAX_COUNT + 1, a.data(), b.data(), nullptr, nullptr, x.data(), w.data(),
                                       work.data(), size, &index),
              VELTRANE_ETOOMANY);
    EXPECT_EQ(index, kNoIndex);
    // alpha is required, unlike the low words, whose null is accepted in the successful call
    // below.
    EXPECT_EQ(veltrane_from_recurrence(4, nullptr, b.data(), nullptr, nullptr, x.data(), w.data(), work.data(), size,
                                       &index),
              VELTRANE_ENULL);
    // The size is counted in bytes, and a single byte too few is refused.
    EXPECT_EQ(veltrane_from_recurrence(4, a.data(), b.data(), nullptr, nullptr, x.data(), w.data(), work.data(),
                                       size - 1, &index),
              VELTRANE_ESTORAGE);
    // Only the alignment is wrong here: the extra element of work leaves room for size bytes even
    // from an address one byte further on.
    EXPECT_EQ(veltrane_from_recurrence(4, a.data(), b.data(), nullptr, nullptr, x.data(), w.data(),
                                       reinterpret_cast<char*>(work.data()) + 1, size, &index),
              VELTRANE_ESTORAGE);
    // With n = 0 nothing is read or written, so null pointers and a storage size of 0 are
    // accepted.
    EXPECT_EQ(veltrane_from_recurrence(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &index),
              VELTRANE_OK);
    // The same arguments with exactly the required size succeed, which shows that each refusal
    // above came from the one argument changed.
    EXPECT_EQ(veltrane_from_recurrence(4, a.data(), b.data(), nullptr, nullptr, x.data(), w.data(), work.data(), size,
                                       &index),
              VELTRANE_OK);
    EXPECT_EQ(index, kNoIndex);
    EXPECT_EQ(veltrane_recurrence_work_size(0), 0u);
}

struct PointCase {
    const char* name;
    std::vector<double> points, probs;
    size_t n;
    int status;
    // The offending entry for a bad number or a negative probability, the number of points when
    // all probabilities are 0, and the number of distinct supporting points for VELTRANE_ESUPPORT.
    size_t index;
};

TEST(Refusals, DiscreteLawsNameTheEntryOrTheSupport) {
    // Support counts distinct points of positive probability. The points 0, 1, 1, 2 give 3, so n =
    // 4 is refused with index 3. With probabilities 1, 0, 1 the middle point drops out and n = 3
    // is refused with index 2, while a probability of 0.5 there makes n = 3 just possible.
    const PointCase cases[] = {
        {"NaN point", {0.0, kNaN, 1.0}, {1.0, 1.0, 1.0}, 1, VELTRANE_EBADNUMBER, 1},
        {"infinite probability", {0.0, 1.0, 2.0}, {1.0, 1.0, kInf}, 1, VELTRANE_EBADNUMBER, 2},
        {"negative probability", {0.0, 1.0, 2.0}, {1.0, -0x1p-1074, 1.0}, 1, VELTRANE_EPROBABILITY, 1},
        {"all probabilities 0", {0.0, 1.0}, {0.0, 0.0}, 1, VELTRANE_EPROBABILITY, 2},
        {"n above 3 distinct points", {0.0, 1.0, 1.0, 2.0}, {1.0, 1.0, 1.0, 1.0}, 4, VELTRANE_ESUPPORT, 3},
        {"a point of probability 0 is no support", {0.0, 1.0, 2.0}, {1.0, 0.0, 1.0}, 3, VELTRANE_ESUPPORT, 2},
        {"-0 and +0 are one point", {-0.0, 0.0}, {1.0, 1.0}, 2, VELTRANE_ESUPPORT, 1},
        {"exactly the support", {0.0, 1.0, 2.0}, {1.0, 0.5, 1.0}, 3, VELTRANE_OK, kNoIndex},
    };
    for (const PointCase& c : cases) {
        const size_t m = c.points.size();
        std::vector<double> x(c.n, -7.0), w(c.n, -7.0);
        std::vector<double> work(veltrane_discrete_work_size(c.n, m) / sizeof(double) + 1);
        size_t index = 99;
        EXPECT_EQ(veltrane_discrete(c.n, m, c.points.data(), c.probs.data(), x.data(), w.data(), work.data(),
                                    work.size() * sizeof(double), &index),
                  c.status)
            << c.name;
        EXPECT_EQ(index, c.index) << c.name;
        // Only a refusal has to leave the outputs at -7.0; the accepted case fills them.
        if (c.status != VELTRANE_OK) {
            for (size_t i = 0; i < c.n; ++i) EXPECT_TRUE(x[i] == -7.0 && w[i] == -7.0) << c.name;
        }
    }
}

TEST(Refusals, MixturesNameTheComponentOrTheEntry) {
    // The components lie end to end: with counts {2, 3} the first owns -1 and 1, the second 5, 6
    // and 7. Each group's weights sum to 1.
    const double nodes[] = {-1.0, 1.0, 5.0, 6.0, 7.0};
    const double weights[] = {0.5, 0.5, 0.25, 0.5, 0.25};
    struct Case {
        const char* name;
        double probs[2];
        size_t counts[2];
        int status;
        // The component at fault for VELTRANE_ECOMPONENT, even when its probability is NaN. For
        // VELTRANE_ESUPPORT it is the number of distinct nodes left: probabilities {0, 1} drop the
        // first two of the five, and 3 are too few for n = 4.
        size_t index;
    } cases[] = {
        {"negative component probability", {0.5, -0.5}, {2, 3}, VELTRANE_ECOMPONENT, 1},
        {"NaN component probability", {kNaN, 0.5}, {2, 3}, VELTRANE_ECOMPONENT, 0},
        {"a component with no nodes", {0.5, 0.5}, {0, 5}, VELTRANE_ECOMPONENT, 0},
        {"fewer distinct nodes than n", {0.0, 1.0}, {2, 3}, VELTRANE_ESUPPORT, 3},
        {"a mixture of both", {0.25, 0.75}, {2, 3}, VELTRANE_OK, kNoIndex},
    };
    for (const Case& c : cases) {
        const size_t n = 4;
        std::vector<double> x(n, -7.0), w(n, -7.0);
        // 5 is the node count over all components, which every case keeps, {0, 5} included.
        std::vector<double> work(veltrane_mixture_work_size(n, 5) / sizeof(double) + 1);
        size_t index = 99;
        EXPECT_EQ(veltrane_mixture(n, 2, c.probs, c.counts, nodes, weights, x.data(), w.data(), work.data(),
                                   work.size() * sizeof(double), &index),
                  c.status)
            << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

TEST(Refusals, EveryStatusHasItsWords) {
    for (int s : {VELTRANE_EBADNUMBER, VELTRANE_EBETA, VELTRANE_EPROBABILITY, VELTRANE_ESUPPORT, VELTRANE_ECOMPONENT}) {
        // The std::string makes this a comparison of text; two char pointers would be compared by
        // address.
        EXPECT_NE(std::string(veltrane_strerror(s)), "unknown status") << s;
    }
}

}  // namespace
