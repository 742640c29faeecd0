/*
 * Turns a failed check into a request and a problem line on stderr, then abort(); the two public
 * functions share one printer and differ only in whether the request still has to be described.
 */
#include "Report.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace veltrane_fuzz {
namespace {

[[noreturn]] void Finding(const std::string& request, const char* format, va_list args) {
    std::fprintf(stderr, "\n==== veltrane fuzz finding ====\nrequest: %s\nproblem: ", request.c_str());
    std::vfprintf(stderr, format, args);
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace

void Fail(const Request& r, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Finding(Describe(r), format, args);
}

void FailDescribed(const std::string& request, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Finding(request, format, args);
}

}  // namespace veltrane_fuzz
