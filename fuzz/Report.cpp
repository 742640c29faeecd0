/*
 * Writes one finding to stderr in three pieces, the caller's arguments passing through a va_list
 * to vfprintf, before abort ends the process.
 */
#include "Report.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace veltrane_fuzz {

void Fail(const Request& r, const char* format, ...) {
    std::fprintf(stderr, "\n==== veltrane fuzz finding ====\nrequest: %s\nproblem: ", Describe(r).c_str());
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace veltrane_fuzz
