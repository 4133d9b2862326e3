// The kamishibai close-up through the host: the first frame, the turning
// pictures, picks and their pace, the story-order check with the break, the
// reward zone and piece 7, the wrong series, and the arrow back.
#include "fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/events.h"

namespace xoltest {
namespace {

// Scene and sound file names must match the game's own strings exactly. The sound names are
// searched for as substrings of the play lines in the trace.
constexpr const char* kScene = "S121-JeunesseSalleAnim-MiniJeu";
constexpr const char* kFall = "sonquarry__LivreTombe.wav";
constexpr const char* kCancel = "XOL-Cancel.wav";
constexpr const char* kChime = "vodederov-2-24-96.wav";
constexpr const char* kSteps = "sonquarry__footsteps.wav";
// Frames that start() runs after entering, so that phaseTransition is back to 0 before the first
// pick. A test of behaviour during the fade calls enter() alone.
constexpr int kFadeIn = 26;
constexpr int kQuarter = 16;  // 0.25 s at 1/64 s

class KamishibaiTest : public GameTest {
protected:
    // indice7 at 1 leaves the story-order check active, while 2 turns it off. The mouse is parked
    // in the top right corner, clear of the ring of pictures and of the arrow at the lower left,
    // so nothing is hovered at the start.
    void SetUp() override {
        GameTest::SetUp();
        game->var("musiqueActuelle") = 4;
        game->var("indice7") = 1;
        game->setMouse(790, 10);
    }
    void start() {
        enter(kScene);
        game->run(kFadeIn);
    }
    // The k-th pick recorded (0..5): imageChoisie1 .. imageChoisie6.
    double picked(int k) { return sceneNum("imageChoisie" + std::to_string(k + 1)); }
    RuntimeObject* decor() { return game->objects("Decor").at(0); }
    // Looks a picture up by its animation number, which is its place in the story. Each number
    // occurs once, so nullptr means that picture has already been picked; pick() relies on this to
    // end its loop.
    RuntimeObject* picture(int story) {
        for (RuntimeObject* o : game->objects("ImagesKami"))
            if (xol::animation(o) == story) return o;
        return nullptr;
    }
    double centreX(RuntimeObject* o) { return o->GetDrawableX() + o->GetWidth() / 2; }
    double centreY(RuntimeObject* o) { return o->GetDrawableY() + o->GetHeight() / 2; }
    // Only trace lines stamped with the current frame count, so call this before stepping again.
    // It works right after pick(), whose last step is the one that removed the picture.
    bool playedNow(const std::string& file) const {
        for (const auto& l : game->trace())
            if (l.frame == game->frame() && l.text.find(" play \"") != std::string::npos &&
                l.text.find(file) != std::string::npos)
                return true;
        return false;
    }
    // Holds the button over a picture until it is picked; returns the frames held.
    int pick(int story) {
        RuntimeObject* p = picture(story);
        EXPECT_NE(p, nullptr) << story;
        if (!p) return 0;
        game->setMouse(centreX(p), centreY(p));
        game->step();
        game->setButton(true);
        int held = 0;
        while (picture(story) && held < 100) {
            game->step();
            ++held;
        }
        game->setButton(false);
        return held;
    }
    // Gives up quietly after 200 frames, so the caller needs its own expectation afterwards to
    // notice that the scene never came.
    void waitForScene(const std::string& name) {
        for (int i = 0; i < 200 && game->sceneName() != name; ++i) game->step();
    }
};

TEST_F(KamishibaiTest, FirstFrameSetsTheVisitAndSixPictures) {
    // These start values differ from the ones expected after entry, so the checks below prove that
    // the scene resets them.
    game->var("inutilisee19") = 5;
    game->var("interfaceVisible") = 1;
    game->var("lieuActuel") = 120;
    enter(kScene);
    EXPECT_EQ(num("phaseTransition"), 1);
    EXPECT_EQ(num("musiqueDemandee"), 4);
    EXPECT_EQ(num("lieuActuel"), 0);
    EXPECT_EQ(num("inutilisee19"), 0);
    EXPECT_EQ(num("modeCurseur"), 1);
    EXPECT_EQ(num("interfaceVisible"), 0);
    EXPECT_EQ(num("indice7"), 1);
    EXPECT_EQ(sceneNum("nbreImagesChoisies"), 0);
    EXPECT_EQ(count("Interface"), 0u);
    EXPECT_EQ(count("Monologue"), 0u);

    ASSERT_EQ(count("Decor"), 1u);
    EXPECT_EQ(decor()->GetLayer(), "Decor");
    EXPECT_EQ(decor()->GetX(), 0);
    EXPECT_EQ(xol::animation(decor()), 0);

    auto arrows = game->objects("Direction");
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0]->GetX(), 50);
    EXPECT_EQ(arrows[0]->GetY(), 550);
    EXPECT_EQ(arrows[0]->GetLayer(), "Interaction");
    EXPECT_EQ(num(arrows[0], "Action"), 120);
    EXPECT_EQ(xol::animation(arrows[0]), 1);
    EXPECT_EQ(dynamic_cast<RuntimeSpriteObject*>(arrows[0])->GetCurrentDirectionOrAngle(), 180);

