#pragma once

#include "frame/events.h"

namespace xol::inventory {

// The bar and the inventory panel.
void bar(RuntimeContext& ctx);
// The floor map.
void floorMap(RuntimeContext& ctx);

}  // namespace xol::inventory
