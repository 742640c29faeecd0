// Failing loudly: a finding ends the run through abort(), which libFuzzer
// reports as a crash and saves the input that caused it.
#ifndef VELTRANE_FUZZ_REPORT_H
#define VELTRANE_FUZZ_REPORT_H

#include <string>

#include "Request.h"

namespace veltrane_fuzz {

// Prints the request as a reproducer and the printf-style message, then
// aborts.
[[noreturn]] void Fail(const Request& r, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The same for a request of the family table or the grids, already
// described as a reproducer.
[[noreturn]] void FailDescribed(const std::string& request, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace veltrane_fuzz

#endif
