// The recurrence's rescaling step: a pair that would overflow is multiplied
// by 2^-kRescaleBits, as RecurrenceStep.h's ScaledDown forms it for QQp,
// the lanes (lanes/RescalingRule.h) and the normalisation constant
// (SolveSteps.h).
#ifndef VELTRANE_GAUSSCORE_DEFINITION_RESCALE_H
#define VELTRANE_GAUSSCORE_DEFINITION_RESCALE_H

namespace veltrane {
namespace recurrence {

// 2^-512 keeps a rescaled pair far from both ends of the exponent range: the
// larger member drops to about 2^511 and the smaller one would have to be
// below 2^-510 (negligible next to the larger in every later operation)
// before it could lose bits as a subnormal.
constexpr int kRescaleBits = 512;

// 2^-kRescaleBits, exactly: a product by it rounds correctly, as ldexp
// does, so it gives ldexp's value.
constexpr double kDownScale = [] {
    double v = 1.0;
    for (int b = 0; b < kRescaleBits; ++b) v = v / 2.0;
    return v;
}();
static_assert(kDownScale > 0.0 && kDownScale * 0x1p+511 == 0.5, "2^-kRescaleBits is a normal double");

}  // namespace recurrence
}  // namespace veltrane

#endif
