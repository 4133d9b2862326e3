// The composition of an in-game frame (rooms, close-ups, credits): the
// prologue, the scene's own events, then the shared sheets in their fixed
// order.
#pragma once

#include "runtime/RuntimeContext.h"

namespace xol {

using Sheet = void (*)(RuntimeContext&);

// One frame of an in-game scene; an exception stops its events, and it
// tells the runtime its text and answers kEventsStopped (frame/export.h).
int runInGame(RuntimeContext* ctx, Sheet ownEvents);

}  // namespace xol
