#pragma once

#include "frame/events.h"

namespace xol::routing {

// Scene-start reset, load, dispatcher, fades, autosave trigger and save.
void sheet(RuntimeContext& ctx);

}  // namespace xol::routing
