// The newspaper dates close-up through the host: the set-up of its first
// frame, the flicker and its draw, clicks on right and wrong values, the
// stuck clue and piece 4 that leads back to room 83.
#include "fixture.h"

#include <string>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kScene = "S89-PatrimonialeJournaux-MiniJeu";
constexpr const char* kBook = "sonquarry__LivreTombe.wav";
constexpr const char* kCancel = "XOL-Cancel.wav";
constexpr const char* kPose = "Pose-sonquarry__kwp-antexplode.wav";
constexpr const char* kChime = "Indice-sonquarry__ubn-vodederov-2-24-96.wav";
constexpr const char* kFootsteps = "sonquarry__footsteps.wav";
constexpr int kFadeIn = 26;      // 255 down by 10 a frame
constexpr int kHalfSecond = 32;  // the dates' click debounce at 1/64 s

struct DateWant {
    double x, y, right, state;
    int animation;  // -1: the type's default, 0
};
// Dates are 50 x 40, placed by their top-left corner.
constexpr DateWant kDates[] = {
    {30, 150, 4, 1, 4},    {100, 160, 5, 0, 0},  {170, 165, 6, 0, 0},  {245, 165, 7, 0, 0},
    {315, 168, 8, 0, 0},   {385, 165, 9, 0, 0},  {460, 165, 10, 0, 0}, {535, 160, 11, 0, 0},
    {615, 162, 12, 0, 0},  {697, 155, 13, 1, 13},
};

class NewspapersTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game->var("musiqueActuelle") = 3;
        game->setMouse(790, 20);
        enter(kScene);
    }

    RuntimeObject* date(int i) { return game->objects("Dates").at(static_cast<std::size_t>(i)); }

    // Shows the date's right value (or another) for a while, then clicks it.
    void clickDate(int i, bool right) {
        RuntimeObject* d = date(i);
        game->setMouse(kDates[i].x + 25, kDates[i].y + 20);
        game->step();
        xol::setAnimation(d, right ? kDates[i].right : 1);
        var(d, "decompte") = 0.5;
        game->setButton(true);
        game->step();
        game->setButton(false);
    }

    // The dates' click timer starts at the first press, which it therefore
    // never takes; half a second later clicks are taken.
    void startClickTimer() {
        game->setMouse(790, 20);
        game->setButton(true);
        game->step();
        game->setButton(false);
        game->run(kHalfSecond);
    }

};

TEST_F(NewspapersTest, FirstFrameLaysOutTheCloseUp) {
    EXPECT_EQ(num("phaseTransition"), 1);
    EXPECT_EQ(num("lieuActuel"), 0);
    EXPECT_EQ(num("musiqueDemandee"), 3);
    EXPECT_EQ(num("modeCurseur"), 1);
    EXPECT_EQ(num("interfaceVisible"), 0);
    EXPECT_EQ(num("cleMonologue"), 0);
    EXPECT_EQ(sceneNum("FlammeAction"), 0);

    auto decor = game->objects("Decor");
    ASSERT_EQ(decor.size(), 1u);
    EXPECT_EQ(decor[0]->GetLayer(), "Decor");
    EXPECT_EQ(xol::animation(decor[0]), 1);

    auto arrows = game->objects("Direction");
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0]->GetX(), 350);
    EXPECT_EQ(arrows[0]->GetY(), 500);
    EXPECT_EQ(arrows[0]->GetLayer(), "Interaction");
    EXPECT_EQ(num(arrows[0], "Action"), 83);
    EXPECT_EQ(xol::animation(arrows[0]), 1);
    EXPECT_EQ(xol::sprite(arrows[0])->GetCurrentDirectionOrAngle(), 180);

    ASSERT_EQ(count("Dates"), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i + 1);
        RuntimeObject* d = date(i);
        EXPECT_EQ(d->GetX(), kDates[i].x);
        EXPECT_EQ(d->GetY(), kDates[i].y);
        EXPECT_EQ(d->GetLayer(), "");
        EXPECT_EQ(num(d, "etat"), kDates[i].state);
        EXPECT_EQ(num(d, "bonneAnimation"), kDates[i].right);
        EXPECT_EQ(xol::animation(d), kDates[i].animation);
        EXPECT_EQ(xol::opacity(d), 255);
        const double left = num(d, "decompte");
        EXPECT_TRUE(left == 0.1 || left == 1.1 || left == 2.1) << left;
    }
}

