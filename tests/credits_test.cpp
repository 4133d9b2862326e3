// The credits through the host: the layout of the first frame, the text of
// each language and its steady rise, the inert title picture, and the way
// back to the title through Start with the fog's departure.
#include "fixture.h"

#include <cmath>
#include <string>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kScene = "S9999-Credits";
constexpr const char* kPose = "Pose-sonquarry__kwp-antexplode.wav";  // sound 16
constexpr const char* kFootsteps = "sonquarry__footsteps.wav";
constexpr double kDt = 1.0 / 64;
constexpr double startX = 737, startY = 520;  // middle of Start at scale 0.5
constexpr double titleX = 775, titleY = 87;   // middle of Titre at scale 0.5

class CreditsTest : public GameTest {
protected:
    RuntimeObject* one(const std::string& name) {
        auto list = game->objects(name);
        EXPECT_EQ(list.size(), 1u) << name;
        return list.empty() ? nullptr : list.front();
    }
    // Enters with the cursor away from everything and lets the click
    // debounce pass.
    void enterCredits(double langue = 0) {
        game->var("langue") = langue;
        game->setMouse(400, 300);
        enter(kScene);
        game->run(15);
    }
    void pressAt(double x, double y) {
        game->setMouse(x, y);
        game->step();
        game->setButton(true);
        game->step();
        game->setButton(false);
    }
};

TEST_F(CreditsTest, FirstFrameSetsTheGameAndLaysOutTheScene) {
    game->var("musiqueDemandee") = 1;
    game->var("lieuActuel") = 30;
    game->var("modeCurseur") = 9;
    game->var("nbreNuagesVoulu") = 2;
    game->var("interfaceVisible") = 1;
    enter(kScene);
    EXPECT_EQ(num("musiqueDemandee"), 8);
    EXPECT_EQ(num("lieuActuel"), 0);
    EXPECT_EQ(num("modeCurseur"), 1);
    EXPECT_EQ(num("nbreNuagesVoulu"), 0);
    EXPECT_EQ(num("interfaceVisible"), 0);

    // Positions as created: the fog has turned a little and nothing drifts.
    expectLaidOut({
        {"Transition", "Transition", 0, 0, 0, 0, 1, 1},
        {"BrouillardFond", "Brouillard", -200, -150, 0, 50, 0, 1.1},
        {"Brouillard2", "Brouillard", -500, -350, 10, 150, 0, 1.3},
        {"Brouillard1", "Brouillard", -500, -350, 20, 175, 0, 1.4},
        {"TitreFond", "Titre", 650, 50, 0, 255, 0, 0.5},
        {"Titre", "Titre", 650, 50, 0, 255, 0, 0.5},
        {"Start", "", 700, 500, 0, 255, 0, 0.5},
    });
    EXPECT_EQ(num(one("Titre"), "Verrouille"), 2);
    EXPECT_EQ(num(one("Start"), "Action"), 1);
    EXPECT_EQ(num(one("Start"), "Verrouille"), 0);

    // The cursor sheet adds the cursor after the scene's own event.
    RuntimeObject* cursor = one("Curseur");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetLayer(), "Interface");
}

TEST_F(CreditsTest, TheTextOfTheLanguageRisesFromBelowTheView) {
    struct Case {
        double langue;
        std::size_t french, english;
    };
    for (Case c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 0, 0}, Case{0.5, 0, 0}}) {
        SCOPED_TRACE(c.langue);
        game->var("langue") = c.langue;
        enter(kScene);
        EXPECT_EQ(count("Credits"), c.french);
        EXPECT_EQ(count("CreditsEN"), c.english);
        const char* shown = c.french ? "Credits" : c.english ? "CreditsEN" : nullptr;
        if (!shown) continue;
        RuntimeObject* t = one(shown);
        EXPECT_EQ(t->GetLayer(), "Titre");
        EXPECT_EQ(t->GetX(), 50);
        // 40 pixels a second straight up, moved after each frame's events.
        EXPECT_DOUBLE_EQ(t->GetY(), 750 - 40 * kDt);
        game->run(63);
        EXPECT_DOUBLE_EQ(t->GetY(), 710);
        EXPECT_EQ(t->GetX(), 50);
        game->run(64 * 20);
        EXPECT_NEAR(t->GetY(), 750 - 40 * 21, 1e-6);  // on past the top of the view
    }
}

