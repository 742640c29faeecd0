// Running the built command as a child process, as a shell would.
#ifndef VELTRANE_CLI_TESTS_RUNCOMMAND_H
#define VELTRANE_CLI_TESTS_RUNCOMMAND_H

#include <string>
#include <vector>

namespace veltrane_cli_test {

struct CommandResult {
    int status = -1;  // the exit status; 128 + the signal number when killed
    std::string out;  // everything written to standard output
    std::string err;  // everything written to standard error
};

// Runs the veltrane command with these arguments (argv[1..]) and waits for it.
CommandResult RunVeltrane(const std::vector<std::string>& args);

}  // namespace veltrane_cli_test

#endif
