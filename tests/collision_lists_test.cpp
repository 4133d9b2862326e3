// What a collision leaves in an event's lists when the second object has no
// live instance: nothing touches it, so the collision is false and both
// lists end empty, as the runtime's collision service leaves them.
#include "fixture.h"

#include "frame/events.h"

using xol::Event;

namespace xoltest {
namespace {

class CollisionListsTest : public GameTest {};

TEST_F(CollisionListsTest, NothingTouchesAnObjectWhoseInstancesAreGone) {
    // How the second object's instances come to be absent from the event.
    enum class Second { neverMade, deletedInTheEvent, deletedInASubEvent };
    for (Second how : {Second::neverMade, Second::deletedInTheEvent, Second::deletedInASubEvent}) {
        SCOPED_TRACE(static_cast<int>(how));
        fresh();
        game->var("piecesAllerA") = 0;  // a room scene with no room: nothing of its own
        enter("Pieces1");
        game->step([&](RuntimeContext& ctx) {
            Event e(ctx);
            e.create("ZoneAction", 100, 100, "");
            if (how != Second::neverMade) {
                e.create("Direction", 110, 110, "");  // over the zone
                {
                    Event hit(e);
                    EXPECT_TRUE(hit.collide("ZoneAction", "Direction"));
                }
                if (how == Second::deletedInTheEvent) {
                    for (RuntimeObject* o : e.objects("Direction")) o->DeleteFromScene(*ctx.scene);
                } else {
                    Event gone(e);
                    for (RuntimeObject* o : gone.objects("Direction")) o->DeleteFromScene(*ctx.scene);
                }
            }
            Event after(e);
            EXPECT_FALSE(after.collide("ZoneAction", "Direction"));
            EXPECT_TRUE(after.objects("ZoneAction").empty());
            EXPECT_TRUE(after.objects("Direction").empty());
            // The same in the event itself, whose lists still hold the deleted arrow.
            EXPECT_FALSE(e.collide("ZoneAction", "Direction"));
            EXPECT_TRUE(e.objects("ZoneAction").empty());
            EXPECT_TRUE(e.objects("Direction").empty());
        });
    }
}

}  // namespace
}  // namespace xoltest
