#include "GuardStop.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Report.h"

namespace veltrane_fuzz {
namespace {

// How the child ends, as its own exit status.
constexpr int kStoppedClean = 1;      // status 1, nothing written
constexpr int kReturned = 2;          // the call came back: the guard let it through
constexpr int kStoppedAfterWrite = 3; // status 1, but an output word was written first
constexpr int kOtherStatus = 4;       // exit with a status other than 1

bool Stops(double v) { return -1.0 >= v; }

// Runs in the child from exit(), ahead of every handler registered before
// the fork (libFuzzer's, which would report an exit from the target as a
// finding, and the sanitizers'): checks the caller's memory and leaves at
// once with a status that tells the parent what happened.
void OnChildExit(int status, void* arg) {
    const Caller* caller = static_cast<const Caller*>(arg);
    std::fflush(stderr);
    int code = kOtherStatus;
    if (status == 1) code = caller->Untouched() ? kStoppedClean : kStoppedAfterWrite;
    _exit(code);
}

std::string ReadAll(int fd) {
    std::string text;
    char buf[256];
    for (;;) {
        const ssize_t got = read(fd, buf, sizeof buf);
        if (got > 0) {
            text.append(buf, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    return text;
}

}  // namespace

bool GuardStops(const Request& r, double* value) {
    const double a = r.alpha;
    const double b = r.beta;
    switch (r.entry) {
        case Entry::kGaussMaster: return false;
        case Entry::kJacobi:
        case Entry::kRadauJacobi:
        case Entry::kLobattoJacobi:
            if (Stops(a)) {
                *value = a;
                return true;
            }
            if (Stops(b)) {
                *value = b;
                return true;
            }
            return false;
        case Entry::kLaguerre:
            if (Stops(a)) {
                *value = a;
                return true;
            }
            return false;
        case Entry::kHermite: {
            if (Stops(a)) {
                *value = a;
                return true;
            }
            const double half = (a - 1.0) / 2.0;
            if (Stops(half)) {
                *value = half;
                return true;
            }
            return false;
        }
    }
    return false;
}

void ExpectGuardStop(Caller& caller, const Request& r, double value) {
    int fds[2];
    if (pipe(fds) != 0) Fail(r, "harness: pipe failed");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) Fail(r, "harness: fork failed");
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        close(fds[1]);
        caller.Lay(r);
        on_exit(OnChildExit, &caller);
        caller.Invoke();
        _exit(kReturned);
    }
    close(fds[1]);
    const std::string err = ReadAll(fds[0]);
    close(fds[0]);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) Fail(r, "harness: waitpid failed");
    }

    char expected[128];
    std::snprintf(expected, sizeof expected, "Veltrane: parameter out of range: %g\n", value);
    if (WIFSIGNALED(wstatus)) Fail(r, "expected a guard stop; the child died of signal %d", WTERMSIG(wstatus));
    const int code = WEXITSTATUS(wstatus);
    if (code == kReturned) Fail(r, "the guard let an exponent of %a through", value);
    if (code == kStoppedAfterWrite) Fail(r, "the guard stopped the process after outputs had been written");
    if (code != kStoppedClean) Fail(r, "the guard ended the process with a status other than 1 (child code %d)", code);
    if (err != expected) Fail(r, "guard message \"%s\", expected \"%s\"", err.c_str(), expected);
}

}  // namespace veltrane_fuzz
