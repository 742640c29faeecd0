// What `veltrane grid` is asked for, once its arguments have been read: the
// vocabulary shared by its parsing, computing and formatting.
#ifndef VELTRANE_CLI_GRIDREQUEST_H
#define VELTRANE_CLI_GRIDREQUEST_H

#include <cstddef>
#include <string>
#include <vector>

#include "Request.h"
#include "veltrane_grids.h"

namespace veltrane_cli {

// product and smolyak over the laws written on the command line; mvnorm
// over N(mean, cov), a smolyak grid of standard normals (or, with
// --product, their product) moved by the Cholesky factor of cov.
enum class GridKind { kProduct, kSmolyak, kMvnorm };

// One law as written, and the texts of the parameters the user gave
// (empty for those left at their defaults), in the law's signature order
// (GridLaw.h), so that a refusal names a parameter as it was written.
struct WrittenLaw {
    std::string text;
    veltrane_law law{};
    std::vector<std::string> parameterTexts;
};

struct GridRequest {
    GridKind kind = GridKind::kSmolyak;
    bool product = false;                  // mvnorm: a product of standard normals
    bool nested = false;                   // --rule nested: the laws' nested rules
    std::string levelsText;                // as written: "3" or "3,2"
    std::vector<std::string> levelTexts;   // its pieces
    std::vector<std::size_t> levels;       // one per dimension (a single level repeated)
    std::vector<WrittenLaw> laws;          // product, smolyak: one per dimension
    std::string meanText, covText;         // mvnorm, as written
    std::vector<double> mean;              // mvnorm: d values
    std::vector<double> cov;               // mvnorm: d x d, row-major
    OutputFormat format = OutputFormat::kTable;
    bool header = true;
    std::size_t maxMemory = 0;  // bytes: --max-memory, or the default limit (GridCompute.h)
    std::string maxMemoryText;  // as written; empty for the default

    std::size_t Dimension() const { return kind == GridKind::kMvnorm ? mean.size() : laws.size(); }
    // The library's kind of the grid that is built (for mvnorm, that of
    // its standard normals).
    int LibraryKind() const {
        if (kind == GridKind::kProduct || (kind == GridKind::kMvnorm && product)) return VELTRANE_XGRID_PRODUCT;
        return nested ? VELTRANE_XGRID_SMOLYAK_NESTED : VELTRANE_XGRID_SMOLYAK;
    }
};

// "product", "smolyak" or "mvnorm", as typed.
const char* GridKindName(GridKind kind);

}  // namespace veltrane_cli

#endif
