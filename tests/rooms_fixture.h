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
using Pairs = std::vector<std::pair<double, double>>;

// An arrow as a card lays it out: where, turned, its animation and frame,
// and the place it leads to.
struct ArrowWant {
    double x, y, direction;
    int animation, frame;
    double to;
};

// A zone as a card lays it out.
struct ZoneWant {
    double x, y, scaleX, scaleY, action, lock;
};

// A room's card as its first frame shows it, with each scene's own wants
// for its zones.
template <class Zone>
struct RoomCaseOf {
    int room;
    double music, flamme;
    int animation, frame;
    double piece;
    std::vector<ArrowWant> arrows;
    std::vector<Zone> zones;
    Counts things;
    Values vars;
};

// A room after some progress: each zone as its Action and a second
// variable the scene's test names.
struct ProgressCase {
    const char* what;
    int room;
    Values before;
    double flamme;
    int frame;
    std::vector<double> arrows;
    Pairs zones;
    Counts things;
    Values vars;
};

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

    // Things left to do in the room.
    double flamme() { return sceneNum("FlammeAction"); }
    // Holds the button with the cursor at (x, y): one frame brings the
    // cursor there, the next lets the room's own events see it.
    void press(double x, double y) {
        game->setMouse(x, y);
        game->setButton(true);
        game->step();
    }
    void release() {
        game->setButton(false);
        game->step();
    }

    // Two variables of every live instance, in creation order.
    Pairs pairs(const std::string& name, const std::string& a, const std::string& b) {
        Pairs out;
        for (RuntimeObject* o : game->objects(name)) out.emplace_back(num(o, a), num(o, b));
        return out;
    }
    void expectCounts(const Counts& things) {
        for (const auto& [object, n] : things) EXPECT_EQ(count(object), n) << object;
    }
    void expectValues(const Values& vars) {
        for (const auto& [name, value] : vars) EXPECT_EQ(num(name), value) << name;
    }
    // The room's arrows, in creation order, on the interaction layer, free,
    // where and as the card lays them out.
    void expectArrows(const std::vector<ArrowWant>& want) {
        auto arrows = game->objects("Direction");
        ASSERT_EQ(arrows.size(), want.size());
        for (std::size_t i = 0; i < arrows.size(); ++i) {
            SCOPED_TRACE("arrow " + std::to_string(i));
            auto* a = dynamic_cast<RuntimeSpriteObject*>(arrows[i]);
            ASSERT_NE(a, nullptr);
            const ArrowWant& w = want[i];
            EXPECT_EQ(a->GetX(), w.x);
            EXPECT_EQ(a->GetY(), w.y);
            EXPECT_EQ(a->GetLayer(), "Interaction");
            EXPECT_EQ(a->GetCurrentDirectionOrAngle(), w.direction);
            EXPECT_EQ(a->GetCurrentAnimation(), w.animation);
            EXPECT_EQ(a->GetSprite(), w.frame);
            EXPECT_EQ(num(a, "Action"), w.to);
            EXPECT_EQ(num(a, "Verrouille"), 0);
        }
    }
    // The zone, on the interaction layer, where and as the card lays it out.
    static void expectZone(RuntimeObject* zone, const ZoneWant& w) {
        auto* z = dynamic_cast<RuntimeSpriteObject*>(zone);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->GetX(), w.x);
        EXPECT_EQ(z->GetY(), w.y);
        EXPECT_EQ(z->GetLayer(), "Interaction");
        EXPECT_DOUBLE_EQ(z->GetScaleX(), w.scaleX);
        EXPECT_DOUBLE_EQ(z->GetScaleY(), w.scaleY);
        EXPECT_EQ(num(z, "Action"), w.action);
        EXPECT_EQ(num(z, "Verrouille"), w.lock);
    }
    // The room's picture, stopped, and the piece it holds.
    void expectDecor(int animation, int frame, double piece) {
        RuntimeSpriteObject* decor = first("Decor");
        ASSERT_NE(decor, nullptr);
        EXPECT_EQ(decor->GetCurrentAnimation(), animation);
        EXPECT_EQ(decor->GetSprite(), frame);
        EXPECT_EQ(num(decor, "numeroIndice"), piece);
        EXPECT_TRUE(decor->AnimationStopped());
    }
    // The room's first frame as its card lays it out: the game's variables,
    // the picture, the arrows, each zone (then `more(zone, want)` for the
    // scene's own wants), the objects and the card's variables.
    template <class Zone, class MoreZone>
    void expectCard(const RoomCaseOf<Zone>& c, MoreZone more) {
        EXPECT_EQ(num("lieuActuel"), c.room);
        EXPECT_EQ(num("phaseTransition"), 1);
        EXPECT_EQ(num("musiqueDemandee"), c.music);
        EXPECT_EQ(num("modeCurseur"), 1);
        EXPECT_EQ(num("interfaceVisible"), 1);
        EXPECT_EQ(sceneNum("FlammeAction"), c.flamme);
        EXPECT_EQ(num("sauvegardeDemandee"), 1);  // the autosave sees the place at once

        expectDecor(c.animation, c.frame, c.piece);

        expectArrows(c.arrows);

        auto zs = game->objects("ZoneAction");
        ASSERT_EQ(zs.size(), c.zones.size());
        for (std::size_t i = 0; i < zs.size(); ++i) {
            SCOPED_TRACE("zone " + std::to_string(i));
            expectZone(zs[i], c.zones[i]);
            more(zs[i], c.zones[i]);
        }

        expectCounts(c.things);
        expectValues(c.vars);
    }
    template <class Zone>
    void expectCard(const RoomCaseOf<Zone>& c) {
        expectCard(c, [](RuntimeObject*, const Zone&) {});
    }
    // Builds the case's room and checks it, reading each zone as its Action
    // and `second`.
    void expectProgress(const ProgressCase& c, const std::string& second) {
        build(c.room, c.before);
        EXPECT_EQ(sceneNum("FlammeAction"), c.flamme);
        EXPECT_EQ(first("Decor")->GetSprite(), c.frame);
        EXPECT_EQ(codes("Direction", "Action"), c.arrows);
        EXPECT_EQ(pairs("ZoneAction", "Action", second), c.zones);
        expectCounts(c.things);
        expectValues(c.vars);
    }

private:
    const char* scene_;
};

}  // namespace xoltest
