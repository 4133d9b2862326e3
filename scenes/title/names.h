// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"

namespace xol::obj {

struct FantomeMaleTitre {
    static constexpr ObjectName name{"FantomeMaleTitre"};
};
struct FantomeMaleVolutes {
    static constexpr ObjectName name{"FantomeMaleVolutes"};
};
struct LoadText {
    static constexpr ObjectName name{"LoadText"};
};
struct StartText {
    static constexpr ObjectName name{"StartText"};
};

using TitleTypes = Types<FantomeMaleTitre, FantomeMaleVolutes, LoadText, StartText>;

}  // namespace xol::obj

namespace xol::scenevar {

struct Title {
    static constexpr std::string_view scene = scenes::kTitle;
    static constexpr SceneVar vitesseLueurTitre{0, "vitesseLueurTitre"};
    static constexpr SceneVar RemiseFadeInAzero{1, "RemiseFadeInAzero"};
    static constexpr SceneVar MusiqueFadeIn{2, "MusiqueFadeIn"};
    static constexpr SceneVar MusiqueFadeOut{3, "MusiqueFadeOut"};
    static constexpr SceneVar tempChargement{4, "tempChargement"};
    static constexpr SceneVar variables[] = {vitesseLueurTitre, RemiseFadeInAzero, MusiqueFadeIn, MusiqueFadeOut,
                                             tempChargement};
};

}  // namespace xol::scenevar
