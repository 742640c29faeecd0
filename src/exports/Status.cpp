// The interface's statuses in words, its version, and the conversion of a
// host's count given as a double.
#include <cmath>

#include "veltrane_rules.h"

#define VELTRANE_TEXT_(v) #v
#define VELTRANE_TEXT(v) VELTRANE_TEXT_(v)

extern "C" const char* veltrane_strerror(int status) {
    switch (status) {
        case VELTRANE_OK: return "success";
        case VELTRANE_EBADCOUNT: return "count is not a whole number from 0 to " VELTRANE_TEXT(VELTRANE_MAX_COUNT);
        case VELTRANE_EBADEXPONENT: return "exponent is not a finite number above -1";
        case VELTRANE_EUNRESOLVED: return VELTRANE_UNRESOLVED_TEXT;
        case VELTRANE_ETOOMANY: return "count is above the limit of " VELTRANE_TEXT(VELTRANE_MAX_COUNT) " nodes";
        default: return "unknown status";
    }
}

extern "C" const char* veltrane_version(void) { return VELTRANE_VERSION; }

extern "C" int veltrane_count_from_double(double v, size_t* n) {
    // The range tests come first: a double converts to an integer only when
    // its truncation fits. NaN fails every comparison and is refused.
    if (!(v >= 0.0) || !std::isfinite(v) || std::trunc(v) != v) return VELTRANE_EBADCOUNT;
    if (v > VELTRANE_MAX_COUNT) return VELTRANE_ETOOMANY;
    *n = static_cast<size_t>(v);
    return VELTRANE_OK;
}