TEST_F(NewspapersTest, NothingFlickersDuringTheFadeIn) {
    double left[10];
    for (int i = 0; i < 10; ++i) left[i] = num(date(i), "decompte");
    game->setMouse(125, 180);
    game->setButton(true);
    game->run(kFadeIn - 2);
    ASSERT_EQ(num("phaseTransition"), 1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(num(date(i), "decompte"), left[i]);
        EXPECT_EQ(xol::opacity(date(i)), 255);
        EXPECT_EQ(num(date(i), "etat"), kDates[i].state);
    }
}

// Over ten seconds every flickering date shows values 1 to 14, never the
// value of a fixed date, with a fresh opacity each frame; fixed dates stay.
TEST_F(NewspapersTest, FlickeringDatesDrawValuesNoFixedDateShows) {
    game->run(kFadeIn);
    ASSERT_EQ(num("phaseTransition"), 0);
    // Date 5 fixed on its value: 8 leaves the draw too.
    xol::setAnimation(date(4), 8);
    var(date(4), "etat") = 1;
    int changes = 0;
    int before[10];
    for (int i = 0; i < 10; ++i) before[i] = xol::animation(date(i));
    for (int f = 0; f < 640; ++f) {
        game->step();
        for (int i = 0; i < 10; ++i) {
            RuntimeObject* d = date(i);
            const int a = xol::animation(d);
            if (num(d, "etat") == 1) {
                EXPECT_EQ(a, i == 4 ? 8 : kDates[i].right);
                continue;
            }
            if (a != before[i]) ++changes;
            if (a == 0) continue;  // not yet changed
            EXPECT_GE(a, 1);
            EXPECT_LE(a, 14);
            EXPECT_NE(a, 4);
            EXPECT_NE(a, 8);
            EXPECT_NE(a, 13);
            EXPECT_GE(xol::opacity(d), 190);
            EXPECT_LE(xol::opacity(d), 200);
            EXPECT_GT(num(d, "decompte"), 0);
            EXPECT_LE(num(d, "decompte"), 1);
            before[i] = a;
        }
    }
    EXPECT_GT(changes, 7 * 5);  // about once a second each
}

TEST_F(NewspapersTest, ClicksFixRightValuesAndRefuseWrongOnes) {
    game->run(kFadeIn);
    // The very first press only starts the click timer.
    clickDate(1, true);
    EXPECT_FALSE(anySoundNow());
    EXPECT_EQ(num(date(1), "etat"), 0);
    game->run(kHalfSecond);
    // A wrong value: the refusal, nothing else.
    clickDate(1, false);
    EXPECT_TRUE(playedNow(kCancel));
    EXPECT_EQ(num(date(1), "etat"), 0);
    EXPECT_EQ(xol::animation(date(1)), 1);
    EXPECT_EQ(sceneNum("clicsReussis"), 0);
    // The right value within half a second: not taken.
    clickDate(1, true);
    EXPECT_FALSE(anySoundNow());
    EXPECT_EQ(num(date(1), "etat"), 0);
    game->run(kHalfSecond);
    clickDate(1, true);
    EXPECT_TRUE(playedNow(kBook));
    EXPECT_EQ(num(date(1), "etat"), 1);
    EXPECT_EQ(sceneNum("clicsReussis"), 1);
    const double opacity = xol::opacity(date(1));
    // A fixed date takes no more clicks and keeps its picture.
    game->run(kHalfSecond);
    click(125, 180);
    EXPECT_FALSE(anySoundNow());
    EXPECT_EQ(sceneNum("clicsReussis"), 1);
    game->run(200);
    EXPECT_EQ(xol::animation(date(1)), 5);
    EXPECT_EQ(xol::opacity(date(1)), opacity);
}

