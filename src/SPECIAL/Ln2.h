// ln 2 as the sum of three doubles, kLn2Hi + kLn2Mid + kLn2Lo, to 2^-160
// relative. The exponential's argument reduction and the logarithm's
// reconstruction multiply the words by an integer k by exact two-products,
// so the words need no trailing zeros: only their sum matters, far below
// the double-double functions' bounds.
#ifndef VELTRANE_SPECIAL_LN2_H
#define VELTRANE_SPECIAL_LN2_H

namespace veltrane {
namespace special {

constexpr double kLn2Hi = 0x1.62e42fefa39efp-1;
constexpr double kLn2Mid = 0x1.abc9e3b39803fp-56;
constexpr double kLn2Lo = 0x1.7b57a079a1934p-111;

}  // namespace special
}  // namespace veltrane

#endif
