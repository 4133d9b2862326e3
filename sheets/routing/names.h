// The scene variable the routing sheet reads by position: the title scene's
// load buffer.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"

namespace xol::scenevar {

struct RoutingTitle {
    static constexpr std::string_view scene = scenes::kTitle;
    static constexpr SceneVar tempChargement{4, "tempChargement"};
    static constexpr SceneVar variables[] = {tempChargement};
};

}  // namespace xol::scenevar
