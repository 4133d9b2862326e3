// The trial load: the game library loaded first by the checker, a program of
// its own, so that a library that kills the loader is refused, not obeyed.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "host/library_file.h"
#include "host/library_refusal.h"
#include "host/text.h"

namespace host {

namespace {

// "SIGSEGV" and the like.
std::string signalName(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

}  // namespace

std::string LibraryFile::checker() {
    // Beside the host's library (the build tree), or in ../libexec from it
    // (the installed layout).
    static const char here = 0;
    Dl_info info;
    if (!dladdr(&here, &info) || !info.dli_fname) return "";
    const std::string library = info.dli_fname;
    const std::size_t slash = library.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : library.substr(0, slash);
    for (const std::string& candidate :
         {folder + "/" + kCheckerName, folder + "/../libexec/" + kCheckerName})
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    return "";
}

void LibraryFile::trialLoad() const {
    const std::string program = checker();
    if (program.empty())
        throw refusal(path_, std::string("the program that loads it first, apart (") + kCheckerName +
                                 "), is neither beside the host's library nor in ../libexec from it");
    const auto cannot = [&](const char* what, int error) {
        return refusal(path_, std::string("its trial load cannot start (") + what + "): " + std::strerror(error));
    };
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw cannot("pipe", errno);
    // The child's descriptors: 1 and 2 the pipe, 3 the library's file.
    const int library = ::fcntl(fd_, F_DUPFD_CLOEXEC, 10), written = ::fcntl(out[1], F_DUPFD_CLOEXEC, 10);
    ::close(out[1]);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, written, 1);
    posix_spawn_file_actions_adddup2(&actions, written, 2);
    posix_spawn_file_actions_adddup2(&actions, library, 3);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
#endif
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    std::string fd = "3", shown = path_;
    char* argv[] = {const_cast<char*>(program.c_str()), fd.data(), shown.data(), nullptr};
    pid_t child = -1;
    const int spawned = (library < 0 || written < 0)
                            ? EMFILE
                            : posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (library >= 0) ::close(library);
    if (written >= 0) ::close(written);
    if (spawned != 0) {
        ::close(out[0]);
        throw cannot(program.c_str(), spawned);
    }
    // What it says, up to a bound; a load that never ends is stopped.
    std::string said;
    bool late = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kTrialSeconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            late = true;
            ::kill(child, SIGKILL);
            break;
        }
        struct pollfd p = {out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (said.size() < 65536) said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw refusal(path_, std::string("its trial load cannot be awaited: ") + std::strerror(errno));
    }
    if (!late && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < said.size();) {
        const std::size_t end = std::min(said.find('\n', at), said.size());
        if (end > at) lines.push_back(said.substr(at, end - at));
        at = end + 1;
    }
    // Its own refusal, in the words the host would have said.
    const std::string mine = "cannot load the game library";
    if (!late && WIFEXITED(status) && WEXITSTATUS(status) == kRefused)
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (line->rfind(mine, 0) == 0) throw std::runtime_error(*line);
    // What the loader said as it stopped, if anything.
    std::string words;
    for (const char* mark : {"Inconsistency detected", "ERROR:", ""})
        for (const std::string& line : lines)
            if (words.empty() && line.find(mark) != std::string::npos) words = line;
    std::string how;
    if (late) {
        how = "its trial load, in a separate process, did not end within " + std::to_string(kTrialSeconds) + " s";
    } else if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGTERM ||
                                        WTERMSIG(status) == SIGHUP)) {
        how = "its trial load, in a separate process, was stopped by " + signalName(WTERMSIG(status));
    } else {
        how = "the loader " +
              (WIFSIGNALED(status) ? "crashed on it (" + signalName(WTERMSIG(status)) + ")"
                                   : "stopped on it (exit status " + std::to_string(WEXITSTATUS(status)) + ")") +
              " in its trial load, in a separate process";
    }
    throw refusal(path_, how + (words.empty() ? "" : ": " + printable(words, 300)));
}

}  // namespace host
