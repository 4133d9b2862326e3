// The custom cursor: following the mouse, the pulse, the hover feedback by
// lock state and the arrows that grow under it, driven frame by frame in a
// close-up scene cleared of its own clickable objects.
#include "clickable_scene.h"

#include "frame/events.h"

namespace xoltest {
namespace {

// Cursor animations and the size of its box.
constexpr int kPlain = 0, kFree = 2, kLocked = 4;
constexpr double kHalfCursor = 8;
constexpr const char* kGrowSound = "SerrureOuverte-sonquarry__door-int-op-cl-w-keys.wav";

class CursorTest : public ClickableSceneTest {
protected:
    RuntimeObject* cursor() {
        auto list = game->objects("Curseur");
        return list.empty() ? nullptr : list.front();
    }
    int cursorAnimation() { return xol::animation(cursor()); }
};

TEST_F(CursorTest, OneCursorIsCreatedOnTheInterfaceLayerAndCentredOnTheMouse) {
    ASSERT_EQ(count("Curseur"), 1u);
    RuntimeObject* c = cursor();
    EXPECT_EQ(c->GetLayer(), "Interface");
    EXPECT_EQ(c->GetZOrder(), 300);
    EXPECT_EQ(c->GetX(), 700 - kHalfCursor);
    EXPECT_EQ(c->GetY(), 550 - kHalfCursor);
    frames(3);
    EXPECT_EQ(count("Curseur"), 1u);
}

TEST_F(CursorTest, TheCursorIsMovedAfterTheScenesOwnEvents) {
    game->setMouse(100, 120);
    double seenByOwnEvents = -1;
    frame([&](RuntimeContext& ctx) { seenByOwnEvents = ctx.GetObjectsRawPointers("Curseur").front()->GetX(); });
    EXPECT_EQ(seenByOwnEvents, 700 - kHalfCursor);  // still last frame's place
    EXPECT_EQ(cursor()->GetX(), 100 - kHalfCursor);
    EXPECT_EQ(cursor()->GetY(), 120 - kHalfCursor);
}

TEST_F(CursorTest, ThePulseTurnsAtOrBelow180AndAtOrAbove254) {
    // The cursor of the first frame was 255 with the default step 2, which
    // that frame flipped; the set-up frame ran no sheet.
    struct Case {
        double step;        // set before the first counted frame (255 again)
        int frames;
        double opacity;     // after that many frames
        double stepAfter;
    };
    const Case cases[] = {
        {2, 1, 255, -2},     // 257 is cut to 255, which turns the pulse
        {2, 2, 253, -2},
        {2, 39, 179, 2},     // 255 - 2 x 38: the first value at or below 180
        {2, 40, 181, 2},
        {2, 77, 255, -2},    // 179 + 2 x 38 = 255: turns again
        {-5, 1, 250, -5},
        {-5, 15, 180, 5},    // exactly 180 turns
        {0, 10, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", frames " << c.frames);
        xol::setOpacity(cursor(), 255);
        var(cursor(), "pasPulsation") = c.step;
        frames(c.frames);
        EXPECT_EQ(xol::opacity(cursor()), c.opacity);
        EXPECT_EQ(num(cursor(), "pasPulsation"), c.stepAfter);
    }
}

TEST_F(CursorTest, TwoCursorsEachFollowPulseAndTakeTheHover) {
    RuntimeObject* first = cursor();
    RuntimeObject* second = place("Curseur", 0, 0, {{"pasPulsation", -5}});
    xol::setOpacity(first, 200);
    var(first, "pasPulsation") = 2;
    place("ZoneAction", 300, 200, {{"Verrouille", 1}});
    game->setMouse(325, 225);
    frame();
    ASSERT_EQ(count("Curseur"), 2u);  // none created
    for (RuntimeObject* c : {first, second}) {
        EXPECT_EQ(c->GetX(), 325 - kHalfCursor);
        EXPECT_EQ(c->GetY(), 225 - kHalfCursor);
        EXPECT_EQ(xol::animation(c), kLocked);
    }
    EXPECT_EQ(xol::opacity(first), 202);
    EXPECT_EQ(xol::opacity(second), 250);
}

TEST_F(CursorTest, TheCursorModeGovernsTheSheet) {
    place("ZoneAction", 300, 200, {{"Verrouille", 1}});
    game->setMouse(325, 225);
    // A mode other than 1 and 9 leaves the cursor where it is, without pulse
    // or hover feedback.
    game->var("modeCurseur") = 2;
    double before = xol::opacity(cursor());
    frames(2);
    EXPECT_EQ(cursor()->GetX(), 700 - kHalfCursor);
    EXPECT_EQ(xol::opacity(cursor()), before);
    EXPECT_EQ(cursorAnimation(), kPlain);
    // 9 removes it, and none comes back while the mode stays 9.
    game->var("modeCurseur") = 9;
    frame();
    EXPECT_EQ(count("Curseur"), 0u);
    frames(2);
    EXPECT_EQ(count("Curseur"), 0u);
    // 1 creates a fresh one, which gives feedback in its first frame.
    game->var("modeCurseur") = 1;
    frame();
    ASSERT_EQ(count("Curseur"), 1u);
    EXPECT_EQ(cursorAnimation(), kLocked);
}

TEST_F(CursorTest, TheLockStateUnderTheCursorSetsItsAnimation) {
    struct Case {
        const char* what;
        std::initializer_list<double> locks;  // zones under the cursor
        int animation;
    };
    const Case cases[] = {
        {"free", {0}, kFree},
        {"locked", {1}, kLocked},
        {"inert", {2}, kPlain},
        {"free and locked: locked wins", {0, 1}, kLocked},
        {"locked and free, in either order", {1, 0}, kLocked},
        {"free and inert: inert wins", {0, 2}, kPlain},
        {"locked and inert: inert wins", {1, 2}, kPlain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RuntimeObject*> zones;
        for (double lock : c.locks) zones.push_back(place("ZoneAction", 300, 200, {{"Verrouille", lock}}));
        game->setMouse(325, 225);
        xol::setAnimation(cursor(), 3);  // a value none of the rules gives
        frame();
        EXPECT_EQ(cursorAnimation(), c.animation);
        for (RuntimeObject* z : zones) z->DeleteFromScene(game->scene());
        game->setMouse(700, 550);
        frame();
        EXPECT_EQ(cursorAnimation(), kPlain);
    }
}

TEST_F(CursorTest, AnUnknownLockValueLeavesTheAnimationAsItWas) {
    place("ZoneAction", 300, 200, {{"Verrouille", 3}});
    place("ZoneAction", 100, 200, {{"Verrouille", 1}});
    game->setMouse(125, 225);
    frame();
    ASSERT_EQ(cursorAnimation(), kLocked);
    game->setMouse(325, 225);  // straight onto the lock-3 zone
    frames(3);
    EXPECT_EQ(cursorAnimation(), kLocked);  // and the leave rule does not act
}

TEST_F(CursorTest, ButtonsLightWhileFreeUnderTheCursorAndGoOutOnlyOffEveryObject) {
    RuntimeObject* start = place("Start", 100, 100);       // 150 x 80
    RuntimeObject* load = place("Load", 100, 300);
    RuntimeObject* zone = place("ZoneAction", 400, 100);   // free
    RuntimeObject* inert = place("ZoneAction", 400, 300, {{"Verrouille", 2}});
    game->setMouse(175, 140);
    frame();
    EXPECT_EQ(cursorAnimation(), kFree);
    EXPECT_EQ(xol::animation(start), 1);
    EXPECT_EQ(xol::animation(load), 0);
    // From the button straight onto another free object: it stays lit.
    game->setMouse(425, 125);
    frame();
    EXPECT_EQ(xol::animation(start), 1);
    // Off every object: cursor and every button back to 0.
    game->setMouse(700, 550);
    frame();
    EXPECT_EQ(cursorAnimation(), kPlain);
    EXPECT_EQ(xol::animation(start), 0);
    // Lit, then over an inert object, then off: the inert object already
    // made the cursor plain, so the button stays lit.
    game->setMouse(175, 340);
    frame();
    EXPECT_EQ(xol::animation(load), 1);
    game->setMouse(425, 325);
    frame();
    EXPECT_EQ(cursorAnimation(), kPlain);
    game->setMouse(700, 550);
    frame();
    EXPECT_EQ(xol::animation(load), 1);
    (void)zone;
    (void)inert;
}

TEST_F(CursorTest, ALockedButtonIsNotLitAndAFreeOneAmongInertObjectsIs) {
    RuntimeObject* start = place("Start", 100, 100, {{"Verrouille", 1}});
    game->setMouse(175, 140);
    frame();
    EXPECT_EQ(cursorAnimation(), kLocked);
    EXPECT_EQ(xol::animation(start), 0);
    RuntimeObject* load = place("Load", 100, 300);
    place("ZoneAction", 150, 310, {{"Verrouille", 2}});
    game->setMouse(175, 335);
    frame();
    EXPECT_EQ(cursorAnimation(), kPlain);
    EXPECT_EQ(xol::animation(load), 1);
}

TEST_F(CursorTest, HoverFeedbackGoesOnDuringATransition) {
    place("ZoneAction", 300, 200, {{"Verrouille", 1}});
    game->var("phaseTransition") = 1;
    game->setMouse(325, 225);
    frame();
    EXPECT_EQ(cursorAnimation(), kLocked);
    EXPECT_EQ(cursor()->GetX(), 325 - kHalfCursor);
}

// Arrows: 64 x 64; ticks every 0.25 s, 16 frames at 1/64 s.
TEST_F(CursorTest, ArrowsShrinkAwayFromTheCursorAndGrowUnderItWithOneSound) {
    RuntimeObject* left = place("Direction", 100, 100);
    RuntimeObject* right = place("Direction", 120, 100);  // overlaps the left one
    // The first test creates the timer: arrows keep scale 1 until the tick.
    frames(16);
    EXPECT_EQ(xol::sprite(left)->GetScaleX(), 1);
    frame();
    EXPECT_EQ(xol::sprite(left)->GetScaleX(), 0.6);
    EXPECT_EQ(xol::sprite(right)->GetScaleY(), 0.6);
    // Onto both small arrows (100..138 and 120..158): they grow at the next
    // tick, with one sound.
    game->setMouse(130, 120);
    int sounds = 0;
    for (int i = 0; i < 16; ++i) {
        frame();
        if (playedNow(kGrowSound)) ++sounds;
    }
    EXPECT_EQ(xol::sprite(left)->GetScaleX(), 1);
    EXPECT_EQ(xol::sprite(right)->GetScaleX(), 1);
    EXPECT_EQ(sounds, 1);
    // Staying: no further sound.
    for (int i = 0; i < 32; ++i) {
        frame();
        EXPECT_FALSE(playedNow(kGrowSound));
    }
    // Onto the right one alone: the left one stays grown until the cursor
    // leaves every arrow (grown: 100..164 and 120..184).
    game->setMouse(175, 120);
    frames(16);
    EXPECT_EQ(xol::sprite(left)->GetScaleX(), 1);
    game->setMouse(700, 550);
    frames(16);
    EXPECT_EQ(xol::sprite(left)->GetScaleX(), 0.6);
    EXPECT_EQ(xol::sprite(right)->GetScaleX(), 0.6);
}

TEST_F(CursorTest, AClickInTheFrameAnArrowGrowsPlaysTheGrowingSound) {
    RuntimeObject* arrow = place("Direction", 100, 100, {{"Action", 40}});
    frames(17);  // the first tick shrinks it
    ASSERT_EQ(xol::sprite(arrow)->GetScaleX(), 0.6);
    frames(15);
    game->setMouse(110, 110);
    game->setButton(true);
    frame();  // the next tick, in the frame of the click
    game->setButton(false);
    EXPECT_EQ(num("actionDestination"), 40);
    EXPECT_EQ(xol::sprite(arrow)->GetScaleX(), 1);
    EXPECT_TRUE(playedNow(kGrowSound));
    EXPECT_FALSE(playedNow("sonquarry__footsteps.wav"));
}

TEST_F(CursorTest, AnArrowCreatedUnderTheCursorStaysWithoutSound) {
    game->setMouse(130, 130);
    RuntimeObject* arrow = place("Direction", 100, 100);
    for (int i = 0; i < 40; ++i) {
        frame();
        EXPECT_FALSE(playedNow(kGrowSound));
    }
    EXPECT_EQ(xol::sprite(arrow)->GetScaleX(), 1);
}

}  // namespace
}  // namespace xoltest
