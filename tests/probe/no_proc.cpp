// Preloaded into the runner: a system without /proc as a chroot or a build
// sandbox is. Opens of /proc/self/fd/N fail with ENOENT, and so does the
// loader given such a name (its own opens cannot be caught here), and so
// does reading the link /proc/self/exe. Built with XOL_NO_EXECFN it also
// hides the path the kernel ran the program by (AT_EXECFN), as if it had
// none: the program knows only its argv[0].
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool proc(const char* path) { return path && strncmp(path, "/proc/self/fd/", 14) == 0; }
}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    using Open = int (*)(const char*, int, ...);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
    va_end(args);
    if (proc(path)) {
        errno = ENOENT;
        return -1;
    }
    return next(path, flags, mode);
}

extern "C" int stat(const char* path, struct stat* st) {
    using Stat = int (*)(const char*, struct stat*);
    static const Stat next = reinterpret_cast<Stat>(dlsym(RTLD_NEXT, "stat"));
    if (proc(path)) {
        errno = ENOENT;
        return -1;
    }
    return next(path, st);
}

extern "C" void* dlopen(const char* file, int mode) {
    using Open = void* (*)(const char*, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    if (proc(file)) return next("/nonexistent/proc/self/fd", mode);
    return next(file, mode);
}

extern "C" ssize_t readlink(const char* path, char* buf, size_t size) {
    using Readlink = ssize_t (*)(const char*, char*, size_t);
    static const Readlink next = reinterpret_cast<Readlink>(dlsym(RTLD_NEXT, "readlink"));
    if (strcmp(path, "/proc/self/exe") == 0) {
        errno = ENOENT;
        return -1;
    }
    return next(path, buf, size);
}

#ifdef XOL_NO_EXECFN
extern "C" unsigned long getauxval(unsigned long type) {
    using Getauxval = unsigned long (*)(unsigned long);
    static const Getauxval next = reinterpret_cast<Getauxval>(dlsym(RTLD_NEXT, "getauxval"));
    if (type == AT_EXECFN) {
        errno = ENOENT;
        return 0;
    }
    return next(type);
}
#endif