TEST_F(CreditsTest, LaterFramesCreateNothing) {
    enterCredits();
    game->run(200);
    for (const char* name : {"Transition", "BrouillardFond", "Brouillard2", "Brouillard1", "TitreFond", "Titre",
                             "Start", "Credits", "Curseur"})
        EXPECT_EQ(count(name), 1u) << name;
    for (const char* name : {"Interface", "Nuages1", "CreditsEN"}) EXPECT_EQ(count(name), 0u) << name;
    EXPECT_EQ(num("cleMonologue"), 0);
    EXPECT_EQ(num("sauvegardeDemandee"), 0);
    EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));
}

TEST_F(CreditsTest, TheTitlePictureIsInert) {
    enterCredits();
    pressAt(titleX, titleY);
    EXPECT_EQ(xol::animation(one("Curseur")), 0);
    EXPECT_EQ(num("phaseTransition"), 0);
    EXPECT_EQ(num("actionDestination"), 0);
    game->run(40);
    EXPECT_EQ(game->sceneName(), kScene);
    EXPECT_FALSE(traced(kPose));
}

TEST_F(CreditsTest, HoveringStartLightsItAndTheCursor) {
    enterCredits();
    game->setMouse(startX, startY);
    game->step();
    EXPECT_EQ(xol::animation(one("Curseur")), 2);
    EXPECT_EQ(xol::animation(one("Start")), 1);
}

TEST_F(CreditsTest, StartLeadsBackToTheTitleAsTheFogDrifts) {
    enterCredits();
    pressAt(startX, startY);
    EXPECT_EQ(num("actionDestination"), 1);
    EXPECT_EQ(num("phaseTransition"), 2);
    EXPECT_EQ(plays(kPose, true), 1);
    EXPECT_FALSE(traced(kFootsteps));
    EXPECT_EQ(xol::opacity(one("Transition")), 10);
    EXPECT_EQ(xol::opacity(one("Titre")), 255);  // the drift starts next frame

    // Further presses during the fade are ignored.
    game->setButton(true);
    game->run(10);
    game->setButton(false);
    EXPECT_EQ(num("actionDestination"), 1);
    EXPECT_EQ(xol::opacity(one("Titre")), 155);
    EXPECT_EQ(xol::opacity(one("Start")), 155);
    EXPECT_NEAR(xol::sprite(one("Brouillard1"))->GetScaleX(), 1.5, 1e-9);

    game->run(14);  // the 25th frame counting the click
    EXPECT_EQ(num("phaseTransition"), 2);
    game->step();
    EXPECT_EQ(xol::opacity(one("Transition")), 255);
    EXPECT_EQ(num("phaseTransition"), 3);
    EXPECT_EQ(game->sceneName(), kScene);
    game->step();
    EXPECT_EQ(num("musiqueDemandee"), 9);
    EXPECT_EQ(num("phaseTransition"), 0);
    EXPECT_EQ(num("actionDestination"), 0);
    // 26 frames of drift in all.
    EXPECT_NEAR(xol::sprite(one("BrouillardFond"))->GetScaleX(), 1.1 + 0.26, 1e-9);
    EXPECT_EQ(xol::opacity(one("Start")), 0);
    game->step();
    EXPECT_EQ(game->sceneName(), "S00-Titre");
    int pose = 0;
    for (const auto& l : game->trace())
        if (l.text.find(kPose) != std::string::npos && l.text.find("play") != std::string::npos) ++pose;
    EXPECT_EQ(pose, 1);
}

}  // namespace
}  // namespace xoltest
