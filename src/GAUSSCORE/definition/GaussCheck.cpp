// The parameter guard: the library's one failure path.
//
// The test is the ordered comparison -1 >= v, so exactly -1 and minus
// infinity fail while NaN and plus infinity pass. A failure ends the whole
// host process through the run-time library's normal exit, which flushes the
// open streams; nothing of the failing call has been written by then.
//
// A host that embeds the sources (the R package) may define
// VELTRANE_GUARD_HOOK at compile time and supply veltrane_guard_refused,
// which must not return (R's error jumps back to the interpreter). Nothing
// has been written and nothing has been allocated when it is called, so
// leaving the call that way is safe. Without the macro nothing changes.
#include "GAUSSCORE/definition/GaussCheck.h"

#include <cstdio>
#include <cstdlib>

#if defined(VELTRANE_GUARD_HOOK)
extern "C" [[noreturn]] void veltrane_guard_refused(double v);
#endif

namespace veltrane {

void GaussCheck(double v) {
    if (-1.0 >= v) {
#if defined(VELTRANE_GUARD_HOOK)
        veltrane_guard_refused(v);
#else
        std::fprintf(stderr, "Veltrane: parameter out of range: %g\n", v);
        std::exit(1);
#endif
    }
}

}  // namespace veltrane
