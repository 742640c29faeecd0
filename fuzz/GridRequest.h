// One request of the grid interface (veltrane_grids.h): a grid of d laws
// and levels built in caller storage, optionally turned into a multivariate
// normal, or an expectation over the laws.
#ifndef VELTRANE_FUZZ_GRIDREQUEST_H
#define VELTRANE_FUZZ_GRIDREQUEST_H

#include <cstddef>
#include <string>

#include "ByteSource.h"
#include "veltrane_grids.h"

namespace veltrane_fuzz {

// The first bytes fuzz_entry_points.cpp reserves: grids, then the
// multivariate normal, then expectations.
constexpr unsigned kGridRequestFirst = 0xf6;
constexpr unsigned kMvNormRequestFirst = 0xfa;
constexpr unsigned kExpectRequestFirst = 0xfc;
constexpr unsigned kGridRequestLast = 0xfd;

enum class GridCall : unsigned { kGrid, kMvNorm, kExpect };

// What the caller's storage gets wrong on purpose (one request in four).
enum class Shortfall : unsigned { kNone, kCapacity, kWork, kMisaligned, kNullOutput };

struct GridRequest {
    GridCall call = GridCall::kGrid;
    std::size_t d = 1;  // any size_t; at most VELTRANE_XGRID_MAX_DIMENSION entries are held
    veltrane_law laws[VELTRANE_XGRID_MAX_DIMENSION] = {};
    std::size_t levels[VELTRANE_XGRID_MAX_DIMENSION] = {};
    int kind = VELTRANE_XGRID_PRODUCT;
    Shortfall shortfall = Shortfall::kNone;
    unsigned null_output = 0;  // which output is null under kNullOutput
    bool flush_high = false;
    // mvnorm: the mean and the covariance, d x d row-major.
    double mean[VELTRANE_XGRID_MAX_DIMENSION] = {};
    double cov[VELTRANE_XGRID_MAX_DIMENSION * VELTRANE_XGRID_MAX_DIMENSION] = {};
    // expect
    std::size_t max_level = 1;
    double rtol = 0.0;
    double atol = 0.0;
    unsigned stop_at = 0;  // the callback's call that returns a stop status; 0: never
    int stop_status = 0;
};

// The bytes: the marker, then d (a byte: mostly 1-8, also up to 64, 0 and
// past the limit), a palette of up to four laws and four levels (or counts:
// mostly 1-6, up to 48, up to 2^16 + 1, and the limits)
// and for each dimension two bits choosing its law and two its level, so
// that many dimensions share a few distinct levels; kind, a storage byte;
// then for mvnorm a factor L (cov = L L^T, exactly symmetric) with an
// optional broken entry and the mean, for expect max_level, the tolerances
// and the stop.
GridRequest DecodeGridRequest(ByteSource& in);

std::string Describe(const GridRequest& r);

// The number of dimensions held in the arrays: min(d, the limit).
std::size_t HeldDimensions(const GridRequest& r);

}  // namespace veltrane_fuzz

#endif
