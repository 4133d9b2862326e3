// Scene variables the shared sheets read by name in whatever scene runs. A
// scene whose data declares one has it from the start; elsewhere the first
// use makes it at 0.
#pragma once

#include "frame/names.h"

namespace xol::sheetvar {

inline constexpr SheetVar FlammeAction{"FlammeAction"};  // clicks still to come before the room is done
inline constexpr SheetVar RemiseFadeInAzero{"RemiseFadeInAzero"};
inline constexpr SheetVar MusiqueFadeIn{"MusiqueFadeIn"};
inline constexpr SheetVar MusiqueFadeOut{"MusiqueFadeOut"};
inline constexpr SheetVar tempMusiqueFade{"tempMusiqueFade"};
inline constexpr SheetVar nbreNuages{"nbreNuages"};
inline constexpr SheetVar nuagesAleatoire{"nuagesAleatoire"};
inline constexpr SheetVar phaseMonologue{"phaseMonologue"};
inline constexpr SheetVar comptageTexte{"comptageTexte"};
inline constexpr SheetVar MonologueDejaFait{"MonologueDejaFait"};
inline constexpr SheetVar zoomCamera{"zoomCamera"};
inline constexpr SheetVar sauvegardeFaite{"sauvegardeFaite"};
inline constexpr SheetVar GenerationId{"GenerationId"};
inline constexpr SheetVar tempChargement{"tempChargement"};

}  // namespace xol::sheetvar
