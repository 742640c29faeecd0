// Runs a piece of code in a forked child and reports how the child ended and
// the exact bytes it wrote to standard error. Memory from SharedDoubles is
// shared with the child, so the parent can see whether the child wrote into
// it before it ended.
#ifndef VELTRANE_TESTS_SUPPORT_CHILD_H
#define VELTRANE_TESTS_SUPPORT_CHILD_H

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace veltrane_test {

struct ChildResult {
    bool exited;      // ended through exit, not a signal
    int status;       // the exit status when exited
    std::string err;  // everything written to standard error
};

inline ChildResult RunInChild(const std::function<void()>& body) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        close(fds[1]);
        body();
        std::_Exit(0);  // returning normally is reported as status 0
    }
    close(fds[1]);
    std::string err;
    char buf[256];
    for (ssize_t got; (got = read(fds[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<std::size_t>(got));
    close(fds[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return {WIFEXITED(wstatus) != 0, WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, err};
}

// count doubles in memory shared with forked children, filled with fill.
class SharedDoubles {
public:
    SharedDoubles(std::size_t count, double fill) : count_(count) {
        void* p = mmap(nullptr, count * sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::runtime_error("mmap");
        data_ = static_cast<double*>(p);
        for (std::size_t i = 0; i < count; ++i) data_[i] = fill;
    }
    ~SharedDoubles() { munmap(data_, count_ * sizeof(double)); }
    SharedDoubles(const SharedDoubles&) = delete;
    SharedDoubles& operator=(const SharedDoubles&) = delete;
    double* data() { return data_; }
    bool AllEqual(double fill) const {
        for (std::size_t i = 0; i < count_; ++i) {
            if (!(data_[i] == fill)) return false;
        }
        return true;
    }

private:
    std::size_t count_;
    double* data_;
};

}  // namespace veltrane_test

#endif
