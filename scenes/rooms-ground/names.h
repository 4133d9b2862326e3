// The names that only this scene's events use: its object types with their
// variables at their positions, its scene variables and its timer.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"
#include "sheets/catalogue/objects.h"

namespace xol::obj {

struct AffichePret {
    static constexpr ObjectName name{"AffichePret"};
};
struct ChainesAccueil {
    static constexpr ObjectName name{"ChainesAccueil"};
};
struct DecorMultimediaAllume {
    static constexpr ObjectName name{"DecorMultimediaAllume"};
};
struct FantomeMaleEntree {
    static constexpr ObjectName name{"FantomeMaleEntree"};
};
struct FantomeMaleEntreeVoltues {
    static constexpr ObjectName name{"FantomeMaleEntreeVoltues"};
};
struct FantomesFin {
    static constexpr ObjectName name{"FantomesFin"};
};
struct TasPrets : ActionThenLock<TasPrets> {
    static constexpr ObjectName name{"TasPrets"};
};

using RoomsGroundTypes = Types<AffichePret, ChainesAccueil, DecorMultimediaAllume, FantomeMaleEntree,
                               FantomeMaleEntreeVoltues, FantomesFin, TasPrets>;

}  // namespace xol::obj

namespace xol::scenevar {

struct RoomsGround {
    static constexpr std::string_view scene = scenes::kRoomsGround;
    // Made at 0 by its first use.
    static constexpr SheetVar TimeurFantomes{"TimeurFantomes"};
    static constexpr SceneVar FlammeAction{0, "FlammeAction"};
    static constexpr SceneVar variables[] = {FlammeAction};
};

}  // namespace xol::scenevar

namespace xol::rooms {

// The last ghosts fade a step each time it reaches TimeurFantomes; the
// ending's zone sets it going.
inline constexpr const char* kGhostTimer = "attenteFantome";

}  // namespace xol::rooms
