#include "GridRequest.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstdio>

#include "Values.h"

namespace veltrane_fuzz {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = HUGE_VAL;

const std::size_t kOddDimensions[] = {0, VELTRANE_XGRID_MAX_DIMENSION, VELTRANE_XGRID_MAX_DIMENSION + 1, SIZE_MAX,
                                      48, 32, 63};
const std::size_t kOddLevels[] = {0, VELTRANE_MAX_COUNT, VELTRANE_MAX_COUNT + 1, SIZE_MAX, 1000, 65, 33, 17, 129};
const double kScales[] = {1.0, 0.5, 2.0, 1e-300, 1e300, DBL_MAX, 0.0, -1.0, kNaN, kInf, 0x1p-1074, 1e-10};
const double kLocs[] = {0.0, -1.0, 1e300, -DBL_MAX, DBL_MAX, kNaN, -kInf, 1e16, 3.0};

template <typename T, std::size_t N>
T Pick(const T (&table)[N], unsigned byte) {
    return table[byte % N];
}

// A shape: one more than an exponent (Values.h), so that the guards near
// -1 become shapes near 0; or a plain small shape.
double Shape(ByteSource& in) {
    const unsigned s = in.Byte();
    if (s < 96) return 0.5 + 0.5 * (s % 8);
    return 1.0 + DecodeExponent(in);
}

veltrane_law Law(ByteSource& in) {
    veltrane_law law{};
    const unsigned kind = in.Byte();
    law.kind = kind < 0xf8 ? static_cast<int>(kind % 6) + 1 : static_cast<int>(kind % 3) * 7 - 7;  // -7, 0, 7
    law.a = Shape(in);
    law.b = (kind & 0x40U) != 0 ? law.a : Shape(in);  // beta(a, a) has a rule of its own
    const unsigned place = in.Byte();
    law.loc = place < 0xc0 ? 0.0 : (place < 0xe0 ? Pick(kLocs, place) : DecodeExponent(in));
    law.scale = place < 0x80 ? 1.0 : (place < 0xf0 ? Pick(kScales, place) : DecodeExponent(in));
    return law;
}

std::size_t Level(ByteSource& in) {
    const unsigned s = in.Byte();
    if (s < 0xc0) return 1 + s % 6;
    if (s < 0xe0) return 1 + s % 48;
    if (s < 0xf0) {
        // Up to 2^16: a few of these make the common multiple of the
        // L_k - 1 of an anisotropic grid pass its limit.
        const unsigned hi = in.Byte();
        const unsigned lo = in.Byte();
        return 1 + ((hi << 8) | lo);
    }
    return Pick(kOddLevels, s);
}

// A factor entry: small numbers of either sign mostly, extremes sometimes.
double FactorEntry(ByteSource& in) {
    const unsigned s = in.Byte();
    if (s < 0xe0) return (static_cast<int>(s % 17) - 8) / 4.0;
    return DecodeExponent(in);
}

}  // namespace

std::size_t HeldDimensions(const GridRequest& r) {
    return r.d < VELTRANE_XGRID_MAX_DIMENSION ? r.d : VELTRANE_XGRID_MAX_DIMENSION;
}

