#pragma once

#include "frame/events.h"

namespace xol::basement {

// Child of the click event: close-up views and the ghost's name.
void clicks(Event& clicked);

}  // namespace xol::basement
