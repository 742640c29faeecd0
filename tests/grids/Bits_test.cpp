// The grids of GridRequests.h against data/grids_bits.txt (written by
// dump_grids.cpp), bit for bit: the file the Python and R tests read too, so
// the three hosts agree to the bit; and the C++ layer against the C
// interface called directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "grids/GridRequests.h"
#include "support/ulps.h"

namespace {

using veltrane_test::Bits;

TEST(Bits, GridsMatchTheDump) {
    std::ifstream in(VELTRANE_GRIDS_DATA_DIR "/grids_bits.txt");
    ASSERT_TRUE(in) << "no grids_bits.txt";
    std::string line;
    std::getline(in, line);  // the header
    for (const auto& g : veltrane_test::BitGrids()) {
        std::string name;
        std::size_t d = 0, count = 0;
        ASSERT_TRUE(std::getline(in, line));
        std::istringstream(line) >> name >> d >> count;
        ASSERT_EQ(name, g.name);
        ASSERT_EQ(d, g.grid.dimension);
        ASSERT_EQ(count, g.grid.size()) << name;
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_TRUE(std::getline(in, line));
            std::istringstream row(line);
            for (std::size_t k = 0; k <= d; ++k) {
                std::string hex;
                row >> hex;
                const double want = std::strtod(hex.c_str(), nullptr);
                const double got = k < d ? g.grid.row(i)[k] : g.grid.weights[i];
                EXPECT_EQ(Bits(got), Bits(want)) << name << " row " << i << " column " << k;
            }
        }
    }
}

TEST(Bits, CppLayerIsTheCInterface) {
    const auto laws = veltrane_test::ModelLaws();
    const std::size_t levels[] = {4, 2, 3};
    std::size_t bound = 0, work = 0, count = 0;
    ASSERT_EQ(veltrane_xgrid_size(3, laws.data(), levels, VELTRANE_XGRID_SMOLYAK, &bound, &work), VELTRANE_OK);
    std::vector<double> x(bound * 3), w(bound), scratch(work / 8 + 1);
    ASSERT_EQ(veltrane_xgrid(3, laws.data(), levels, VELTRANE_XGRID_SMOLYAK, x.data(), w.data(), bound,
                             scratch.data(), work, &count),
              VELTRANE_OK);
    const veltrane::Grid g = veltrane::smolyak(laws, {4, 2, 3});
    ASSERT_EQ(g.size(), count);
    EXPECT_EQ(std::memcmp(g.nodes.data(), x.data(), count * 3 * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(g.weights.data(), w.data(), count * sizeof(double)), 0);
}

}  // namespace