    struct Pic {
        double action;
        int story;
        double angle, x, y;
    };
    // Rows are in creation order, and the story numbers are deliberately out of ring order.
    // Centres lie on a circle of radius 240 around (400, 300), with y growing downwards: at 30
    // degrees, x = 400 + 240 * cos 30 = 607.8 and y = 300 + 240 * sin 30 = 420. The 0.5 tolerance
    // below absorbs the first frame's turn, about 0.13 pixels.
    const Pic pics[] = {
        {111211, 0, 30, 607.8, 420}, {111212, 5, 90, 400, 540}, {111213, 3, 150, 192.2, 420},
        {111214, 1, 210, 192.2, 180}, {111215, 4, 270, 400, 60}, {111216, 2, 330, 607.8, 180},
    };
    auto made = game->objects("ImagesKami");
    ASSERT_EQ(made.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(num(made[i], "Action"), pics[i].action);
        EXPECT_EQ(xol::animation(made[i]), pics[i].story);
        EXPECT_EQ(num(made[i], "angleImage"), pics[i].angle + 2.0 / 64);  // turned once already
        EXPECT_EQ(xol::opacity(made[i]), 150);
        EXPECT_EQ(made[i]->GetLayer(), "Interaction");
        EXPECT_NEAR(centreX(made[i]), pics[i].x, 0.5);
        EXPECT_NEAR(centreY(made[i]), pics[i].y, 0.5);
    }
    // Two degrees a second: 30 degrees in 15 s.
    game->run(15 * 64);
    // 960 more frames plus the one from entry make 961 turns of 2/64 degree, so 30 becomes
    // 60.03125. The step is a power of two, which lets the sum be compared exactly.
    EXPECT_EQ(num(made[0], "angleImage"), 30 + 2.0 * (15 * 64 + 1) / 64);
    EXPECT_NEAR(centreX(made[0]), 400 + 240 * std::cos((60 + 2.0 / 64) * M_PI / 180), 0.01);
    EXPECT_NEAR(centreY(made[0]), 300 + 240 * std::sin((60 + 2.0 / 64) * M_PI / 180), 0.01);
}

