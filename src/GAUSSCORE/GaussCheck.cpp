// The parameter guard: the library's one failure path.
//
// The test is the ordered comparison -1 >= v, so exactly -1 and minus
// infinity fail while NaN and plus infinity pass. A failure ends the whole
// host process through the run-time library's normal exit, which flushes the
// open streams; nothing of the failing call has been written by then.
#include "GaussCheck.h"

#include <cstdio>
#include <cstdlib>

namespace veltrane {

void GaussCheck(double v) {
    if (-1.0 >= v) {
        std::fprintf(stderr, "Veltrane: parameter out of range: %g\n", v);
        std::exit(1);
    }
}

}  // namespace veltrane
