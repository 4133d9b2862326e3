/*
 * Checks a frame rate's text, then inverts it into whole microseconds.
 */
#include "runner/frame_rate.h"

#include <cmath>

#include "runner/script.h"

namespace runner {

std::optional<std::int64_t> frameMicrosOfFps(const std::string& text) {
    double fps = 0;
    // Negating the in-range test makes a NaN fail too.
    if (!decimalNumber(text, fps) || !(fps >= kLeastFps && fps <= kMostFps)) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(1e6 / fps));
}

}  // namespace runner
