// The frame time that --fps gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace runner {

// Frames a second that --fps takes, bounds included.
inline constexpr double kLeastFps = 1, kMostFps = 1000;

// The frame time in microseconds for a --fps value: a plain decimal from
// kLeastFps to kMostFps, 1/N s rounded to the nearest microsecond (so 60
// gives the host's default, 16667); none for any other text.
std::optional<std::int64_t> frameMicrosOfFps(const std::string& text);

}  // namespace runner