TEST_F(KamishibaiTest, PicksShowRecordAndSoundAtTheirPace) {
    enter(kScene);  // during the fade-in: picking does not wait
    ASSERT_EQ(num("phaseTransition"), 1);
    // The first press names the timer: held a quarter second.
    EXPECT_EQ(pick(3), kQuarter + 1);
    EXPECT_TRUE(playedNow(kFall));
    // The decor shows the picked picture as animation story + 1, since 0 is the untouched decor:
    // story 3 gives 4 and story 5 gives 6.
    EXPECT_EQ(xol::animation(decor()), 4);
    EXPECT_EQ(sceneNum("imageChoisie1"), 3);
    EXPECT_EQ(sceneNum("nbreImagesChoisies"), 1);
    EXPECT_EQ(count("ImagesKami"), 5u);

    // Straight on to the next picture with the button held: a quarter second
    // after the last pick, not before.
    RuntimeObject* next = picture(5);
    game->setMouse(centreX(next), centreY(next));
    // pick() released the button, but no frame is stepped before this press, so the pace is
    // measured from the last pick. Fifteen frames change nothing and the sixteenth picks.
    game->setButton(true);
    game->run(kQuarter - 1);
    EXPECT_NE(picture(5), nullptr);
    EXPECT_EQ(sceneNum("nbreImagesChoisies"), 1);
    game->step();
    EXPECT_EQ(picture(5), nullptr);
    EXPECT_TRUE(playedNow(kFall));
    EXPECT_EQ(xol::animation(decor()), 6);
    EXPECT_EQ(sceneNum("imageChoisie2"), 5);
    EXPECT_EQ(sceneNum("nbreImagesChoisies"), 2);
    // Untouched positions keep their start values.
    EXPECT_EQ(sceneNum("imageChoisie3"), -1);
    EXPECT_EQ(sceneNum("imageChoisie6"), -1);
}

struct SeriesCase {
    std::vector<int> order;
    // Value of indice7 set before entry. Rows one and four share the same wrong order and differ
    // only here, which isolates its effect on the check.
    double indice7;
    bool judgedWrong;
};
const SeriesCase kSeries[] = {
    {{1, 0, 2, 3, 4, 5}, 1, true},
    {{5, 4, 3, 2, 1, 0}, 0, true},
    {{0, 1, 2, 3, 5, 4}, 1, true},
    {{1, 0, 2, 3, 4, 5}, 2, false},  // piece 7 taken: no check
};

TEST_F(KamishibaiTest, WrongSeriesCancelsBackToRoom120) {
    for (const SeriesCase& c : kSeries) {
        SCOPED_TRACE(c.order[0] * 10 + c.order[5]);
        // Gives each row a fresh game. The calls stay balanced with the framework's own SetUp
        // before the body and TearDown after it. indice7 has to be set after SetUp, which writes
        // 1, and before start().
        TearDown();
        SetUp();
        game->var("indice7") = c.indice7;
        start();
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            pick(c.order[i]);
            // The last pick is left out because a wrong series is judged in that same frame, which
            // already sets phaseTransition to 2.
            if (i + 1 < c.order.size()) {
                EXPECT_EQ(num("phaseTransition"), 0) << "judged before the last pick";
            }
        }
        EXPECT_EQ(count("ImagesKami"), 0u);
        EXPECT_EQ(xol::animation(decor()), c.order[5] + 1);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(picked(k), c.order[k]);
        if (c.judgedWrong) {
            EXPECT_TRUE(playedNow(kCancel));
            // On the judging pick the cancel sound replaces the usual fall sound.
            EXPECT_FALSE(playedNow(kFall));
            EXPECT_EQ(num("phaseTransition"), 2);
            EXPECT_EQ(num("actionDestination"), 120);
            waitForScene("Pieces2");
            EXPECT_EQ(game->sceneName(), "Pieces2");
            EXPECT_EQ(num("piecesAllerA"), 120);
        } else {
            EXPECT_TRUE(playedNow(kFall));
            // Three seconds outlast the two-second wait before the break, so neither a late
            // judgement nor a break can go unnoticed.
            game->run(3 * 64);
            EXPECT_EQ(num("phaseTransition"), 0);
            EXPECT_EQ(xol::animation(decor()), c.order[5] + 1);
            EXPECT_EQ(game->sceneName(), kScene);
        }
    }
}

