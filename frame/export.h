// How the game library exports its entry functions to the runtime.
#pragma once

#define XOL_EXPORT extern "C" __attribute__((visibility("default")))

namespace xol {
// What an entry function answers when an exception stopped the frame's
// events: none crosses into the runtime. It answers 0 otherwise.
constexpr int kEventsStopped = 1;
}  // namespace xol
