// xol-library-check FD LIBRARY [PARENT]: the host's trial load of a game
// library, in a process of its own. It loads the library open at descriptor
// FD (LIBRARY names it in messages) as the host would, checks it the same
// way, unloads it, and ends with status 0; a refusal is its last line, with
// status host::LibraryFile::kRefused. Its first line (kCheckerLoading) says
// it took its arguments, its last (kCheckerLoaded) that the library loaded
// and unloaded; arguments it does not take end it with kCheckerUsage before
// either. Given the process id of its PARENT, it dies with that process.
// Whatever kills the loader kills this process alone, and the host that
// started it says so.
#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "host/library_file.h"

namespace {

// A whole number from 0 to INT_MAX, or -1.
long whole(const char* text) {
    if (!std::isdigit(static_cast<unsigned char>(text[0]))) return -1;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    return *end != 0 || errno != 0 || n > INT_MAX ? -1 : n;
}

}  // namespace

int main(int argc, char** argv) {
    const bool withParent = argc == 4;
    const long fd = argc == 3 || withParent ? whole(argv[1]) : -1;
    const long parent = withParent ? whole(argv[3]) : -1;
    if (fd < 0 || (withParent && parent < 1)) {
        std::fprintf(stderr,
                     "usage: %s FD LIBRARY [PARENT] (the game host runs it to load a game library first)\n",
                     argc > 0 ? argv[0] : host::LibraryFile::kCheckerName);
        return host::LibraryFile::kCheckerUsage;
    }
    // Killed when the parent ends, even if that came before this asked for it.
    if (withParent && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != static_cast<pid_t>(parent)))
        _exit(1);
    std::printf("%s\n", host::LibraryFile::kCheckerLoading);
    std::fflush(stdout);
    try {
        host::LibraryFile library(static_cast<int>(fd), argv[2]);
        library.check();
        // Its finalizers run too, as they will when the host unloads it.
        dlclose(library.loadUntried());
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        std::fflush(stdout);
        // Nothing else runs: no finalizers, no leak report of what the loader keeps.
        _exit(host::LibraryFile::kRefused);
    }
    std::printf("%s\n", host::LibraryFile::kCheckerLoaded);
    std::fflush(stdout);
    _exit(0);
}
