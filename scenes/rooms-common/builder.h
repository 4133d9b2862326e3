// The room builder shared by the two room scenes.
#pragma once

#include <span>

#include "frame/events.h"
#include "scenes/rooms-common/cards.h"

namespace xol::rooms {

bool holds(Event& e, const Cond& c);

// The scene-start branch: the card of piecesAllerA, then the picture stopped.
// The scenes run the poem pieces' refresh right after it.
void firstFrame(RuntimeContext& ctx, std::span<const Card> cards);

}  // namespace xol::rooms
