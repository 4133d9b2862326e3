// The wall clock (CLOCK_REALTIME) as a test holds it: what the host reads of
// it (the age of a leftover, the second in the name of a copy kept aside)
// then follows the test, not how long a loaded machine took to get there.
#pragma once

#include <ctime>

namespace xoltest {

// From here on the clock reads that second, its nanoseconds one more at
// every read; forked children inherit it.
void holdWallClock(std::time_t seconds);
// The system's clock again.
void releaseWallClock();

}  // namespace xoltest
