#pragma once

#include "frame/events.h"
#include "frame/verbs.h"

namespace xol::clicks {

// The click event; a sub-event of the cursor event. A click is taken when no
// transition runs, the debounce timer "SourisClicGauche" has run 0.2 s, a
// cursor touches a member of ObjetsCliquables and the left button is down.
// Of the touched members with a code (Action > 0), the free ones
// (Verrouille 0) go to the children in this order: pieces::clicksFirst, the
// movement handlers, system::fixedCodes, documents::clicks,
// pieces::clicksLast, basement::clicks; each child gets that event, whose
// lists hold the cursors that touch a member and the free members touched,
// and opens its own sub-events. Then locked ones (Verrouille 1) request the
// refusal sound.
void clickEvent(Within cursorEvent);

// The conditions "a cursor touches the object" and "the left button is
// down" of the caller's event, the button looked at first: the collision,
// which narrows the event's lists of the cursor and of the object, is tested
// only while the button is down.
bool pressedOver(Event& e, Name object);

// An arrow created by a sub-event of `parent` at (x, y) on the layer; while its
// Action still reads 0 (a new instance), it takes the destination, the
// animation (none when negative) and the direction.
void placeArrow(Within parent, double x, double y, const std::string& layer, double destination,
                double direction, int animation = 1);

}  // namespace xol::clicks
