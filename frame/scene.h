// What every scene's entry function shares.
#pragma once

#include "runtime/RuntimeContext.h"

#define XOL_EXPORT extern "C" __attribute__((visibility("default")))

namespace xol::frame {

using Sheet = void (*)(RuntimeContext&);

// First sheet of every scene but the routing scene.
void prologue(RuntimeContext& ctx);

// One frame of an in-game scene (rooms, close-ups, credits): the prologue,
// the scene's own events, then the shared sheets in their fixed order.
int runInGame(RuntimeContext* ctx, Sheet ownEvents);

}  // namespace xol::frame

// The reset of the progress variables; exported under its C++ name.
__attribute__((visibility("default"))) void GDExternalEventsRemiseAzeroDesVariables(RuntimeContext* ctx);
