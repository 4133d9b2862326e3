#pragma once

#include "frame/events.h"

namespace xol::documents {

// Child of the click event: documents, map and pen.
void clicks(Event& clicked);

}  // namespace xol::documents
