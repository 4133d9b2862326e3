#pragma once

#include "runtime/RuntimeContext.h"

namespace xol::prologue {

// First sheet of every scene but the routing scene: the debug level, the
// code library's presence, and action zones that never show.
void sheet(RuntimeContext& ctx);

}  // namespace xol::prologue
