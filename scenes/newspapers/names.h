// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"

namespace xol::obj {

struct Dates {
    static constexpr ObjectName name{"Dates"};
    static constexpr ObjectVar<Dates> etat{0, "etat"};
    static constexpr ObjectVar<Dates> decompte{1, "decompte"};
    static constexpr ObjectVar<Dates> bonneAnimation{2, "bonneAnimation"};
    static constexpr ObjectVar<Dates> variables[] = {etat, decompte, bonneAnimation};
};
struct IndiceCoince {
    static constexpr ObjectName name{"IndiceCoince"};
};

using NewspapersTypes = Types<Dates, IndiceCoince>;

}  // namespace xol::obj

namespace xol::scenevar {

struct Newspapers {
    static constexpr std::string_view scene = scenes::kNewspapers;
    static constexpr SceneVar FlammeAction{0, "FlammeAction"};
    static constexpr SceneVar valeurTiree{1, "valeurTiree"};
    static constexpr SceneVar clicsReussis{2, "clicsReussis"};
    static constexpr SceneVar variables[] = {FlammeAction, valeurTiree, clicsReussis};
};

}  // namespace xol::scenevar
