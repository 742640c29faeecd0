/*
 * Turns a seed into a repeatable list of library calls, and runs one such call in guarded memory
 * whose whole content is returned as bits. All random choices come from one generator in a fixed
 * order, so adding or moving a draw changes the requests that follow. Room decides both whether a
 * count may be placed in x[0] and how much memory a call gets, so the two agree. Running a request
 * changes only memory local to that call, so several threads can run the same one at once.
 */
#include "SoakRequests.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "veltrane.h"

namespace veltrane_soak {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint64_t kSentinelBits = 0x7ff4a5a5c3c3a5a5ULL;  // a signalling NaN no call produces
constexpr std::size_t kSlack = 3;   // sentinel words around every output block
constexpr std::int32_t kMaxCount = 40;

class Draw {
public:
    explicit Draw(std::uint64_t seed) : gen_(seed) {}
    double Unit() { return static_cast<double>(gen_() >> 11) * 0x1p-53; }  // [0, 1), 53 bits
    // bound must not be 0.
    std::uint64_t Below(std::uint64_t bound) { return gen_() % bound; }
    template <std::size_t N>
    double Pick(const double (&table)[N]) {
        return table[Below(N)];
    }

private:
    std::mt19937_64 gen_;
};

// An exponent every rule family accepts: mostly within (-1, 40], a fifth of
// the draws within 1e-15 .. 1 of -1, a few up to 1e6. The least value,
// -1 + 1e-15, is far above Hermite's -1 + 2^-53.
double Exponent(Draw& d) {
    const double u = d.Unit();
    // Spreads the distance from -1 evenly over its powers of ten: a draw of 0.5 gives 10^-7.5,
    // about 3.2e-8.
    if (u < 0.2) return -1.0 + std::pow(10.0, -15.0 * d.Unit());
    if (u < 0.35) return static_cast<double>(d.Below(44)) / 4.0 - 0.75;  // -0.75, -0.5, ..., 10
    if (u < 0.4) return std::pow(10.0, 6.0 * d.Unit());
    return -0.999 + 40.999 * d.Unit();
}

// What _dllGaussMaster alone may get besides: its answer to these is NaN.
const double kSolverOnlyExponents[] = {kNaN, kInf, -kInf, -1.0, -1.5, -1e300};

// 0.999 and 1.0, and their negatives, lie on either side of a change in the truncated value; 3e9
// and -2147483649.0 do not fit an int32, the latter by one.
const double kFlags[] = {0.0, -0.0, 0.5, -0.5, 0.999, -0.999, 1.0, -1.0, 2.0, 7.9, kNaN, kInf, 3e9, -2147483649.0};

// Counts that compute nothing (<= 0 after truncation, NaN, out of range)
// or truncate a fraction.
const double kOddCounts[] = {-3.0, 0.0, -0.0, -0.5, 0.75, 2.9, 39.999, kNaN, -kInf, 1e10, -2147483648.0};

double Count(Draw& d) {
    if (d.Unit() < 0.06) return d.Pick(kOddCounts);
    return static_cast<double>(d.Below(kMaxCount + 1));
}

double Sentinel() {
    double v;
    std::memcpy(&v, &kSentinelBits, sizeof v);
    return v;
}

// The number of x and w words a call may write.
std::size_t Room(double n) {
    // Written as a negation so that NaN also ends here, along with negative counts and fractions
    // below 1.
    if (!(n >= 1.0)) return 0;
    // The bound is tested before the cast, which is undefined for a double out of range. 2.9 gives
    // 2 words, 1e10 gives none.
    return n < static_cast<double>(kMaxCount) + 1.0 ? static_cast<std::size_t>(n) : 0U;
}

}  // namespace

std::vector<Request> MakeRequests(std::uint64_t seed, std::size_t size) {
    Draw d(seed);
    std::vector<Request> out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        Request r{};
        // Round robin over the entry points; this needs the values of Entry to run from 0 to
        // kEntries - 1.
        r.entry = static_cast<Entry>(i % kEntries);
        r.n = Count(d);
        r.alpha = Exponent(d);
        r.beta = Exponent(d);
        r.flag = 0.0;
        if (r.entry == Entry::kGaussMaster) {
            r.flag = d.Pick(kFlags);
            if (d.Unit() < 0.1) r.alpha = d.Pick(kSolverOnlyExponents);
            if (d.Unit() < 0.1) r.beta = d.Pick(kSolverOnlyExponents);
        }
        // The draw comes first, so the generator advances equally for every count. Without room
        // x[0] would be a slack word.
        r.count_in_x0 = d.Unit() < 0.125 && Room(r.n) >= 1;
        out.push_back(r);
    }
    return out;
}

std::vector<std::uint64_t> CallAndCapture(const Request& r) {
    // [slack][x][slack][w][slack][w0][slack][w1][slack]
    const std::size_t room = Room(r.n);
    const std::size_t x_at = kSlack;
    const std::size_t w_at = x_at + room + kSlack;
    const std::size_t w0_at = w_at + room + kSlack;
    const std::size_t w1_at = w0_at + 1 + kSlack;
    // For room = 2 the blocks start at 3, 8, 13 and 17 of 21 words. w0 and w1 have their places
    // even for entry points that do not take them, and must then still hold the sentinel.
    std::vector<double> mem(w1_at + 1 + kSlack, Sentinel());
    double* x = mem.data() + x_at;
    double* w = mem.data() + w_at;
    double* w0 = mem.data() + w0_at;
    double* w1 = mem.data() + w1_at;

    const double count = r.n;
    const double* n = &count;
    if (r.count_in_x0) {
        x[0] = r.n;
        n = x;
    }
    const double alpha = r.alpha;
    const double beta = r.beta;
    const double flag = r.flag;
    switch (r.entry) {
        case Entry::kGaussMaster: _dllGaussMaster(n, &alpha, &beta, &flag, x, w); break;
        case Entry::kJacobi: _dllJacobi(n, &alpha, &beta, x, w); break;
        case Entry::kRadauJacobi: _dllRadauJacobi(n, &alpha, &beta, x, w, w0); break;
        case Entry::kLobattoJacobi: _dllLobattoJacobi(n, &alpha, &beta, x, w, w0, w1); break;
        case Entry::kLaguerre: _dllLaguerre(n, &alpha, x, w); break;
        case Entry::kHermite: _dllHermite(n, &alpha, x, w); break;
    }
    // As integers, equal NaNs compare equal and -0 differs from +0, neither of which holds for
    // doubles.
    std::vector<std::uint64_t> bits(mem.size());
    std::memcpy(bits.data(), mem.data(), mem.size() * sizeof(double));
    return bits;
}

std::string Describe(const Request& r) {
    char text[256];
    std::snprintf(text, sizeof text, "%s(n=%a, alpha=%a, beta=%a, flag=%a)%s", veltrane_test::EntryName(r.entry), r.n, r.alpha, r.beta,
                  r.flag, r.count_in_x0 ? " with the count in x[0]" : "");
    return text;
}

}  // namespace veltrane_soak
