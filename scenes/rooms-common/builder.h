// The room builder shared by the two room scenes.
#pragma once

#include <span>

#include "frame/events.h"
#include "scenes/rooms-common/cards.h"

namespace xol::rooms {

bool holds(Event& e, const Cond& c);

// The scene-start branch: the card of piecesAllerA, the picture stopped, then
// the poem pieces' refresh (tried in the first frame only, it never acts).
void firstFrame(RuntimeContext& ctx, std::span<const Card> cards);

}  // namespace xol::rooms
