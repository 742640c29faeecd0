// The recurrence's rescaling step: a pair that would overflow is multiplied
// by 2^-kRescaleBits (QQp.cpp; the lanes, LaneKernel.h; the normalisation,
// SolveSteps.h).
#ifndef VELTRANE_GAUSSCORE_RESCALE_H
#define VELTRANE_GAUSSCORE_RESCALE_H

namespace veltrane {
namespace recurrence {

// 2^-512 keeps a rescaled pair far from both ends of the exponent range: the
// larger member drops to about 2^511 and the smaller one would have to be
// below 2^-510 (negligible next to the larger in every later operation)
// before it could lose bits as a subnormal.
constexpr int kRescaleBits = 512;

}  // namespace recurrence
}  // namespace veltrane

#endif
