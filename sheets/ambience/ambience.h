#pragma once

#include "frame/events.h"

namespace xol::ambience {

// Version texts, window title and clouds.
void titles(RuntimeContext& ctx);
// Music, sound effects and the volume ramp.
void audio(RuntimeContext& ctx);
// The drifting fog of the title-type scenes.
void fog(RuntimeContext& ctx);

}  // namespace xol::ambience
