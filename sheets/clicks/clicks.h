#pragma once

#include "frame/events.h"

namespace xol::clicks {

// The click event; a sub-event of the cursor event.
void clickEvent(Event& cursorEvent);

}  // namespace xol::clicks
