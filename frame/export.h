// How the game library exports its entry functions to the runtime.
#pragma once

class RuntimeContext;

#define XOL_EXPORT extern "C" __attribute__((visibility("default")))

namespace xol {
// What an entry function answers when an exception stopped the frame's
// events: none crosses into the runtime. It answers 0 otherwise.
constexpr int kEventsStopped = 1;
// Inside a catch block of an entry function: tells the runtime the text of
// the exception being handled (EventsStopped) and answers kEventsStopped.
int eventsStopped(RuntimeContext* ctx) noexcept;
}  // namespace xol
