#pragma once

#include "frame/events.h"

namespace xol::basement {

// Child of the click event: the shelf close-ups of rooms 93 and 94, then the
// three strokes of the ghost's name (taken only with the pen).
void clicks(Event& clicked);

}  // namespace xol::basement
