// The click code and the lock of any clickable object, read by name, and
// the condition on the code.
#pragma once

#include "frame/events.h"
#include "frame/verbs.h"
#include "sheets/catalogue/objects.h"

namespace xol::obj {

inline double code(Obj<ObjetsCliquables> o) { return var(o, ObjetsCliquables::Action).GetValue(); }
inline double lock(Obj<ObjetsCliquables> o) { return var(o, ObjetsCliquables::Verrouille).GetValue(); }

// Keeps the picked clickables that carry the code; true when one remains.
inline bool keepCode(GroupPick<ObjetsCliquables>& picked, double wanted) {
    return picked.keep([&](auto o) { return code(o) == wanted; });
}

}  // namespace xol::obj
