// The built runner as a child process, as a user starts it from a shell.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace xoltest {

struct Outcome {
    int rc;
    std::string out;
};

// The built runner with the given arguments (shell words), its output and
// errors together; rc -1 when it did not exit.
inline Outcome runRunner(const std::string& arguments) {
    const std::string cmd = std::string("'") + XOL_RUNNER + "' " + arguments + " 2>&1";
    Outcome r{0, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, ""};
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace xoltest
