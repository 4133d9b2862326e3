// The click event: its gate and debounce, the code and lock filters, the
// reading of one code by the group's member order, the movement handlers and
// the refusal of locked objects, driven frame by frame in a close-up scene
// cleared of its own clickable objects.
#include "clickable_scene.h"

#include <functional>
#include <initializer_list>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kFootsteps = "sonquarry__footsteps.wav";
constexpr const char* kCancel = "XOL-Cancel.wav";
// 0.2 s at 1/64 s: a click taken in frame N can be taken again in N + 13.
constexpr int kRepeat = 13;

class ClickTest : public ClickableSceneTest {
protected:
    void SetUp() override {
        ClickableSceneTest::SetUp();
        // The veil after a fade-in: transparent.
        veil = place("Transition", 0, 0, {});
        xol::setOpacity(veil, 0);
        frames(kRepeat + 1);  // the debounce timer runs free
    }

    // Back to rest after a click that asked for a move.
    void rest() {
        game->var("actionDestination") = 0;
        game->var("phaseTransition") = 0;
        xol::setOpacity(veil, 0);
        frames(kRepeat);
    }

    // Moves the cursor onto (x, y), then one frame with the button down.
    void click(double x, double y) {
        game->setMouse(x, y);
        frame();
        game->setButton(true);
        frame();
        game->setButton(false);
    }

    RuntimeObject* veil = nullptr;
};

// Zones are 50 x 50, arrows 64 x 64, teleport buttons 120 x 36; all placed
// at their top-left corner.
TEST_F(ClickTest, MovementCodes) {
    struct Case {
        const char* object;
        double code;
        double destination;  // 0: none
        bool footsteps;
    };
    const Case cases[] = {
        {"Direction", 40, 40, true},
        {"ZoneAction", 9, 9, false},
        {"ZoneAction", 10, 10, true},
        {"ZoneAction", 899, 899, true},
        {"ZoneAction", 900, 900, false},
        {"ZoneAction", 997, 997, false},
        {"ZoneAction", 1001, 0, false},  // no handler: nothing
        {"InterfaceInvBouton", 5153, 153, true},
        {"InterfaceInvBouton", 5030, 30, true},
        {"InterfaceInvBouton", 5092, 92, true},
        {"ZoneAction", 5000, 0, false},
        {"ZoneAction", 5200, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object << " " << c.code);
        RuntimeObject* o = place(c.object, 300, 200, {{"Action", c.code}, {"Verrouille", 0}});
        click(310, 210);
        EXPECT_EQ(num("actionDestination"), c.destination);
        EXPECT_EQ(num("phaseTransition"), c.destination > 0 ? 2 : 0);
        EXPECT_EQ(playedNow(kFootsteps), c.footsteps);
        if (c.destination == 0) {
            EXPECT_FALSE(anySoundNow());
        }
        o->DeleteFromScene(game->scene());
        rest();
    }
}

