// Toolkit verbs on declared names: variables by declared position or name,
// deleting instances, scaling, and the form of a sub-event. Header-only.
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

#include <cstddef>
#include <string_view>

#include "frame/events.h"
#include "frame/names.h"

namespace xol {


// A variable read by name, on an instance of any type that declares it.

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

}  // namespace xol
