// Preloaded into the runner: at its first call of dlopen for the game
// library (by its path or by a descriptor), does what a neighbour would do
// in that instant: XOL_SWAP_FROM renamed over XOL_SWAP_TO, or, once the call
// returns, XOL_TOUCH's modification time moved on (a rewrite in place).
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

extern "C" void* dlopen(const char* file, int mode) {
    using Open = void* (*)(const char*, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    const char* to = getenv("XOL_SWAP_TO");
    const bool library = file && ((to && strcmp(file, to) == 0) || strncmp(file, "/proc/self/fd/", 14) == 0);
    if (library && getenv("XOL_SWAP_FROM") && to) {
        rename(getenv("XOL_SWAP_FROM"), to);
        unsetenv("XOL_SWAP_FROM");
    }
    void* handle = next(file, mode);
    if (library && getenv("XOL_TOUCH")) {
        const struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
        utimensat(AT_FDCWD, getenv("XOL_TOUCH"), later, 0);
        unsetenv("XOL_TOUCH");
    }
    return handle;
}
