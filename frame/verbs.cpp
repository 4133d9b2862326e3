/*
 * Short verbs for event code: variable lookups, by declared position or by name, and the deleting
 * and scaling of instances.
 */
#include "frame/verbs.h"

#include <string>

namespace xol {

gd::Variable& var(RuntimeObject* o, NamedVar v) { return var(o, std::string(v.name)); }

gd::Variable& sceneVar(Event& e, SceneVar v) { return sceneVar(e.ctx(), v); }

// Only the index selects the variable; the name plays no part, so the index must match the scene's
// declared order.
gd::Variable& sceneVar(RuntimeContext& ctx, SceneVar v) { return ctx.GetSceneVariables().Get(v.index); }

gd::Variable& sceneVar(Event& e, SheetVar v) { return e.sceneVar(std::string(v.name)); }

void deletePicked(Event& e, List& picked) {
    Event::each(picked, [&](RuntimeObject& o) { o.DeleteFromScene(e.scene()); });
}

void deletePicked(Event& e, std::string_view object) { deletePicked(e, e.objects(object)); }

void deletePicked(Event& e, Group& picked) {
    Event::each(picked, [&](RuntimeObject& o) { o.DeleteFromScene(e.scene()); });
}

// Asks the context, not the event, so the event's picking does not narrow the list.
List everyInstance(Event& e, std::string_view object) { return e.ctx().GetObjectsRawPointers(std::string(object)); }

void deleteEveryInstance(Event& e, std::string_view object) {
    for (RuntimeObject* o : everyInstance(e, object)) o->DeleteFromScene(e.scene());
}

// "=" sets the scale outright, so repeated calls do not accumulate.
void setScale(RuntimeObject* o, double scale) {
    if (auto* s = sprite(o)) s->ChangeScale(scale, "=");
}

}  // namespace xol
