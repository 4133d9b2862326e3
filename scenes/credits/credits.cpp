// The credits (reached from the ending): built in the first frame, the text
// of the player's language rises over the fog, and Start leads back to the
// title. The fog turns right after the scene's own event.
#include "frame/events.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "sheets/ambience/ambience.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/sounds.h"

namespace xol::credits {
namespace {

// Game variables set on arrival, in this order.
constexpr Setting kArrival[] = {
    {gv::musiqueDemandee, music::kEndingMix},
    {gv::lieuActuel, 0},
    {gv::modeCurseur, 1},
    {gv::nbreNuagesVoulu, 0},
    {gv::interfaceVisible, 0},
};

// Objects laid out on arrival, in this order.
constexpr Placed kLayout[] = {
    placed<obj::Transition>("Transition", 0, 0, {.opacity = 0, .anim = 1}),
    placed<obj::BrouillardFond>("Brouillard", -200, -150, {.opacity = 50, .scale = 1.1}),
    placed<obj::Brouillard2>("Brouillard", -500, -350, {.z = 10, .opacity = 150, .scale = 1.3}),
    placed<obj::Brouillard1>("Brouillard", -500, -350, {.z = 20, .opacity = 175, .scale = 1.4}),
    placed<obj::TitreFond>("Titre", 650, 50, {.scale = 0.5}),
    placed<obj::Titre>("Titre", 650, 50, {.scale = 0.5}, obj::Titre::Verrouille, 2),  // inert
    placed<obj::Start>("", 700, 500, {.scale = 0.5}, obj::Start::Action, 1),         // back to the title
};

// The rolling text of each language, pushed up once for good.
struct Roll {
    double langue;
    ObjectName name;
};
constexpr Roll kRolls[] = {{0, obj::Credits::name}, {1, obj::CreditsEN::name}};
constexpr double kRollX = 50, kRollY = 750;
constexpr double kRollAngle = -90, kRollLength = 40, kRollDamping = 1;

void arrival(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    for (const Setting& s : kArrival) e.game(s.variable) = s.value;
    for (const Placed& p : kLayout) {
        Event sub(e);
        layOut(sub, p);
    }
    for (const Roll& r : kRolls) {
        Event lang(e);
        if (lang.game(gv::langue).GetValue() != r.langue) continue;
        if (RuntimeObject* o = lang.create(r.name, kRollX, kRollY, "Titre"))
            o->AddForceUsingPolarCoordinates(kRollAngle, kRollLength, kRollDamping);
    }
}

void ownEvents(RuntimeContext& ctx) {
    arrival(ctx);
    ambience::fog(ctx);
}

}  // namespace
}  // namespace xol::credits

XOL_EXPORT int GDSceneEventsS9999_45Credits(RuntimeContext* ctx) {
    return xol::runInGame(ctx, xol::credits::ownEvents);
}
