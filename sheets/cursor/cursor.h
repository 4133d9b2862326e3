#pragma once

#include "frame/events.h"

namespace xol::cursor {

// The cursor, hover and click sheet.
void sheet(RuntimeContext& ctx);
// Arrows grow under the cursor.
void arrowHover(RuntimeContext& ctx);

}  // namespace xol::cursor
