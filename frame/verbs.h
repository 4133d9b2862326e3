// Toolkit verbs on declared names: variables by declared position or name,
// deleting instances, scaling, and the form of a sub-event.
//
//   void take(Within clicked) {          // opens its own sub-event of clicked
//       Event e(clicked.event());
//       ...
//   }
//   void mark(Event& e);                 // acts inside the caller's event
//
// A caller passes its event to either form; only the signature differs.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "frame/events.h"
#include "frame/names.h"

namespace xol {

// The caller's event, for a function that opens its own sub-event of it.
class Within {
public:
    Within(Event& parent) : parent_(parent) {}  // NOLINT: taken from the caller's event
    Event& event() const { return parent_; }

private:
    Event& parent_;
};

// A variable of an instance (or of the placeholder) at its declared position.
inline gd::Variable& var(RuntimeObject* o, ObjectVar v) { return var(o, v.index); }
inline gd::Variable& var(RuntimeObject& o, ObjectVar v) { return var(&o, v.index); }

// A variable read by name, on an instance of any type that declares it.
gd::Variable& var(RuntimeObject* o, NamedVar v);
inline gd::Variable& var(RuntimeObject& o, NamedVar v) { return var(&o, v); }

// A scene variable at its declared position in the running scene.
gd::Variable& sceneVar(Event& e, SceneVar v);
gd::Variable& sceneVar(RuntimeContext& ctx, SceneVar v);
// A scene variable a shared sheet reads by name.
gd::Variable& sceneVar(Event& e, SheetVar v);

// Deletes the instances in the event's list (those its conditions picked).
void deletePicked(Event& e, List& picked);
void deletePicked(Event& e, std::string_view object);
void deletePicked(Event& e, Group& picked);
// Every live instance of the object, whatever the event picked.
List everyInstance(Event& e, std::string_view object);
// Deletes every live instance of the object, whatever the event picked.
void deleteEveryInstance(Event& e, std::string_view object);

// Declared names as strings, for groups a scene builds from its own lists.
template <std::size_t N>
std::array<std::string, N> nameStrings(const ObjectName (&names)[N]) {
    std::array<std::string, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = std::string(names[i].text);
    return out;
}

// Sets both scales of a sprite; other kinds ignore it.
void setScale(RuntimeObject* o, double scale);
inline void setScale(RuntimeObject& o, double scale) { setScale(&o, scale); }

}  // namespace xol
