// The base rules of the discretization: Gauss rules of t^g on [0, 1] in
// double-double, exact (to double-double) for t^g times a polynomial of
// degree 2m - 1. g = 0 is Gauss-Legendre.
#ifndef VELTRANE_LAWS_STIELTJES_PANELRULE_H
#define VELTRANE_LAWS_STIELTJES_PANELRULE_H

#include "LAWS/stieltjes/DDOps.h"

namespace veltrane {
namespace laws {

// The most nodes of a panel rule.
constexpr int kMaxPanelNodes = 32;

// m nodes t[0 .. m-1] ascending in (0, 1) and weights w with
// sum w_i p(t_i) = integral_0^1 t^g p(t) dt for deg p <= 2m - 1, to about
// 2^-100 relative. 1 <= m <= kMaxPanelNodes, g.hi > -1 and finite.
void PanelRule(int m, DD g, DD* t, DD* w);

}  // namespace laws
}  // namespace veltrane

#endif
