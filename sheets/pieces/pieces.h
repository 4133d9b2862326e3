#pragma once

#include "frame/events.h"
#include "frame/verbs.h"

namespace xol::pieces {

// Children of the click event: codes of poem pieces 1 to 4, then 5 to 10.
void clicksFirst(Within clicked);
void clicksLast(Within clicked);

// Once a second, marks the pieces not taken that lie in the current place
// (the Decor's numeroIndice). Two scenes hold it as a top-level event right
// after their scene-start event (every frame); seven hold it as the last
// sub-event of their scene-start event, so there it runs in the first frame
// only, when its timer is new and not elapsed: it only starts the timer.
void hintRefresh(RuntimeContext& ctx);
void hintRefresh(Within sceneStart);

}  // namespace xol::pieces
