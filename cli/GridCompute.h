// The grid of a request, computed through the library's grid interface
// (veltrane_grids.h) into arrays the command owns, and the library's
// statuses turned into the command's messages.
#ifndef VELTRANE_CLI_GRIDCOMPUTE_H
#define VELTRANE_CLI_GRIDCOMPUTE_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "GridRequest.h"

namespace veltrane_cli {

// count rows of d nodes, row-major (node i, dimension k at nodes[i*d + k]),
// and their count weights, in the library's order.
struct Grid {
    std::size_t d = 0;
    std::size_t count = 0;
    std::vector<double> nodes;
    std::vector<double> weights;
};

// The most memory the command takes, unless --max-memory says otherwise,
// for a grid's arrays and the library's workspace: 1 GiB. The printed text
// is written as it is made, a part at a time, and needs no more.
constexpr std::size_t kGridMemoryLimit = std::size_t{1} << 30;

// Fills *grid for a parsed request. Where the library refuses the request,
// or the grid would need more than request.maxMemory bytes, returns instead
// one line that names the argument as the user wrote it and the library's
// words; *grid is then not to be printed.
std::optional<std::string> ComputeGrid(const GridRequest& request, Grid* grid);

}  // namespace veltrane_cli

#endif
