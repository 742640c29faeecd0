/*
 * Gives each grid kind its typed word, or an empty string for other values.
 */
#include "GridRequest.h"

namespace veltrane_cli {

const char* GridKindName(GridKind kind) {
    switch (kind) {
        case GridKind::kProduct: return "product";
        case GridKind::kSmolyak: return "smolyak";
        case GridKind::kMvnorm: return "mvnorm";
    }
    return "";
}

}  // namespace veltrane_cli
