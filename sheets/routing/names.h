// The scene variable the routing sheet reads by position: the title scene's
// load buffer.
#pragma once

#include "frame/names.h"

namespace xol::scenevar {

struct RoutingTitle {
    static constexpr std::string_view scene = "S00-Titre";
    static constexpr SceneVar tempChargement{4, "tempChargement"};
    static constexpr SceneVar variables[] = {tempChargement};
};

}  // namespace xol::scenevar
