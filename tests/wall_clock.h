// The wall clock as a test holds it, for a game's settings
// (host::Settings::clock.wall): what the host reads of it (the age of a
// leftover, the second in the name of a copy kept aside) then follows the
// test, not how long a loaded machine took to get there.
#pragma once

#include <time.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>

namespace xoltest {

// A wall clock held at that second, its nanoseconds one more at every read.
inline std::function<struct timespec()> heldWallClock(std::time_t second) {
    auto reads = std::make_shared<std::atomic<long>>(0);
    return [second, reads] {
        struct timespec now {};
        now.tv_sec = second;
        now.tv_nsec = reads->fetch_add(1) % 1000000000;
        return now;
    };
}

}  // namespace xoltest
