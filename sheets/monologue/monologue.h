#pragma once

#include "frame/events.h"

namespace xol::monologue {

// The inner monologue.
void sheet(RuntimeContext& ctx);

}  // namespace xol::monologue
