// Another process holding a folder's lock (flock on the folder itself, as the
// saves take it) until it is let go, as a game stopped in the middle of its
// save does.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace xoltest {

struct Holder {
    pid_t pid = -1;
    int go = -1;  // a byte written here lets the lock go
};

// Returns once the lock is held.
inline Holder holdLock(const std::filesystem::path& folder) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) std::abort();
    Holder h;
    h.pid = ::fork();
    if (h.pid == 0) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        char c = 'r';
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], &c, 1) != 1) ::_exit(3);
        ::_exit(::read(go[0], &c, 1) == 1 ? 0 : 4);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char c = 0;
    if (::read(ready[0], &c, 1) != 1) std::abort();
    ::close(ready[0]);
    h.go = go[1];
    return h;
}

inline void letGo(Holder& h) {
    ::kill(h.pid, SIGCONT);
    const char c = 'g';
    EXPECT_EQ(::write(h.go, &c, 1), 1);
    ::close(h.go);
    int status = 0;
    ::waitpid(h.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace xoltest