TEST_F(KamishibaiTest, StoryOrderBreaksTheDecorAndGivesPiece7) {
    start();
    for (int story = 0; story < 6; ++story) {
        pick(story);
        EXPECT_EQ(picked(story), story);
    }
    // In the right order the last pick shows 7 at once, not the 6 that story 5 would otherwise
    // give. From here 8 is the broken decor and 9 the decor after the zone is pressed.
    EXPECT_EQ(xol::animation(decor()), 7);
    EXPECT_EQ(num("phaseTransition"), 0);
    game->setMouse(790, 10);
    // The break comes two seconds after the last pick: 127 frames leave the decor at 7, and the
    // 128th breaks it and creates the zone.
    game->run(2 * 64 - 1);
    EXPECT_EQ(xol::animation(decor()), 7);
    EXPECT_EQ(count("ZoneAction"), 0u);
    game->step();
    EXPECT_EQ(xol::animation(decor()), 8);
    EXPECT_TRUE(playedNow(kFall));
    auto zones = game->objects("ZoneAction");
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0]->GetX(), 400);
    EXPECT_EQ(zones[0]->GetY(), 240);
    EXPECT_EQ(dynamic_cast<RuntimeSpriteObject*>(zones[0])->GetScaleX(), 2);
    EXPECT_EQ(dynamic_cast<RuntimeSpriteObject*>(zones[0])->GetScaleY(), 2);
    EXPECT_EQ(num(zones[0], "Action"), 11212);
    game->run(64);
    EXPECT_EQ(count("ZoneAction"), 1u);
    EXPECT_EQ(xol::animation(decor()), 8);

    // One press on the zone: this scene's piece, then the shared reveal's.
    click(450, 290);
    EXPECT_EQ(xol::animation(decor()), 9);
    EXPECT_EQ(count("ZoneAction"), 0u);
    auto pieces = game->objects("Indice7");
    ASSERT_EQ(pieces.size(), 2u);
    for (RuntimeObject* p : pieces) {
        EXPECT_EQ(p->GetX(), 200);
        EXPECT_EQ(p->GetY(), 400);
        EXPECT_EQ(num(p, "Action"), 11219);
    }
    // Revealing the piece does not take it; indice7 becomes 2 only when the piece itself is
    // clicked.
    EXPECT_EQ(num("indice7"), 1);

    // Keeps a quarter second between the two clicks, as the shared click has its own pace. Both
    // pieces lie at the same spot, and the single click that follows removes them together.
    game->run(kQuarter);
    click(230, 430);
    EXPECT_TRUE(playedNow(kChime));
    EXPECT_EQ(num("indice7"), 2);
    EXPECT_EQ(num("actionDestination"), 120);
    EXPECT_EQ(num("phaseTransition"), 2);
    EXPECT_EQ(count("Indice7"), 0u);
    waitForScene("Pieces2");
    EXPECT_EQ(num("piecesAllerA"), 120);
}

TEST_F(KamishibaiTest, ArrowDuringTheBreakForfeitsIt) {
    start();
    for (int story = 0; story < 6; ++story) pick(story);
    ASSERT_EQ(xol::animation(decor()), 7);
    game->run(kQuarter);  // the shared click's own pace since the last pick
    click(80, 580);
    EXPECT_EQ(num("phaseTransition"), 2);
    EXPECT_EQ(num("actionDestination"), 120);
    EXPECT_TRUE(playedNow(kSteps));
    game->setMouse(790, 10);
    game->run(20);
    // Asserted, not just expected, because the next checks read this scene's objects while the
    // fade-out is still running.
    ASSERT_EQ(game->sceneName(), kScene);
    EXPECT_EQ(xol::animation(decor()), 7);
    EXPECT_EQ(count("ZoneAction"), 0u);
    waitForScene("Pieces2");
    EXPECT_EQ(num("piecesAllerA"), 120);

    // Back in: the series starts anew.
    enter(kScene);
    EXPECT_EQ(count("ImagesKami"), 6u);
    EXPECT_EQ(sceneNum("nbreImagesChoisies"), 0);
    EXPECT_EQ(sceneNum("imageChoisie1"), -1);
    EXPECT_EQ(xol::animation(decor()), 0);
    EXPECT_EQ(num(game->objects("ImagesKami")[0], "angleImage"), 30 + 2.0 / 64);
}

}  // namespace
}  // namespace xoltest
