// The positivity of the nested beta rules (Fejer's points with the law's
// interpolatory weights): for each pair of shapes, the last level (of 8) up
// to which every weight of the one-law nested grid is positive and none is
// dropped as exactly 0; and for the Gamma laws' Leja rules, per level, the
// nodes, the negative weights and sum |w|. docs/grids.md shows the tables.
//
// Usage: veltrane_bench_nested_positivity
#include <cstdio>
#include <vector>
#include "veltrane_grids.h"
int main() {
  const double v[] = {0.1, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 5, 10, 30, 100};
    std::printf("a\\b");
  for (double b : v) printf(" %5g", b);
  printf("\n");
  for (double a : v) {
    printf("%5g", a);
    for (double b : v) {
      veltrane_law law{VELTRANE_LAW_BETA, a, b, 0, 1};
      int last = 0;
      for (size_t l = 1; l <= 8; ++l) {
        size_t bound = 0, work = 0, c = 0;
        if (veltrane_xgrid_size(1, &law, &l, VELTRANE_XGRID_SMOLYAK_NESTED, &bound, &work)) break;
        std::vector<double> x(bound), w(bound), s(work / 8 + 1);
        if (veltrane_xgrid(1, &law, &l, VELTRANE_XGRID_SMOLYAK_NESTED, x.data(), w.data(), bound, s.data(), s.size() * 8, &c)) break;
        bool pos = c == bound;
        for (size_t i = 0; i < c; i++) pos = pos && w[i] > 0;
        if (!pos) break;
        last = static_cast<int>(l);
      }
      printf(" %5d", last);
    }
    printf("\n");
  }
    for (double a : {0.5, 0.7, 1.0, 2.0, 5.0, 30.0, 1000.0}) {
        veltrane_law law{VELTRANE_LAW_GAMMA, a, 0, 0, 1};
        std::printf("gamma(%g): [nodes, negative, sum |w|]", a);
        for (size_t l = 1; l <= 8; ++l) {
            size_t bound = 0, work = 0, c = 0;
            if (veltrane_xgrid_size(1, &law, &l, VELTRANE_XGRID_SMOLYAK_NESTED, &bound, &work)) break;
            std::vector<double> x(bound), w(bound), s(work / 8 + 1);
            if (veltrane_xgrid(1, &law, &l, VELTRANE_XGRID_SMOLYAK_NESTED, x.data(), w.data(), bound, s.data(),
                               s.size() * 8, &c))
                break;
            int negative = 0;
            double total = 0.0;
            for (size_t i = 0; i < c; i++) {
                negative += w[i] < 0.0;
                total += w[i] < 0.0 ? -w[i] : w[i];
            }
            std::printf(" [%zu %d %.3f]", c, negative, total);
        }
        std::printf("\n");
    }
}