// Date 3 laid over date 2, both under the cursor: every right one is fixed,
// the click counts once, and a wrong one's refusal is the sound heard.
TEST_F(NewspapersTest, OneClickOnTwoDatesFixesTheRightOnesAndCountsOnce) {
    struct Case {
        const char* what;
        int second;  // animation of date 3
        double secondState;
        const char* sound;
    };
    const Case cases[] = {
        {"a right and a wrong one", 1, 0, kCancel},
        {"two right ones", 6, 1, kBook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        game->run(kFadeIn);
        startClickTimer();
        date(2)->SetX(100);
        date(2)->SetY(160);
        game->setMouse(125, 180);
        game->step();
        for (int i : {1, 2}) var(date(i), "decompte") = 0.5;
        xol::setAnimation(date(1), 5);
        xol::setAnimation(date(2), c.second);
        game->setButton(true);
        game->step();
        game->setButton(false);
        EXPECT_EQ(num(date(1), "etat"), 1);
        EXPECT_EQ(num(date(2), "etat"), c.secondState);
        EXPECT_EQ(xol::animation(date(2)), c.second);
        EXPECT_EQ(sceneNum("clicsReussis"), 1);
        EXPECT_TRUE(playedNow(c.sound));
    }
}

TEST_F(NewspapersTest, AllDatesFixedGiveTheClueThenPieceFourBackToRoom83) {
    game->run(kFadeIn);
    startClickTimer();
    for (int i = 1; i <= 7; ++i) {
        clickDate(i, true);
        ASSERT_TRUE(playedNow(kBook)) << i;
        game->run(kHalfSecond);
    }
    EXPECT_EQ(count("Dates"), 10u);
    EXPECT_EQ(count("IndiceCoince"), 0u);
    clickDate(8, true);
    // The eighth: the dates go, the clue comes, in the same frame.
    EXPECT_EQ(count("Dates"), 0u);
    auto clue = game->objects("IndiceCoince");
    ASSERT_EQ(clue.size(), 1u);
    EXPECT_EQ(clue[0]->GetX(), 522);
    EXPECT_EQ(clue[0]->GetY(), 480);
    EXPECT_EQ(clue[0]->GetLayer(), "Interaction");
    EXPECT_EQ(xol::animation(game->objects("Decor").front()), 0);
    EXPECT_TRUE(playedNow(kBook));

    // The clue waits half a second from its showing.
    game->run(kHalfSecond - 4);
    click(560, 520);
    EXPECT_EQ(count("IndiceCoince"), 1u);
    EXPECT_EQ(count("Indice4"), 0u);
    game->run(4);
    click(560, 520);
    EXPECT_EQ(count("IndiceCoince"), 0u);
    EXPECT_TRUE(playedNow(kPose));
    auto piece = game->objects("Indice4");
    ASSERT_EQ(piece.size(), 1u);
    EXPECT_EQ(piece[0]->GetX(), 150);
    EXPECT_EQ(piece[0]->GetY(), 100);
    EXPECT_EQ(piece[0]->GetLayer(), "Interaction");
    EXPECT_EQ(num(piece[0], "Action"), 1089);
    EXPECT_EQ(xol::sprite(piece[0])->GetScaleX(), 1.5);
    EXPECT_EQ(xol::sprite(piece[0])->GetScaleY(), 1.5);
    // No second clue while the piece waits.
    game->run(10);
    EXPECT_EQ(count("IndiceCoince"), 0u);

    click(190, 140);
    EXPECT_EQ(num("indice4"), 2);
    EXPECT_TRUE(playedNow(kChime));
    EXPECT_EQ(num("actionDestination"), 83);
    EXPECT_EQ(num("phaseTransition"), 2);
    game->run(30);
    EXPECT_EQ(game->sceneName(), "Pieces1");
    EXPECT_EQ(num("piecesAllerA"), 83);
    // No save was asked for in the close-up.
    EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));
}

TEST_F(NewspapersTest, TheArrowLeadsBackToRoom83WithFootsteps) {
    game->run(kFadeIn + 14);
    click(382, 532);
    EXPECT_EQ(num("actionDestination"), 83);
    EXPECT_EQ(num("phaseTransition"), 2);
    EXPECT_TRUE(playedNow(kFootsteps));
    game->run(30);
    EXPECT_EQ(game->sceneName(), "Pieces1");
    EXPECT_EQ(num("piecesAllerA"), 83);
}

}  // namespace
}  // namespace xoltest
