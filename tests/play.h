// Playing as a player does: clicking an object where it stands and going on
// until a scene has been entered and its fade-in is over.
#pragma once

#include <string>

#include "tests/fixture.h"

namespace xoltest {

class PlayTest : public GameTest {
protected:
    // The first live instance of the object, with that Action if one is given.
    RuntimeObject* find(const std::string& name, const double* action = nullptr) {
        for (RuntimeObject* o : game->objects(name))
            if (!action || num(o, "Action") == *action) return o;
        return nullptr;
    }
    // Moves onto the middle of the object's hit box, lets the cursor follow,
    // then presses the button for one frame.
    bool clickOn(const std::string& name, double action) {
        RuntimeObject* o = find(name, &action);
        if (!o) return false;
        click(o->GetDrawableX() + o->GetWidth() / 2, o->GetDrawableY() + o->GetHeight() / 2);
        return true;
    }
    // Runs until the scene has started anew (another scene ran, or its
    // fade-in began) and its fade-in has ended (at most `frames`).
    bool until(const std::string& scene, int frames = 300) {
        bool started = false;
        for (int f = 0; f < frames; ++f) {
            const bool here = game->sceneName() == scene;
            if (!here || num("phaseTransition") == 1) started = true;
            if (here && started && num("phaseTransition") == 0) return true;
            game->step();
        }
        return false;
    }
    // Rests out the click debounce, then clicks and follows to the scene.
    bool go(const std::string& name, double action, const std::string& scene) {
        game->run(16);
        return clickOn(name, action) && until(scene);
    }
};

}  // namespace xoltest
