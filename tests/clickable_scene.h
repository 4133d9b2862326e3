// A room scene that builds no room (Pieces1 entered for room 51: its own
// events act in rooms 10 and 30 only), cleared of every clickable object,
// with no transition running: the stage for the cursor and click tests.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "fixture.h"

namespace xoltest {

struct Var {
    const char* name;
    double value;
};

class ClickableSceneTest : public GameTest {
protected:
    using Entry = int (*)(RuntimeContext*);
    static constexpr const char* kScene = "Pieces1";

    void SetUp() override {
        GameTest::SetUp();
        entry = reinterpret_cast<Entry>(game->symbol(host::entryName(kScene)));
        ASSERT_NE(entry, nullptr);
        game->var("modeCurseur") = 1;
        game->var("piecesAllerA") = 51;
        game->setMouse(700, 550);
        enter(kScene);
        game->step([](RuntimeContext& ctx) {
            for (const auto& m : ctx.GetGroupMembers("ObjetsCliquables"))
                for (RuntimeObject* o : ctx.GetObjectsRawPointers(m)) o->DeleteFromScene(*ctx.scene);
        });
        game->var("interfaceVisible") = 0;
        game->var("phaseTransition") = 0;
    }

    // One frame of the scene, with events of the test's own before it.
    void frame(const std::function<void(RuntimeContext&)>& before = {}) {
        game->step([&](RuntimeContext& ctx) {
            if (before) before(ctx);
            entry(&ctx);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    RuntimeObject* place(const std::string& name, double x, double y, std::initializer_list<Var> vars = {}) {
        RuntimeObject* made = nullptr;
        game->step([&](RuntimeContext& ctx) {
            RuntimeObjList list;
            CreateObjectOnScene(*ctx.scene, {{name, &list}}, x, y, "");
            made = list.back();
            for (const Var& v : vars) var(made, v.name) = v.value;
        });
        return made;
    }

    Entry entry = nullptr;
};

}  // namespace xoltest
