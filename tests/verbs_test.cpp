// The toolkit's verbs on declared names: the two deletions keep apart what
// the event picked and every live instance; declared positions reach the
// variables their names name.
#include "fixture.h"

#include <vector>

#include "frame/verbs.h"
#include "scenes/clock/names.h"
#include "sheets/catalogue/objects.h"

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

}  // namespace
}  // namespace xoltest
