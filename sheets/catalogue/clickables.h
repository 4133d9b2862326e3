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

// For each row of a table of codes, in order, a sub-event of `clicked` that
// keeps the clickables carrying the row's code and, when one does, acts:
// act(sub-event, kept clickables, row). The codes the clickables carry are
// read once (and again after a row acted, which may change them), so that
// a row whose code none carries opens no sub-event.
template <class Row, std::size_t N, class Act>
void eachCode(Within clicked, const Row (&rows)[N], double Row::*rowCode, Act act) {
    constexpr std::size_t kMost = 8;  // beyond: every row looks
    InlineVector<double, kMost> present;
    bool many = false;
    auto read = [&] {
        present.clear();
        many = false;
        Event probe(clicked);
        probe.group<ObjetsCliquables>().each([&](auto o) {
            const double c = code(o);
            for (double p : present)
                if (p == c) return;
            if (present.size() == kMost) many = true;
            else present.push_back(c);
        });
    };
    read();
    for (const Row& row : rows) {
        const double wanted = row.*rowCode;
        bool carried = many;
        for (double p : present) carried = carried || p == wanted;
        if (!carried) continue;
        bool acted = false;
        {
            Event child(clicked);
            auto kept = withCode(child, wanted);
            if (!kept.empty()) {
                act(child, kept, row);
                acted = true;
            }
        }
        if (acted) read();
    }
}

}  // namespace xol::obj
