// Toolkit verbs on declared names: variables by declared position or name,
// deleting instances, scaling, laying objects out, and the form of a
// sub-event. Header-only.
//
//   void take(Within clicked) {          // opens its own sub-event of clicked
//       Event e(clicked);
//       ...
//   }
//   void mark(Event& e);                 // acts inside the caller's event
//
// A caller passes its event to either form. A Within gives no access to the
// caller's event but the opening of a sub-event (see frame/events.h).
#pragma once

#include <cmath>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "frame/events.h"
#include "frame/names.h"

namespace xol {

// A scene variable at its declared position in the running scene.
inline gd::Variable& sceneVar(RuntimeContext& ctx, SceneVar v) {
    XOL_CHECK_POSITION(ctx.GetSceneVariables(), v.index, v.name, "the scene's variables");
    return ctx.GetSceneVariables().Get(v.index);
}
inline gd::Variable& sceneVar(Event& e, SceneVar v) { return sceneVar(e.ctx(), v); }
// A scene variable a shared sheet reads by name.
inline gd::Variable& sceneVar(Event& e, SheetVar v) { return e.sceneVar(v.name); }

// Deletes the instances in the event's list or group (those its conditions picked).
inline void deletePicked(Event& e, List& picked) {
    for (std::size_t i = 0; i < picked.size(); ++i) picked[i]->DeleteFromScene(e.scene());
}
inline void deletePicked(Event& e, Group& picked) {
    for (auto& m : picked) deletePicked(e, *m.list);
}
inline void deletePicked(Event& e, Name object) { deletePicked(e, e.objects(object)); }
template <class T>
void deletePicked(Event& e, const Pick<T>& picked) {
    deletePicked(e, picked.list());
}
template <class G>
void deletePicked(Event& e, GroupPick<G>& picked) {
    deletePicked(e, picked.members());
}
// Deletes every live instance of the object, whatever the event picked.
inline void deleteEveryInstance(Event& e, Name object) {
    for (RuntimeObject* o : e.allLive(object)) o->DeleteFromScene(e.scene());
}

// Changes the opacity of every instance in the list by the amount.
inline void changeOpacity(List& list, double by) {
    for (RuntimeObject* o : list) setOpacity(o, opacity(o) + by);
}
template <class T>
void changeOpacity(const Pick<T>& pick, double by) {
    changeOpacity(pick.list(), by);
}

// Sets both scales of a sprite; other kinds ignore it.
inline void setScale(RuntimeObject* o, double scale) {
    if (auto* s = sprite(o)) s->ChangeScale(scale, "=");
}
inline void setScale(RuntimeObject& o, double scale) { setScale(&o, scale); }

// A game variable and the value a table of settings gives it.
struct Setting {
    GameVar variable;
    double value;
};

// What a laid-out object is set to; NAN leaves a setting alone.
struct Look {
    double z = NAN, opacity = NAN, blend = NAN, anim = NAN, scale = NAN;
};
// An object laid out at (x, y) on its layer, with its look and, when `var`
// is given, one of its declared variables set to `varValue`.
struct Placed {
    ObjectName name;
    const char* layer;
    double x, y;
    Look look;
    TypedVar var = {};
    double varValue = 0;
};
template <class T>
constexpr Placed placed(const char* layer, double x, double y, Look look = {}) {
    return {T::name, layer, x, y, look};
}
template <class T, class Owner>
    requires std::is_base_of_v<Owner, T>
constexpr Placed placed(const char* layer, double x, double y, Look look, const ObjectVar<Owner>& v, double value) {
    return {T::name, layer, x, y, look, TypedVar::of<T>(v), value};
}

// Creates the object in the event and sets, in this order, its Z-order,
// opacity, blend mode, animation, scale and variable; the instance, or none.
inline RuntimeObject* layOut(Event& e, const Placed& p) {
    RuntimeObject* o = e.create(p.name, p.x, p.y, p.layer);
    if (!o) return o;
    const Look& l = p.look;
    if (!std::isnan(l.z)) o->SetZOrder(toInt(l.z));
    if (!std::isnan(l.opacity)) setOpacity(o, l.opacity);
    if (auto* s = sprite(o); s && !std::isnan(l.blend)) s->SetBlendMode(toInt(l.blend));
    if (!std::isnan(l.anim)) setAnimation(o, l.anim);
    if (!std::isnan(l.scale)) setScale(o, l.scale);
    if (p.var) var(o, p.var) = p.varValue;
    return o;
}

}  // namespace xol
