#pragma once

#include "frame/events.h"
#include "frame/verbs.h"

namespace xol::system {

// Child of the click event: the fixed codes.
void fixedCodes(Within clicked);

}  // namespace xol::system
