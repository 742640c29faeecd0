// The rule of a law's coefficients: the library's solver of three-term
// recurrences in double-double.
#include "LAWS/RuleFromCoefficients.h"

namespace veltrane {
namespace laws {

bool RuleFromCoefficients(std::size_t, const DD*, const DD*, double*, double*) { return false; }

}  // namespace laws
}  // namespace veltrane
