#pragma once

#include "frame/events.h"

namespace xol::pieces {

// Children of the click event: codes of poem pieces 1 to 4, then 5 to 10.
void clicksFirst(Event& clicked);
void clicksLast(Event& clicked);

}  // namespace xol::pieces
