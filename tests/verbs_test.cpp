// The toolkit's verbs on declared names: the two deletions keep apart what
// the event picked and every live instance; declared positions reach the
// variables their names name.
#include "fixture.h"

#include <vector>

#include "frame/verbs.h"
#include "scenes/clock/names.h"
#include "sheets/catalogue/objects.h"
#include "scenes/title/names.h"

using xol::Event;
using xol::List;
namespace obj = xol::obj;

namespace xoltest {
namespace {

class VerbsTest : public GameTest {
protected:
    // Three zones at x 1, 2 and 3, made in a frame of their own.
    void threeZones() {
        game->step([](RuntimeContext& ctx) {
            Event e(ctx);
            for (double x : {1, 2, 3}) e.create(obj::ZoneAction::name, x, 0, "Interaction");
        });
        ASSERT_EQ(count("ZoneAction"), 3u);
    }
};

TEST_F(VerbsTest, DeletingThePickedLeavesTheOthersAndDeletingEveryInstanceLeavesNone) {
    struct Case {
        const char* what;
        bool every;
        std::vector<double> left;  // x of the zones still there after the frame
    };
    const Case cases[] = {
        {"picked", false, {1, 3}},
        {"every", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        enter("Pieces1");
        threeZones();
        game->step([&](RuntimeContext& ctx) {
            Event e(ctx);
            ASSERT_TRUE(e.pick<obj::ZoneAction>().keep([](RuntimeObject& o) { return o.GetX() == 2; }));
            if (c.every)
                xol::deleteEveryInstance(e, obj::ZoneAction::name);
            else
                xol::deletePicked(e, obj::ZoneAction::name);
        });
        std::vector<double> left;
        for (RuntimeObject* o : game->objects("ZoneAction")) left.push_back(o->GetX());
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(VerbsTest, DeclaredPositionsReachTheVariablesTheirNamesName) {
    enter("S31-AccueilHorloge");
    game->step([](RuntimeContext& ctx) {
        EXPECT_EQ(&xol::sceneVar(ctx, xol::scenevar::Clock::heureAffichee),
                  &ctx.GetSceneVariables().Get("heureAffichee"));
        Event e(ctx);
        auto zone = e.create<obj::ZoneAction>(0, 0, "Interaction");
        ASSERT_NE(zone.get(), nullptr);
        EXPECT_EQ(&xol::var(zone, obj::ZoneAction::rayonLivre), &zone->GetVariables().Get("rayonLivre"));
        auto clickables = e.group<obj::ObjetsCliquables>();
        clickables.keep([&](RuntimeObject& o) { return &o == zone.get(); });
        EXPECT_EQ(clickables.first().get(), zone.get());
        EXPECT_EQ(&xol::var(clickables.first(), obj::ObjetsCliquables::Action), &zone->GetVariables().Get("Action"));
    });
}

// A laid-out object takes the settings of its look that its kind has: a
// text or a tiled sprite given a blend mode (or an animation, or a scale)
// is made all the same, with its Z-order and opacity, the rest left alone.
TEST_F(VerbsTest, ALookSetsWhatTheObjectsKindHasAndLeavesTheRest) {
    enter("SceneNoire");
    const xol::Look look{.z = 7, .opacity = 120, .blend = 1, .anim = 2, .scale = 3};
    const xol::Placed rows[] = {
        xol::placed<obj::Debug>("", 10, 20, look),
        xol::placed<obj::Nuages1>("", 30, 40, look),
        xol::placed<xol::obj::FantomeMaleVolutes>("", 50, 60, {.z = 7, .opacity = 120, .blend = 1}),
    };
    std::vector<bool> made;
    game->step([&](RuntimeContext& ctx) {
        Event e(ctx);
        for (const xol::Placed& p : rows) made.push_back(xol::layOut(e, p) != nullptr);
    });
    EXPECT_EQ(made, (std::vector<bool>{true, true, true}));
    ASSERT_EQ(count("Debug"), 1u);
    RuntimeObject* text = game->objects("Debug")[0];
    EXPECT_EQ(text->GetX(), 10);
    EXPECT_EQ(text->GetZOrder(), 7);
    EXPECT_EQ(dynamic_cast<RuntimeTextObject&>(*text).GetOpacity(), 120);
    ASSERT_EQ(count("Nuages1"), 1u);
    RuntimeObject* tiled = game->objects("Nuages1")[0];
    EXPECT_EQ(tiled->GetZOrder(), 7);
    EXPECT_EQ(dynamic_cast<RuntimeTiledSpriteObject&>(*tiled).GetOpacity(), 120);
    ASSERT_EQ(count("FantomeMaleVolutes"), 1u);
    auto* sprite = xol::sprite(game->objects("FantomeMaleVolutes")[0]);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetBlendMode(), 1);
    EXPECT_EQ(sprite->GetZOrder(), 7);
    EXPECT_EQ(sprite->GetOpacity(), 120);
    // The frames after it play on.
    game->run(3);
    EXPECT_EQ(count("Debug"), 1u);
}

}  // namespace
}  // namespace xoltest
