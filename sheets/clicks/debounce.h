// The rule every scene's click event keeps between two presses it takes:
// constants only, so that the runner can say when a press is taken.
#pragma once

namespace xol::clicks {

// The timer a taken press resets; a scene creates it at 0 the first frame
// its click event runs with the cursor shown and no transition running.
inline constexpr const char* kDebounceTimer = "SourisClicGauche";
// A press is taken once the timer holds this long.
inline constexpr double kDebounceSeconds = 0.2;

}  // namespace xol::clicks
