// The battery's uniform cases (bench/ExpectCases.h) on Tasmanian's nested
// global grids, for the evaluations to a true relative error beside
// bench/expect_battery.cpp's. Tasmanian (github.com/ORNL/TASMANIAN) is not a
// dependency of this project: build it from its public sources with
// Debian's compilers and then this file by hand, for example
//   cmake -S TASMANIAN -B tsg -DCMAKE_BUILD_TYPE=Release -DTasmanian_ENABLE_PYTHON=OFF \
//     -DTasmanian_ENABLE_FORTRAN=OFF -DBUILD_TESTING=OFF && cmake --build tsg -j4
//   c++ -O2 -std=c++17 -Iinclude -Ibench -ITASMANIAN/SparseGrids -Itsg/configured \
//     bench/expect_tasmanian.cpp -Ltsg/SparseGrids -ltasmaniansparsegrid -o expect_tasmanian
// (the include directory holding TasmanianConfig.hpp depends on the
// version). Each grid is Gauss-Patterson on [0, 1]^d, isotropic by level
// (type_level) or by the total degree of exactness (type_qptotal), of
// depth 1, 2, ...; being nested, a grid's points are all the evaluations
// that it and every grid before it need. The figure is the points of the
// first grid after which the true relative error stays within the target
// (up to the last depth within the budget).
//
// Usage: expect_tasmanian [budget]   (default 131072; prints Markdown)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ExpectCases.h"
#include "TasmanianSparseGrid.hpp"

namespace {

using veltrane_bench::Case;

struct Point {
    std::size_t evaluations;
    double value;
};

std::vector<Point> Trajectory(const Case& c, TasGrid::TypeDepth type, std::size_t budget) {
    std::vector<Point> points;
    const int d = static_cast<int>(c.d);
    for (int depth = 0; depth < 60; ++depth) {
        TasGrid::TasmanianSparseGrid grid;
        grid.makeGlobalGrid(d, 0, depth, type, TasGrid::rule_gausspatterson);
        const std::size_t n = static_cast<std::size_t>(grid.getNumPoints());
        if (n > budget) break;
        std::vector<double> a(c.d, 0.0), b(c.d, 1.0);
        grid.setDomainTransform(a, b);
        const std::vector<double> x = grid.getPoints(), w = grid.getQuadratureWeights();
        double q = 0.0;
        for (std::size_t i = 0; i < n; ++i) q += w[i] * veltrane_bench::Value(c, &x[i * c.d]);
        points.push_back({n, q});
    }
    return points;
}

std::size_t Reach(const std::vector<Point>& points, long double exact, double target) {
    std::size_t at = 0;
    for (std::size_t i = points.size(); i-- > 0;) {
        if (std::fabs(static_cast<long double>(points[i].value) - exact) / std::fabs(exact) > target) break;
        at = points[i].evaluations;
    }
    return at;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t budget = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 131072;
    std::printf("Tasmanian %s, Gauss-Patterson global grids; budget %zu points\n\n", TasGrid::TasmanianSparseGrid::getVersion(), budget);
    std::printf("| case | target | type_level | type_qptotal |\n|---|---|---|---|\n");
    for (const Case& c : veltrane_bench::Battery()) {
        if (!c.smooth || c.d < 5 || c.laws[0].kind != VELTRANE_LAW_UNIFORM) continue;
        const std::vector<Point> level = Trajectory(c, TasGrid::type_level, budget);
        const std::vector<Point> qp = Trajectory(c, TasGrid::type_qptotal, budget);
        for (double target : {1e-6, 1e-10}) {
            const std::size_t a = Reach(level, c.exact, target), b = Reach(qp, c.exact, target);
            std::printf("| %s | %.0e | %s | %s |\n", c.name.c_str(), target, a ? std::to_string(a).c_str() : "-",
                        b ? std::to_string(b).c_str() : "-");
        }
    }
    return 0;
}
