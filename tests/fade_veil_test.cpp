// The veil of the fades: made by the fade sheet when a fade runs in a scene
// without one, over the whole window from its top-left corner.
#include <string>

#include "tests/fixture.h"

namespace {

using xoltest::GameTest;

class FadeVeilTest : public GameTest {};

TEST_F(FadeVeilTest, AFadeWithoutAVeilMakesOneAtTheTopLeftCorner) {
    struct Case {
        const char* scene;
        double room;   // piecesAllerA for the room scenes, else 0
        double phase;  // set before the first frame (0: the scene's own fade)
    };
    const Case cases[] = {
        {"Pieces1", 30, 0},  // the fade-in of a room
        {"Pieces2", 110, 0},
        {"S31-AccueilHorloge", 0, 2},  // a fade-out asked for in a close-up
        {"S161-ReliureBureau", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        fresh();
        game->var("piecesAllerA") = c.room;
        game->var("phaseTransition") = c.phase;
        enter(c.scene);
        auto veils = game->objects("Transition");
        ASSERT_EQ(veils.size(), 1u);
        RuntimeObject* v = veils.front();
        EXPECT_EQ(v->GetLayer(), "Interaction");
        EXPECT_DOUBLE_EQ(v->GetX(), 0);
        EXPECT_DOUBLE_EQ(v->GetY(), 0);
        EXPECT_EQ(v->GetZOrder(), 300);
        auto* s = xol::sprite(v);
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(s->GetScaleX(), 1);
        EXPECT_DOUBLE_EQ(s->GetScaleY(), 1);
    }
}

}  // namespace
