// The opened multimedia door close-up through the host: the set-up by the
// door's and piece 3's states, the clue revealing piece 3, the take, the
// shared timer, and the clicks during a transition.
#include "fixture.h"

#include <string>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kScene = "S62-MultimediaPorteOuverte";
constexpr const char* kChime = "Indice-sonquarry__ubn-vodederov-2-24-96.wav";
constexpr int kFadeIn = 26;
constexpr int kRepeat = 16;  // 0.25 s at 1/64 s

class DoorClueTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game->var("musiqueActuelle") = 3;
        game->var("porteMultimediaOuverte") = 1;
        game->setMouse(790, 590);
    }
    double flame() { return sceneNum("FlammeAction"); }
    // The first press on the clue only names the click timer.
    void startClickTimer() {
        click(340, 140);
        game->run(kRepeat);
    }
};

struct StartCase {
    double indice3, door;
    double flame;
    bool clue, zone;
};
constexpr StartCase kStarts[] = {
    {0, 1, 1, true, false},
    {1, 1, 1, true, false},
    {2, 1, 0, false, false},
    {0, 0, 1, true, true},
    {2, 3, 0, false, false},
};

TEST_F(DoorClueTest, FirstFrameFollowsTheDoorAndThePiece) {
    for (const StartCase& c : kStarts) {
        SCOPED_TRACE(c.indice3 * 10 + c.door);
        game->var("indice3") = c.indice3;
        game->var("porteMultimediaOuverte") = c.door;
        enter(kScene);
        EXPECT_EQ(flame(), c.flame);
        EXPECT_EQ(num("lieuActuel"), 62);
        EXPECT_EQ(num("phaseTransition"), 1);
        EXPECT_EQ(num("musiqueDemandee"), 3);
        EXPECT_EQ(num("modeCurseur"), 1);
        EXPECT_EQ(num("interfaceVisible"), 1);
        EXPECT_EQ(num("indice3"), c.indice3);
        ASSERT_EQ(count("Decor"), 1u);
        EXPECT_EQ(game->objects("Decor")[0]->GetLayer(), "Decor");
        auto arrows = game->objects("Direction");
        ASSERT_EQ(arrows.size(), 1u);
        EXPECT_EQ(arrows[0]->GetX(), 350);
        EXPECT_EQ(arrows[0]->GetY(), 450);
        EXPECT_EQ(num(arrows[0], "Action"), 60);
        EXPECT_EQ(xol::animation(arrows[0]), 1);
        EXPECT_EQ(xol::sprite(arrows[0])->GetCurrentDirectionOrAngle(), 180);
        auto clues = game->objects("IndicePorte");
        ASSERT_EQ(clues.size(), c.clue ? 1u : 0u);
        if (c.clue) {
            EXPECT_EQ(clues[0]->GetX(), 300);
            EXPECT_EQ(clues[0]->GetY(), 100);
            EXPECT_EQ(clues[0]->GetLayer(), "Interaction");
        }
        auto zones = game->objects("ZoneAction");
        ASSERT_EQ(zones.size(), c.zone ? 1u : 0u);
        if (c.zone) {
            EXPECT_EQ(zones[0]->GetX(), 210);
            EXPECT_EQ(zones[0]->GetY(), 270);
            EXPECT_EQ(num(zones[0], "Action"), 61);
            EXPECT_EQ(xol::sprite(zones[0])->GetScaleX(), 0.6);
            EXPECT_EQ(xol::sprite(zones[0])->GetScaleY(), 1.5);
            EXPECT_EQ(xol::opacity(zones[0]), 0);  // clear from its creation on
            game->step();
            EXPECT_EQ(xol::opacity(zones[0]), 0);
        }
    }
}

// During the fade-in: the clue gives piece 3; the take waits for the timer,
// then takes the piece with the chime.
TEST_F(DoorClueTest, ClueRevealsPieceThreeAndASecondClickTakesIt) {
    enter(kScene);
    startClickTimer();
    ASSERT_EQ(count("IndicePorte"), 1u);
    click(340, 140);
    ASSERT_EQ(num("phaseTransition"), 1);
    EXPECT_EQ(count("IndicePorte"), 0u);
    auto pieces = game->objects("Indice3");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->GetX(), 200);
    EXPECT_EQ(pieces[0]->GetY(), 200);
    EXPECT_EQ(pieces[0]->GetLayer(), "Interaction");
    EXPECT_EQ(num("indice3"), 0);
    // On the piece within 0.25 s of the reveal: nothing.
    click(230, 230);
    EXPECT_EQ(count("Indice3"), 1u);
    game->run(kRepeat);
    click(230, 230);
    EXPECT_EQ(count("Indice3"), 0u);
    EXPECT_EQ(num("indice3"), 2);
    EXPECT_TRUE(playedNow(kChime));
    EXPECT_EQ(flame(), 1);  // lowered by the next visit only
}

TEST_F(DoorClueTest, HeldButtonOnTheClueRevealsOnceAndClicksWorkWhileLeaving) {
    enter(kScene);
    game->run(kFadeIn);
    startClickTimer();
    game->setMouse(340, 140);
    game->step();
    game->setButton(true);
    game->run(3 * kRepeat);
    EXPECT_EQ(count("Indice3"), 1u);
    EXPECT_EQ(count("IndicePorte"), 0u);
    game->setButton(false);
    // Leaving: the piece is still taken.
    game->var("actionDestination") = 60;
    game->var("phaseTransition") = 2;
    game->run(kRepeat);
    click(230, 230);
    EXPECT_EQ(num("indice3"), 2);
    EXPECT_TRUE(playedNow(kChime));
}

TEST_F(DoorClueTest, EveryClueUnderTheCursorGoesForOnePiece) {
    enter(kScene);
    startClickTimer();
    game->step([](RuntimeContext& ctx) {
        RuntimeObjList made;
        ObjectListsMap m{{"IndicePorte", &made}};
        CreateObjectOnScene(*ctx.scene, m, 310, 110, "Interaction");
        CreateObjectOnScene(*ctx.scene, m, 600, 400, "Interaction");
    });
    click(340, 140);
    EXPECT_EQ(count("IndicePorte"), 1u);  // the one away from the cursor
    EXPECT_EQ(game->objects("IndicePorte").at(0)->GetX(), 600);
    EXPECT_EQ(count("Indice3"), 1u);
    EXPECT_EQ(num("indice3"), 0);
}

TEST_F(DoorClueTest, AClueClickedWhileThePieceShowsOnlyTakesTheTimer) {
    enter(kScene);
    startClickTimer();
    game->step([](RuntimeContext& ctx) {
        RuntimeObjList none;
        ObjectListsMap m{{"Indice3", &none}};
        CreateObjectOnScene(*ctx.scene, m, 600, 100, "Interaction");
    });
    click(340, 140);
    EXPECT_EQ(count("IndicePorte"), 1u);
    EXPECT_EQ(count("Indice3"), 1u);
    // The reveal took the timer: the piece under the cursor waits 0.25 s.
    game->setMouse(630, 130);
    game->step();
    game->setButton(true);
    game->step();
    EXPECT_EQ(count("Indice3"), 1u);
    game->run(kRepeat);
    EXPECT_EQ(count("Indice3"), 0u);
    EXPECT_EQ(num("indice3"), 2);
}

}  // namespace
}  // namespace xoltest
