// The two clocks the host reads: the steady one, which the waits of a save
// are measured by, and the wall clock (the age of a leftover file, the
// second in the name of a copy kept aside). A reading left empty is the
// system's; a test gives its own, so that what the host does follows the
// test, not how long a loaded machine took to get there.
#pragma once

#include <time.h>

#include <chrono>
#include <functional>

namespace host {

struct Clock {
    std::function<std::chrono::steady_clock::time_point()> steady;
    std::function<struct timespec()> wall;

    std::chrono::steady_clock::time_point steadyNow() const {
        return steady ? steady() : std::chrono::steady_clock::now();
    }
    struct timespec wallNow() const {
        if (wall) return wall();
        struct timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        return now;
    }
};

}  // namespace host
