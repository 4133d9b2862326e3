// A game library (of the scene "Langage") whose constructor says which
// process loads it: with XOL_PROBE_MARK, it adds its process id as a line to
// that file and goes on; with XOL_PROBE_HOLD, it opens that FIFO, writes its
// process id there and holds the load until the process ends, keeping the
// FIFO open, so that the reader sees the FIFO's end when the process ends.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "runtime/Interface.h"

namespace {

[[gnu::used]] const unsigned int* const kMarker = &XOL_RUNTIME_INTERFACE_MARKER;

void sayPid(int fd) {
    char line[32];
    const int n = snprintf(line, sizeof line, "%d\n", static_cast<int>(getpid()));
    if (write(fd, line, static_cast<size_t>(n)) != n) _exit(120);
}

[[gnu::constructor]] void loaded() {
    if (const char* mark = getenv("XOL_PROBE_MARK")) {
        const int fd = open(mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) _exit(121);
        sayPid(fd);
        close(fd);
    }
    if (const char* hold = getenv("XOL_PROBE_HOLD")) {
        const int fd = open(hold, O_WRONLY | O_CLOEXEC);
        if (fd < 0) _exit(122);
        sayPid(fd);
        for (;;) pause();
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int GDSceneEventsLangage(void*) { return 0; }
