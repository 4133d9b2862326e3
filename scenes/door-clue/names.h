// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"

namespace xol::obj {

struct IndicePorte {
    static constexpr ObjectName name{"IndicePorte"};
};

using DoorClueTypes = Types<IndicePorte>;

}  // namespace xol::obj

namespace xol::scenevar {

struct DoorClue {
    static constexpr std::string_view scene = scenes::kDoorClue;
};

}  // namespace xol::scenevar
