// The built runner as a child process, as a user starts it from a shell.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/fixture.h"

namespace xoltest {

struct Outcome {
    int rc;
    std::string out;
};

// A shell command's standard output and exit status (-1 when it did not exit).
inline Outcome shellOutput(const std::string& command) {
    Outcome r{-1, ""};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The built runner with the given arguments (shell words), its output and
// errors together; `before`, shell words put in front of it (a folder to go
// to, limits, the environment, a time limit).
inline Outcome runRunner(const std::string& arguments, const std::string& before = "") {
    return shellOutput(before + (before.empty() ? "" : " ") + "'" + XOL_RUNNER + "' " + arguments + " 2>&1");
}

// The runner's standard output and standard error apart.
struct Split {
    int rc = -1;
    std::string out, err;
};
// The built runner playing the script with the options, within two minutes.
inline Split runRunnerSplit(const std::string& options, const std::string& script) {
    const std::filesystem::path err = freshDir("runner-err") / "err";
    const Outcome o = shellOutput("timeout 120 '" + std::string(XOL_RUNNER) + "' " + options + " '" + script +
                                  "' 2>'" + err.string() + "'");
    Split r{o.rc, o.out, bytesOf(err)};
    std::filesystem::remove_all(err.parent_path());
    return r;
}

}  // namespace xoltest
