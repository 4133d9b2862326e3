// What the two room scenes' tests share: building a room from its number and
// reading what the builder made.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/fixture.h"

namespace xoltest {

using Values = std::vector<std::pair<const char*, double>>;
using Counts = std::vector<std::pair<const char*, std::size_t>>;

class RoomSceneTest : public GameTest {
protected:
    explicit RoomSceneTest(const char* scene) : scene_(scene) {}

    // Sets the progress, then enters the room's scene and runs its first frame.
    void build(int room, const Values& before = {}) {
        for (const auto& [name, value] : before) game->var(name) = value;
        game->var("piecesAllerA") = room;
        enter(scene_);
    }
    RuntimeSpriteObject* first(const std::string& name) {
        auto list = game->objects(name);
        return list.empty() ? nullptr : dynamic_cast<RuntimeSpriteObject*>(list.front());
    }
    // A variable of every live instance, in creation order.
    std::vector<double> codes(const std::string& name, const std::string& variable) {
        std::vector<double> out;
        for (RuntimeObject* o : game->objects(name)) out.push_back(num(o, variable));
        return out;
    }

private:
    const char* scene_;
};

}  // namespace xoltest
