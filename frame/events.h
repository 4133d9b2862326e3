// Event evaluation: working lists of picked instances per event, taken the
// way the runtime's event rules take them, and the helpers the sheets use to
// read as events (conditions narrow lists, actions run per instance).
//
//   Event e(ctx);                                   // a top-level event
//   auto& zones = e.objects("ZoneAction");           // all live instances
//   if (e.keep(zones, [](RuntimeObject& o) { return opacity(o) > 0; }))
//       e.each(zones, [](RuntimeObject& o) { setOpacity(o, 0); });
//   { Event sub(e); ... }                            // a sub-event: copies of e's lists
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/RuntimeContext.h"

namespace xol {

using List = RuntimeObjList;

struct Member {
    const std::string* name;
    List* list;
};
using Group = std::vector<Member>;

class Event {
public:
    explicit Event(RuntimeContext& ctx) : ctx_(ctx), parent_(nullptr) {}
    explicit Event(Event& parent) : ctx_(parent.ctx_), parent_(&parent) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    RuntimeContext& ctx() const { return ctx_; }
    RuntimeScene& scene() const { return *ctx_.scene; }

    // The event's list of an object: a copy of the nearest enclosing event's
    // list, else every live instance.
    List& objects(std::string_view name);
    // The same for an event whose first use of the object creates it: a copy
    // of the nearest enclosing event's list, else an empty list.
    List& forCreation(std::string_view name);
    // The lists of every member of a group, in the group's member order.
    Group group(std::string_view groupName);
    Group groupForCreation(std::string_view groupName);

    // Conditions: keep the instances that pass, true when one remains.
    template <class Pred> static bool keep(List& list, Pred pred);
    template <class Pred> static bool keep(Group& group, Pred pred);
    // Actions: once per instance, in list order.
    template <class Fn> static void each(List& list, Fn fn);
    template <class Fn> static void each(Group& group, Fn fn);

    // Maps for the runtime services.
    ObjectListsMap map(std::string_view name);
    ObjectListsMap map(const Group& group);

    // Services on the event's lists.
    RuntimeObject* create(std::string_view name, double x, double y, const std::string& layer);
    RuntimeObject* createFromGroup(std::string_view groupName, const std::string& member,
                                   double x, double y, const std::string& layer);
    double count(std::string_view name) { return PickedObjectsCount(map(name)); }
    static double count(const Group& group);
    bool collide(std::string_view first, std::string_view second, bool inverted = false);
    bool collide(std::string_view first, Group& second, bool inverted = false);
    void pickAll(std::string_view name) { PickAllObjects(scene(), map(name)); }
    void pickAll(Group& group);
    void pickRandom(std::string_view name) { PickRandomObject(scene(), map(name)); }

    // First-instance reads: nullptr / the placeholder when nothing is picked.
    RuntimeObject* first(std::string_view name);
    static RuntimeObject* first(const Group& group);

    // Variables.
    gd::Variable& game(unsigned int index) { return ctx_.GetGameVariables().Get(index); }
    gd::Variable& sceneVar(const std::string& name) { return ctx_.GetSceneVariables().Get(name); }

private:
    struct Entry {
        std::size_t hash;  // of the name, compared first
        std::string name;
        List list;
    };
    Entry* find(std::string_view name, std::size_t hash);
    const List* inherited(std::string_view name, std::size_t hash) const;
    List& add(std::string_view name, std::size_t hash, List initial);

    RuntimeContext& ctx_;
    Event* parent_;
    std::vector<std::unique_ptr<Entry>> entries_;
};

// Typed access; an instance of another kind reads 0 and ignores writes.
RuntimeSpriteObject* sprite(RuntimeObject* o);
RuntimeTextObject* text(RuntimeObject* o);
RuntimeTiledSpriteObject* tiled(RuntimeObject* o);

// Variables of an instance, or of the placeholder when there is none.
gd::Variable& var(RuntimeObject* o, unsigned int index);
gd::Variable& var(RuntimeObject* o, const std::string& name);
inline gd::Variable& var(RuntimeObject& o, unsigned int index) { return var(&o, index); }
inline gd::Variable& var(RuntimeObject& o, const std::string& name) { return var(&o, name); }

// Reads that give 0 without an instance, and writes for any kind.
double opacity(RuntimeObject* o);
void setOpacity(RuntimeObject* o, double value);
int animation(RuntimeObject* o);
void setAnimation(RuntimeObject* o, double value);
int frameOf(RuntimeObject* o);
void setFrame(RuntimeObject* o, double value);
inline double opacity(RuntimeObject& o) { return opacity(&o); }
inline void setOpacity(RuntimeObject& o, double v) { setOpacity(&o, v); }
inline int animation(RuntimeObject& o) { return animation(&o); }
inline void setAnimation(RuntimeObject& o, double v) { setAnimation(&o, v); }
inline int frameOf(RuntimeObject& o) { return frameOf(&o); }
inline void setFrame(RuntimeObject& o, double v) { setFrame(&o, v); }

// Runtime integers are truncated toward zero; NaN gives 0 and values past
// the int range give its ends.
inline int toInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

template <class Pred>
bool Event::keep(List& list, Pred pred) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (pred(*list[i])) list[out++] = list[i];
    list.resize(out);
    return out > 0;
}

template <class Pred>
bool Event::keep(Group& group, Pred pred) {
    bool any = false;
    for (auto& m : group) any = keep(*m.list, pred) || any;
    return any;
}

template <class Fn>
void Event::each(List& list, Fn fn) {
    for (std::size_t i = 0; i < list.size(); ++i) fn(*list[i]);
}

template <class Fn>
void Event::each(Group& group, Fn fn) {
    for (auto& m : group) each(*m.list, fn);
}

}  // namespace xol