TEST_F(ClickTest, OneCodeIsReadByTheGroupsMemberOrder) {
    struct Placed {
        const char* object;
        double code;
    };
    struct Case {
        const char* what;
        std::initializer_list<Placed> objects;  // in creation order, all at one spot
        double destination;
    };
    const Case cases[] = {
        {"a zone before an arrow", {{"Direction", 40}, {"ZoneAction", 61}}, 61},
        {"two arrows: the first created", {{"Direction", 20}, {"Direction", 30}}, 20},
        {"a teleport after a destination", {{"Direction", 40}, {"InterfaceInvBouton", 5030}}, 30},
        {"a code of no handler hides nothing", {{"IndiceCache", 1001}, {"Direction", 40}}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RuntimeObject*> made;
        for (const Placed& p : c.objects)
            made.push_back(place(p.object, 300, 200, {{"Action", p.code}, {"Verrouille", 0}}));
        click(310, 210);
        EXPECT_EQ(num("actionDestination"), c.destination);
        EXPECT_TRUE(playedNow(kFootsteps));
        for (RuntimeObject* o : made) o->DeleteFromScene(game->scene());
        rest();
    }
}

TEST_F(ClickTest, ALockedObjectAnswersWithTheRefusalSoundAndNothingElse) {
    RuntimeObject* zone = place("ZoneAction", 300, 200, {{"Action", 62}, {"Verrouille", 1}});
    click(310, 210);
    EXPECT_TRUE(playedNow(kCancel));
    EXPECT_FALSE(playedNow(kFootsteps));
    EXPECT_EQ(num("actionDestination"), 0);
    EXPECT_EQ(num("phaseTransition"), 0);
    EXPECT_EQ(num(zone, "Verrouille"), 1);
    EXPECT_EQ(count("ZoneAction"), 1u);
}

TEST_F(ClickTest, AFreeArrowOverALockedZoneMovesButTheRefusalReplacesTheFootsteps) {
    place("Direction", 300, 200, {{"Action", 40}});
    place("ZoneAction", 300, 200, {{"Action", 62}, {"Verrouille", 1}});
    click(310, 210);
    EXPECT_EQ(num("actionDestination"), 40);
    EXPECT_EQ(num("phaseTransition"), 2);
    EXPECT_TRUE(playedNow(kCancel));
    EXPECT_FALSE(playedNow(kFootsteps));
}

// A click that is taken but answered by nothing still restarts the debounce:
// a locked zone beside it, clicked at once, stays silent until 0.2 s later.
TEST_F(ClickTest, ClicksTakenWithoutAnswerRestartTheDebounce) {
    struct Case {
        const char* what;
        double code;
        double lock;
    };
    const Case cases[] = {
        {"inert with a code", 40, 2},
        {"unknown lock", 40, 3},
        {"free without a code", 0, 0},
        {"locked without a code", 0, 1},
        {"negative code", -1, 0},
    };
    RuntimeObject* locked = place("ZoneAction", 500, 200, {{"Action", 62}, {"Verrouille", 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuntimeObject* o = place("ZoneAction", 300, 200, {{"Action", c.code}, {"Verrouille", c.lock}});
        click(310, 210);
        EXPECT_FALSE(anySoundNow());
        EXPECT_EQ(num("actionDestination"), 0);
        EXPECT_EQ(num("phaseTransition"), 0);
        // Onto the locked zone with the button held: the refusal comes with
        // the first frame 0.2 s after the silent click.
        game->setButton(true);
        game->setMouse(510, 210);
        int heard = -1;
        for (int i = 1; i <= kRepeat + 1 && heard < 0; ++i) {
            frame();
            if (playedNow(kCancel)) heard = i;
        }
        game->setButton(false);
        EXPECT_EQ(heard, kRepeat);
        o->DeleteFromScene(game->scene());
        frames(kRepeat);
    }
    (void)locked;
}

TEST_F(ClickTest, AHeldButtonClicksEvery0Point2Seconds) {
    place("ZoneAction", 300, 200, {{"Action", 62}, {"Verrouille", 1}});
    game->setMouse(310, 210);
    frame();
    game->setButton(true);
    std::vector<int> heard;
    for (int i = 0; i < 3 * kRepeat + 1; ++i) {
        frame();
        if (playedNow(kCancel)) heard.push_back(i);
    }
    EXPECT_EQ(heard, (std::vector<int>{0, kRepeat, 2 * kRepeat, 3 * kRepeat}));
}

TEST_F(ClickTest, ASecondPressWithin0Point2SecondsIsIgnored) {
    place("ZoneAction", 300, 200, {{"Action", 62}, {"Verrouille", 1}});
    click(310, 210);
    ASSERT_TRUE(playedNow(kCancel));
    frames(5);
    game->setButton(true);
    frame();  // 0.1 s after the first
    game->setButton(false);
    EXPECT_FALSE(anySoundNow());
}

// Clicks that are not taken leave the debounce timer alone: the locked zone
// answers in the very first frame the gate opens.
TEST_F(ClickTest, ClicksNotTakenLeaveTheDebounceAlone) {
    place("ZoneAction", 300, 200, {{"Action", 62}, {"Verrouille", 1}});
    struct Case {
        const char* what;
        std::function<void()> close, open;
    };
    const Case cases[] = {
        {"beside every object", [&] { game->setMouse(600, 400); }, [&] { game->setMouse(310, 210); }},
        {"fade-in", [&] { game->var("phaseTransition") = 1; }, [&] { game->var("phaseTransition") = 0; }},
        {"fade-out", [&] { game->var("phaseTransition") = 2; }, [&] { game->var("phaseTransition") = 0; }},
        {"black", [&] { game->var("phaseTransition") = 3; }, [&] { game->var("phaseTransition") = 0; }},
        {"zoom to the credits", [&] { game->var("phaseTransition") = 8; }, [&] { game->var("phaseTransition") = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->setMouse(310, 210);
        frames(kRepeat);
        c.close();
        game->setButton(true);
        for (int i = 0; i < 20; ++i) {
            // The fades would move the phase on: hold it for the test.
            frame();
            EXPECT_FALSE(playedNow(kCancel));
            c.close();
        }
        c.open();
        frame();
        EXPECT_TRUE(playedNow(kCancel));
        game->setButton(false);
    }
}

// Clicks need the cursor in mode 1: 9 removes it, and another mode keeps it
// (here over the arrow) but takes no click.
TEST_F(ClickTest, NoClickUnlessTheCursorIsInMode1) {
    place("Direction", 300, 200, {{"Action", 40}});
    struct Case {
        double mode;
        std::size_t cursors;
    };
    const Case cases[] = {{9, 0}, {2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        game->setMouse(310, 210);
        frame();
        game->var("modeCurseur") = c.mode;
        frame();
        ASSERT_EQ(count("Curseur"), c.cursors);
        game->setButton(true);
        frames(kRepeat + 1);
        game->setButton(false);
        EXPECT_EQ(num("actionDestination"), 0);
        EXPECT_EQ(num("phaseTransition"), 0);
        game->var("modeCurseur") = 1;
        frame();
    }
}

TEST_F(ClickTest, OneDestinationClickMakesOneRequest) {
    place("Direction", 300, 200, {{"Action", 40}});
    game->setMouse(310, 210);
    frame();
    game->setButton(true);
    int footsteps = 0;
    for (int i = 0; i < 2 * kRepeat; ++i) {  // the veil is not black yet
        frame();
        if (playedNow(kFootsteps)) ++footsteps;
    }
    EXPECT_EQ(footsteps, 1);
    EXPECT_EQ(num("actionDestination"), 40);
}

}  // namespace
}  // namespace xoltest
