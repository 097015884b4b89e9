// RunCommand: a shell command's exit status and everything it printed, for tests that run the
// content tools.
#pragma once

#include <cstdio>
#include <string>

namespace test_support {

// Runs `command` through the shell; its status as pclose gives it (-1 if it could not start).
// `out` receives its standard output (add "2>&1" to the command for its errors too).
inline int RunCommand(const std::string& command, std::string& out) {
    out.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    return ::pclose(pipe);
}

}  // namespace test_support