GridRequest DecodeGridRequest(ByteSource& in) {
    GridRequest r;
    const unsigned marker = in.Byte();
    r.call = marker >= kExpectRequestFirst ? GridCall::kExpect
                                           : (marker >= kMvNormRequestFirst ? GridCall::kMvNorm : GridCall::kGrid);
    const unsigned dim = in.Byte();
    r.d = dim < 0xc0 ? 1 + dim % 8 : (dim < 0xf0 ? 1 + dim % 64 : Pick(kOddDimensions, dim));
    const unsigned palette = in.Byte();
    veltrane_law laws[4];
    std::size_t levels[4];
    const unsigned nlaws = 1 + (palette & 3U), nlevels = 1 + ((palette >> 2) & 3U);
    for (unsigned i = 0; i < nlaws; ++i) laws[i] = Law(in);
    for (unsigned i = 0; i < nlevels; ++i) levels[i] = Level(in);
    const std::size_t held = HeldDimensions(r);
    for (std::size_t k = 0; k < held; ++k) {
        const unsigned pick = in.Byte();
        r.laws[k] = laws[(pick & 3U) % nlaws];
        r.levels[k] = levels[((pick >> 2) & 3U) % nlevels];
    }
    const unsigned kind = in.Byte();
    r.kind = kind < 0xf0 ? 1 + static_cast<int>(kind % 3) : static_cast<int>(kind % 6) - 1;  // -1 .. 4
    const unsigned storage = in.Byte();
    r.flush_high = (storage & 1U) != 0;
    const unsigned fault = (storage >> 1) & 15U;
    r.shortfall = fault < 12 ? Shortfall::kNone : static_cast<Shortfall>(fault - 11);
    r.null_output = storage >> 5;
    if (r.call == GridCall::kMvNorm) {
        // Standard normals underneath; cov = L L^T with each entry formed
        // once and mirrored, so it is exactly symmetric unless broken.
        for (std::size_t k = 0; k < held; ++k) r.laws[k] = veltrane_law{VELTRANE_LAW_NORM, 1.0, 1.0, 0.0, 1.0};
        double l[VELTRANE_XGRID_MAX_DIMENSION * VELTRANE_XGRID_MAX_DIMENSION] = {};
        for (std::size_t j = 0; j < held; ++j) {
            for (std::size_t k = 0; k < j; ++k) l[j * held + k] = FactorEntry(in);
            const double diag = FactorEntry(in);
            l[j * held + j] = diag == 0.0 ? 1.0 : diag;
            r.mean[j] = FactorEntry(in);
        }
        for (std::size_t j = 0; j < held; ++j)
            for (std::size_t k = 0; k <= j; ++k) {
                double s = 0.0;
                for (std::size_t m = 0; m <= k; ++m) s = s + l[j * held + m] * l[k * held + m];
                r.cov[j * held + k] = r.cov[k * held + j] = s;
            }
        const unsigned broken = in.Byte();
        const std::size_t at = held == 0 ? 0 : (in.Byte() % (held * held));
        if (held > 0 && broken >= 0xc0) {
            const double bad[] = {kNaN, kInf, -1.0, 0.0, r.cov[at] * (1.0 + 0x1p-52), -r.cov[at]};
            r.cov[at] = Pick(bad, broken);
        }
        if (held > 0 && broken >= 0xb0 && broken < 0xc0) r.mean[at % held] = (broken & 1U) ? kNaN : -kInf;
    }
    if (r.call == GridCall::kExpect) {
        const unsigned level = in.Byte();
        r.max_level = level < 0xf0 ? level % 7 : Pick(kOddLevels, level);
        const unsigned tol = in.Byte();
        r.rtol = tol < 0xc0 ? 1e-10 * (tol % 4) : DecodeExponent(in);
        r.atol = tol < 0xc0 ? 1e-12 * (tol % 3) : DecodeExponent(in);
        const unsigned stop = in.Byte();
        r.stop_at = stop < 0x80 ? 0 : 1 + stop % 4;
        r.stop_status = (stop & 1U) ? -1 : static_cast<int>(stop);
    }
    return r;
}

std::string Describe(const GridRequest& r) {
    static const char* const kCalls[] = {"veltrane_xgrid", "veltrane_xgrid_mvnorm", "veltrane_xgrid_expect"};
    std::string out;
    char text[256];
    std::snprintf(text, sizeof text, "%s(d=%zu, kind=%d, shortfall=%u/%u, %s guard",
                  kCalls[static_cast<unsigned>(r.call)], r.d, r.kind, static_cast<unsigned>(r.shortfall),
                  r.null_output, r.flush_high ? "upper" : "lower");
    out += text;
    if (r.call == GridCall::kExpect) {
        std::snprintf(text, sizeof text, ", max_level=%zu, rtol=%a, atol=%a, stop at call %u with %d", r.max_level,
                      r.rtol, r.atol, r.stop_at, r.stop_status);
        out += text;
    }
    out += ")";
    const std::size_t held = HeldDimensions(r);
    for (std::size_t k = 0; k < held; ++k) {
        const veltrane_law& l = r.laws[k];
        std::snprintf(text, sizeof text, "\n  dim %zu: law %d (a=%a, b=%a, loc=%a, scale=%a) level %zu", k, l.kind, l.a,
                      l.b, l.loc, l.scale, r.levels[k]);
        out += text;
    }
    if (r.call == GridCall::kMvNorm) {
        for (std::size_t j = 0; j < held; ++j) {
            std::snprintf(text, sizeof text, "\n  mean[%zu]=%a cov row:", j, r.mean[j]);
            out += text;
            for (std::size_t k = 0; k < held; ++k) {
                std::snprintf(text, sizeof text, " %a", r.cov[j * held + k]);
                out += text;
            }
        }
    }
    return out;
}

}  // namespace veltrane_fuzz
