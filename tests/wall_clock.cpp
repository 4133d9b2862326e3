// The seam of tests/wall_clock.h: clock_gettime, which the host calls, reads
// the held second while one is held.
#include "tests/wall_clock.h"

#include <dlfcn.h>

#include <atomic>

namespace {
std::atomic<long> g_heldSecond{0};  // 0: not held
std::atomic<long> g_heldNanos{0};
}  // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec* ts) noexcept {
    if (clock == CLOCK_REALTIME) {
        if (const long second = g_heldSecond.load()) {
            ts->tv_sec = second;
            ts->tv_nsec = g_heldNanos.fetch_add(1) % 1000000000;
            return 0;
        }
    }
    using Real = int (*)(clockid_t, struct timespec*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "clock_gettime"));
    return real(clock, ts);
}

namespace xoltest {

void holdWallClock(std::time_t seconds) {
    g_heldNanos = 0;
    g_heldSecond = static_cast<long>(seconds);
}

void releaseWallClock() { g_heldSecond = 0; }

}  // namespace xoltest
