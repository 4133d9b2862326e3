// Where the open bag stays open: constants only, so that the runner can say
// where a script puts the mouse to keep it open.
#pragma once

namespace xol::inventory {

// The panel's area on the HUD layer, no right or lower bound: the bag
// closes while the mouse is left of it or above it.
inline constexpr double kAreaLeft = 675;
inline constexpr double kAreaTop = 100;

}  // namespace xol::inventory
