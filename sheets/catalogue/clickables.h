// The click code and the lock of any clickable object, read by name, and
// the condition on the code.
#pragma once

#include "frame/events.h"
#include "frame/verbs.h"
#include "sheets/catalogue/objects.h"

namespace xol::obj {

inline double code(Obj<ObjetsCliquables> o) { return var(o, ObjetsCliquables::Action).GetValue(); }
inline double lock(Obj<ObjetsCliquables> o) { return var(o, ObjetsCliquables::Verrouille).GetValue(); }

// The event's clickables that carry the code, kept as they are taken.
inline GroupPick<ObjetsCliquables> withCode(Event& e, double wanted) {
    return e.groupWhere<ObjetsCliquables>([&](auto o) { return code(o) == wanted; });
}

}  // namespace xol::obj
