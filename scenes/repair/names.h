// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"

namespace xol::obj {

struct Outils {
    static constexpr ObjectName name{"Outils"};
};

using RepairTypes = Types<Outils>;

}  // namespace xol::obj

namespace xol::scenevar {

struct Repair {
    static constexpr std::string_view scene = scenes::kRepair;
    // The scene's data declares none: the first use makes it at 0.
    static constexpr SheetVar outilsEnCoursDutilisation{"outilsEnCoursDutilisation"};
};

}  // namespace xol::scenevar
