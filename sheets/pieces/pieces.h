#pragma once

#include "frame/events.h"
#include "frame/verbs.h"

namespace xol::pieces {

// Children of the click event: codes of poem pieces 1 to 4, then 5 to 10.
void clicksFirst(Within clicked);
void clicksLast(Within clicked);

// Once a second, marks the pieces not taken that lie in the current place
// (the Decor's numeroIndice). A top-level event of its own: scenes that hold
// it call it right after their scene-start event.
void hintRefresh(RuntimeContext& ctx);

}  // namespace xol::pieces
