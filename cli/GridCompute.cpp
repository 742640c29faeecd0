// The size query comes first and answers for every argument; its refusal
// gives the verdict, and the command then finds which argument it is about
// by asking the library again of that argument alone (one law, one level,
// the leading blocks of the covariance): the ranges are the library's, not
// repeated here. For the multivariate normal the covariance is checked
// before any grid is built (veltrane_xgrid_mvnorm with no rows).
//
// The workspace is the command's to allocate: the size query gives the
// count bound and the library's workspace, and a grid whose arrays and
// workspace pass kGridMemoryLimit is refused with its size before anything
// is allocated.
#include "GridCompute.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>

#include "Format.h"
#include "GridLaw.h"
#include "Text.h"

namespace veltrane_cli {
namespace {

constexpr veltrane_law kStandardNormal = {VELTRANE_LAW_NORM, 0.0, 0.0, 0.0, 1.0};

std::string Words(int status) { return veltrane_strerror(status); }

// "LEVEL '3'" or "N '4,5'": the levels as written.
std::string LevelsArgument(const GridRequest& r) {
    return std::string(r.LibraryKind() == VELTRANE_XGRID_PRODUCT ? "N " : "LEVEL ") + Quoted(r.levelsText);
}

// The piece of the levels argument that gave dimension k's level.
std::string LevelArgument(const GridRequest& r, std::size_t k) {
    const std::string& piece = r.levelTexts.size() == 1 ? r.levelTexts[0] : r.levelTexts[k];
    return std::string(r.LibraryKind() == VELTRANE_XGRID_PRODUCT ? "N " : "LEVEL ") + Quoted(piece);
}

std::string Dimensions(const GridRequest& r) {
    const std::size_t d = r.Dimension();
    if (r.kind == GridKind::kMvnorm) return std::to_string(d) + (d == 1 ? " dimension" : " dimensions");
    return std::to_string(d) + (d == 1 ? " law" : " laws");
}

int SizeQuery(const veltrane_law& law, std::size_t level, int kind) {
    std::size_t bound = 0, work = 0;
    return veltrane_xgrid_size(1, &law, &level, kind, &bound, &work);
}

// What parameter p of a refused law must be (veltrane_grids.h's ranges):
// a shape above 0 whose rule exponent stays above -1, loc finite, scale
// finite and above 0; a scale that is all of that was refused because the
// bounded law's upper end loc + scale overflows.
std::string ParameterRange(const veltrane_law& law, std::size_t p) {
    const std::string name = LawParameterName(law, p);
    const double v = LawParameter(law, p);
    if (name == "loc") return "must be finite";
    if (!(std::isfinite(v) && v > 0.0)) return "must be finite and greater than 0";
    if (name == "scale") return "the upper end loc + scale must be finite";
    return "must be large enough that the rule's exponent stays above -1 (at least about " +
           std::string(name == "df" ? "1.1e-16" : "5.6e-17") + ")";
}

// The law, and within it the first parameter, that the library refuses:
// the first p for which the law with its first p parameters (the others at
// admitted values) is refused.
std::string LawRefusal(const GridRequest& r, int status) {
    for (const WrittenLaw& w : r.laws) {
        if (SizeQuery(w.law, 1, VELTRANE_XGRID_PRODUCT) == VELTRANE_OK) continue;
        for (std::size_t p = 1; p <= LawParameterCount(w.law); ++p) {
            if (SizeQuery(LawPrefix(w.law, p), 1, VELTRANE_XGRID_PRODUCT) != VELTRANE_OK) {
                return "law " + Quoted(w.text) + ": " + LawParameterName(w.law, p - 1) + " = " +
                       w.parameterTexts[p - 1] + ": " + ParameterRange(w.law, p - 1);
            }
        }
        return "law " + Quoted(w.text) + ": " + Words(status);
    }
    return Words(status);
}

std::string LevelRefusal(const GridRequest& r, int status) {
    for (std::size_t k = 0; k < r.levels.size(); ++k) {
        // A nested rule's last level is its law's.
        const veltrane_law& law = r.kind == GridKind::kMvnorm ? kStandardNormal : r.laws[k].law;
        if (SizeQuery(law, r.levels[k], r.LibraryKind()) != VELTRANE_OK) {
            return LevelArgument(r, k) + ": " + Words(status);
        }
    }
    return LevelsArgument(r) + " for " + Dimensions(r) + ": " + Words(status);
}

// A product's size is n_1 ... n_d, exactly when it fits 64 bits.
std::string ProductSize(const GridRequest& r) {
    std::uint64_t exact = 1;
    long double approximate = 1.0L;
    bool fits = true;
    std::string factors;
    for (const std::size_t n : r.levels) {
        if (!factors.empty()) factors += " x ";
        factors += std::to_string(n);
        approximate *= static_cast<long double>(n);
        fits = fits && (n == 0 || exact <= UINT64_MAX / n);
        if (fits) exact *= n;
    }
    if (fits) return factors + " = " + std::to_string(static_cast<unsigned long long>(exact)) + " nodes";
    // Printed as a double: Windows' C library has no long double %g.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", static_cast<double>(approximate));
    return factors + " = " + buf + " nodes";
}

std::string SizeRefusal(const GridRequest& r, int status) {
    switch (status) {
        case VELTRANE_EBADDIMENSION:
            return (r.kind == GridKind::kMvnorm ? "option '--mean' with " : "") + Dimensions(r) + ": " +
                   Words(status);
        case VELTRANE_EBADLAW: return LawRefusal(r, status);
        case VELTRANE_EBADLEVEL: return LevelRefusal(r, status);
        case VELTRANE_ETOOLARGE:
            if (r.LibraryKind() == VELTRANE_XGRID_PRODUCT) {
                return LevelsArgument(r) + " for " + Dimensions(r) + ": " + ProductSize(r) + ": " + Words(status);
            }
            return LevelsArgument(r) + " for " + Dimensions(r) + ": " + Words(status);
        default: return std::string(GridKindName(r.kind)) + ": " + Words(status);
    }
}

// The covariance and the mean, checked before any grid is built.
std::optional<std::string> CheckMvnorm(const GridRequest& r) {
    const std::size_t d = r.mean.size();
    std::vector<double> chol(d * d);
    const int status = veltrane_xgrid_mvnorm(d, r.mean.data(), r.cov.data(), chol.data(), 0, nullptr);
    switch (status) {
        case VELTRANE_OK: return std::nullopt;
        case VELTRANE_EBADLAW: {
            const double one = 1.0;
            for (std::size_t j = 0; j < d; ++j) {
                if (veltrane_xgrid_mvnorm(1, &r.mean[j], &one, chol.data(), 0, nullptr) != VELTRANE_OK) {
                    return "option '--mean' " + Quoted(r.meanText) + ": value " + std::to_string(j + 1) + " = " +
                           Trimmed(Split(r.meanText, ',')[j]) + ": the mean must be finite";
                }
            }
            break;
        }
        case VELTRANE_ENOTSYMMETRIC:
            // The first entry, in the lower triangle row by row, that is
            // not finite or not equal to its mirror, to point at.
            for (std::size_t j = 0; j < d; ++j) {
                for (std::size_t k = 0; k <= j; ++k) {
                    const double a = r.cov[j * d + k], b = r.cov[k * d + j];
                    if (std::isfinite(a) && a == b) continue;
                    const std::vector<std::string> rows = Split(r.covText, ';');
                    const auto entry = [&](std::size_t row, std::size_t col) {
                        return "(" + std::to_string(row + 1) + "," + std::to_string(col + 1) + ") = " +
                               Trimmed(Split(rows[row], ',')[col]);
                    };
                    return "option '--cov' " + Quoted(r.covText) + ": entry " + entry(k, j) +
                           (j == k ? "" : ", entry " + entry(j, k)) + ": " + Words(status);
                }
            }
            break;
        case VELTRANE_ENOTPOSDEF:
            // The first leading block that is not positive definite.
            for (std::size_t m = 1; m <= d; ++m) {
                std::vector<double> block(m * m);
                for (std::size_t j = 0; j < m; ++j)
                    for (std::size_t k = 0; k < m; ++k) block[j * m + k] = r.cov[j * d + k];
                if (veltrane_xgrid_mvnorm(m, r.mean.data(), block.data(), chol.data(), 0, nullptr) != VELTRANE_OK) {
                    return "option '--cov' " + Quoted(r.covText) + ": " + Words(status) + " (its leading " +
                           std::to_string(m) + " x " + std::to_string(m) + " block is not)";
                }
            }
            break;
        default: break;
    }
    return (status == VELTRANE_EBADDIMENSION ? "option '--mean' with " + Dimensions(r) : std::string("mvnorm")) +
           ": " + Words(status);
}

// The law whose largest rule the library does not resolve.
std::string UnresolvedRefusal(const GridRequest& r, int status) {
    for (std::size_t k = 0; k < r.laws.size(); ++k) {
        const std::size_t n = r.levels[k];
        std::size_t bound = 0, workBytes = 0, count = 0;
        if (veltrane_xgrid_size(1, &r.laws[k].law, &n, VELTRANE_XGRID_PRODUCT, &bound, &workBytes) != VELTRANE_OK)
            continue;
        std::vector<double> x(bound), w(bound), work(workBytes / sizeof(double) + 1);
        if (veltrane_xgrid(1, &r.laws[k].law, &n, VELTRANE_XGRID_PRODUCT, x.data(), w.data(), bound, work.data(),
                           work.size() * sizeof(double), &count) == VELTRANE_EUNRESOLVED) {
            return "law " + Quoted(r.laws[k].text) + " at " + LevelArgument(r, k) + ": " + Words(status);
        }
    }
    return std::string(GridKindName(r.kind)) + " " + LevelsArgument(r) + ": " + Words(status);
}

// The command's formats promise finite numbers. The library refuses a law
// whose nodes loc + scale * Y overflow, but not a multivariate normal's
// rows mean + C z that do; such a grid is refused here, naming what gave
// the node.
std::optional<std::string> NonFinite(const GridRequest& r, const Grid& g) {
    for (std::size_t i = 0; i < g.count; ++i) {
        for (std::size_t k = 0; k < g.d; ++k) {
            const double x = g.nodes[i * g.d + k];
            if (std::isfinite(x) && std::isfinite(g.weights[i])) continue;
            const std::string what = r.kind == GridKind::kMvnorm ? "mvnorm" : "law " + Quoted(r.laws[k].text);
            return what + ": the grid's node " + std::to_string(i + 1) + " has x" + std::to_string(k + 1) + " = " +
                   Number(x) + " and weight " + Number(g.weights[i]) + ", not finite in double precision";
        }
    }
    return std::nullopt;
}

std::string Bytes(long double bytes) {
    char buf[64];
    const bool gib = bytes >= 1073741824.0L, mib = bytes >= 1048576.0L;
    // As doubles (Windows' C library has no long double %f): byte counts
    // below 2^53 are exact.
    std::snprintf(buf, sizeof buf, "%.0f bytes (%.3f %s)", static_cast<double>(bytes),
                  static_cast<double>(bytes / (gib ? 1073741824.0L : mib ? 1048576.0L : 1024.0L)),
                  gib ? "GiB" : mib ? "MiB" : "KiB");
    return buf;
}

}  // namespace

std::optional<std::string> ComputeGrid(const GridRequest& r, Grid* grid) {
    const std::size_t d = r.Dimension();
    std::vector<veltrane_law> laws;
    for (const WrittenLaw& w : r.laws) laws.push_back(w.law);
    if (r.kind == GridKind::kMvnorm) {
        if (auto e = CheckMvnorm(r)) return e;
        laws.assign(d, kStandardNormal);
    }
    const int kind = r.LibraryKind();
    std::size_t bound = 0, workBytes = 0;
    if (const int s = veltrane_xgrid_size(d, laws.data(), r.levels.data(), kind, &bound, &workBytes)) {
        return SizeRefusal(r, s);
    }
    // Nodes and weights, (d + 1) doubles per row of the bound, and the
    // workspace; in long double, where no count the library admits
    // overflows.
    const long double bytes = static_cast<long double>(bound) * static_cast<long double>(d + 1) * sizeof(double) +
                              static_cast<long double>(workBytes);
    if (bytes > static_cast<long double>(r.maxMemory)) {
        return std::string(GridKindName(r.kind)) + " " + LevelsArgument(r) + " for " + Dimensions(r) + ": up to " +
               std::to_string(bound) + " nodes, " + Bytes(bytes) + " of memory, above the limit of " +
               Bytes(static_cast<long double>(r.maxMemory)) +
               (r.maxMemoryText.empty() ? " (see --max-memory)" : " (--max-memory " + r.maxMemoryText + ")");
    }
    grid->d = d;
    try {
        grid->nodes.assign(bound * d, 0.0);
        grid->weights.assign(bound, 0.0);
        std::vector<double> work(workBytes / sizeof(double) + 1);  // doubles: aligned for double
        const int s = veltrane_xgrid(d, laws.data(), r.levels.data(), kind, grid->nodes.data(), grid->weights.data(),
                                     bound, work.data(), work.size() * sizeof(double), &grid->count);
        if (s == VELTRANE_EUNRESOLVED) return UnresolvedRefusal(r, s);
        if (s != VELTRANE_OK) return std::string(GridKindName(r.kind)) + ": " + Words(s);
    } catch (const std::bad_alloc&) {
        return std::string(GridKindName(r.kind)) + " " + LevelsArgument(r) + ": cannot allocate " + Bytes(bytes);
    }
    grid->nodes.resize(grid->count * d);
    grid->weights.resize(grid->count);
    if (r.kind == GridKind::kMvnorm) {
        std::vector<double> chol(d * d);
        const int s = veltrane_xgrid_mvnorm(d, r.mean.data(), r.cov.data(), chol.data(), grid->count,
                                            grid->nodes.data());
        if (s != VELTRANE_OK) return std::string("mvnorm: ") + Words(s);  // checked above: does not arise
    }
    return NonFinite(r, *grid);
}

}  // namespace veltrane_cli
