// The credits (reached from the ending): built in the first frame, the text
// of the player's language rises over the fog, and Start leads back to the
// title. The fog turns right after the scene's own event.
#include <cmath>
#include <type_traits>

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
struct Setting {
    unsigned int variable;
    double value;
};
constexpr Setting kArrival[] = {
    {gv::musiqueDemandee, music::kEndingMix},
    {gv::lieuActuel, 0},
    {gv::modeCurseur, 1},
    {gv::nbreNuagesVoulu, 0},
    {gv::interfaceVisible, 0},
};

// Objects laid out on arrival, in this order; NAN leaves a setting alone.
// Each is set in the order Z-order, opacity, animation, scale, then its
// declared variable (when it has one) takes `varValue`.
struct Placed {
    ObjectName name;
    const char* layer;
    double x, y;
    double z, opacity, anim, scale;
    TypedVar var = {};  // none: no variable set
    double varValue = 0;
};
template <class T>
constexpr Placed place(const char* layer, double x, double y, double z, double opacity, double anim, double scale) {
    return {T::name, layer, x, y, z, opacity, anim, scale};
}
// The same with one of T's declared variables set.
template <class T, class Owner>
    requires std::is_base_of_v<Owner, T>
constexpr Placed place(const char* layer, double x, double y, double scale, const ObjectVar<Owner>& v, double value) {
    return {T::name, layer, x, y, NAN, NAN, NAN, scale, TypedVar::of<T>(v), value};
}
constexpr Placed kLayout[] = {
    place<obj::Transition>("Transition", 0, 0, NAN, 0, 1, NAN),
    place<obj::BrouillardFond>("Brouillard", -200, -150, NAN, 50, NAN, 1.1),
    place<obj::Brouillard2>("Brouillard", -500, -350, 10, 150, NAN, 1.3),
    place<obj::Brouillard1>("Brouillard", -500, -350, 20, 175, NAN, 1.4),
    place<obj::TitreFond>("Titre", 650, 50, NAN, NAN, NAN, 0.5),
    place<obj::Titre>("Titre", 650, 50, 0.5, obj::Titre::Verrouille, 2),  // inert
    place<obj::Start>("", 700, 500, 0.5, obj::Start::Action, 1),         // back to the title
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
        RuntimeObject* o = sub.create(p.name, p.x, p.y, p.layer);
        if (!o) continue;
        if (!std::isnan(p.z)) o->SetZOrder(toInt(p.z));
        if (!std::isnan(p.opacity)) setOpacity(o, p.opacity);
        if (!std::isnan(p.anim)) setAnimation(o, p.anim);
        if (!std::isnan(p.scale)) setScale(o, p.scale);
        if (p.var) var(o, p.var) = p.varValue;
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
