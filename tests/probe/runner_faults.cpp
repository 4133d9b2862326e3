// Preloaded into the runner: faults of its environment that a test cannot
// make otherwise, each asked for by a variable, in the process XOL_FAULT_PID
// alone (not in a process it starts).
//   XOL_FAULT_SCRIPT=PATH          the file the read faults act on
//   XOL_FAULT_READ_EIO=N           its Nth read fails with EIO
//   XOL_FAULT_READ_SIGNAL=N:SIG    the signal is raised at its Nth read
//   XOL_FAULT_OUT_BYTES=N          the standard output takes N bytes, then
//                                  every write to it fails with ENOSPC
//   XOL_FAULT_ERR_SIGNAL=SIG       the signal is raised at the first write
//                                  to the standard error
//   XOL_FAULT_DLOPEN_SIGNAL=SIG    the signal is raised at the first dlopen
//   XOL_FAULT_NAME_SIGNAL=NAME:SIG the signal is raised once, when the name
//                                  is looked up in the project (the first
//                                  host::utf8ToCp1252 of it)
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "host/text.h"

namespace {

long number(const char* name, long otherwise) {
    const char* v = getenv(name);
    return v ? strtol(v, nullptr, 10) : otherwise;
}

// Whether the descriptor is the script's file.
bool isScript(int fd) {
    const char* script = getenv("XOL_FAULT_SCRIPT");
    if (!script) return false;
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n < 0) return false;
    target[n] = 0;
    return strcmp(target, script) == 0;
}

bool mine() {
    const char* pid = getenv("XOL_FAULT_PID");
    return pid && strtol(pid, nullptr, 10) == static_cast<long>(getpid());
}

long g_reads = 0;
long g_outBytes = 0;
bool g_errSignalled = false;

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t count) {
    using Read = ssize_t (*)(int, void*, size_t);
    static const Read next = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    if (mine() && isScript(fd)) {
        ++g_reads;
        if (g_reads == number("XOL_FAULT_READ_EIO", 0)) {
            errno = EIO;
            return -1;
        }
        if (const char* v = getenv("XOL_FAULT_READ_SIGNAL")) {
            char* colon = nullptr;
            const long at = strtol(v, &colon, 10);
            if (g_reads == at && colon && *colon == ':') raise(static_cast<int>(strtol(colon + 1, nullptr, 10)));
        }
    }
    return next(fd, buf, count);
}

extern "C" ssize_t write(int fd, const void* buf, size_t count) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write next = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    if (fd == 1 && getenv("XOL_FAULT_OUT_BYTES") && mine()) {
        const long room = number("XOL_FAULT_OUT_BYTES", 0) - g_outBytes;
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        if (count > static_cast<size_t>(room)) count = static_cast<size_t>(room);
        const ssize_t n = next(fd, buf, count);
        if (n > 0) g_outBytes += n;
        return n;
    }
    if (fd == 2 && !g_errSignalled && getenv("XOL_FAULT_ERR_SIGNAL") && mine()) {
        g_errSignalled = true;
        raise(static_cast<int>(number("XOL_FAULT_ERR_SIGNAL", 0)));
    }
    return next(fd, buf, count);
}

extern "C" void* dlopen(const char* file, int mode) {
    using Open = void* (*)(const char*, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    if (getenv("XOL_FAULT_DLOPEN_SIGNAL") && mine()) {
        const int sig = static_cast<int>(number("XOL_FAULT_DLOPEN_SIGNAL", 0));
        unsetenv("XOL_FAULT_DLOPEN_SIGNAL");
        raise(sig);
    }
    return next(file, mode);
}

std::string host::utf8ToCp1252(const std::string& text) {
    using Convert = std::string (*)(const std::string&);
    static const Convert next = [] {
        Dl_info self{};
        dladdr(reinterpret_cast<void*>(&host::utf8ToCp1252), &self);
        return reinterpret_cast<Convert>(self.dli_sname ? dlsym(RTLD_NEXT, self.dli_sname) : nullptr);
    }();
    static bool signalled = false;
    if (const char* v = getenv("XOL_FAULT_NAME_SIGNAL"); v && !signalled && mine()) {
        const char* colon = strrchr(v, ':');
        if (colon && text.size() == static_cast<size_t>(colon - v) && text.compare(0, text.size(), v, text.size()) == 0) {
            signalled = true;
            raise(static_cast<int>(strtol(colon + 1, nullptr, 10)));
        }
    }
    return next(text);
}
