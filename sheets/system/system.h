#pragma once

#include "frame/events.h"

namespace xol::system {

// Child of the click event: the fixed codes.
void fixedCodes(Event& clicked);

}  // namespace xol::system
