#include "Request.h"

namespace veltrane_cli {

// The parser sets family only to values the table lists.
const veltrane_family_info& Family(const Request& request) { return *veltrane_family(request.family); }

const char* RuleName(const Request& request) { return Family(request).name; }

bool HasBeta(const Request& request) { return Family(request).parameter_count == 2; }

const char* ParameterName(std::size_t k) { return k == 0 ? "alpha" : "beta"; }

const std::string& ParameterText(const Request& request, std::size_t k) {
    return k == 0 ? request.alphaText : request.betaText;
}

}  // namespace veltrane_cli
