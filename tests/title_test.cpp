// The title screen, driven frame by frame through the host: its layout, the
// reset on arrival, the save check, the captions, Help, and the three ways out.
#include "fixture.h"

#include <cmath>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr double kDt = 1.0 / 64;
constexpr const char* kSave = R"({"Root": {"IdJoueur": {"@value": 4242, "@text": "4242",
    "Action": {"@value": 40}, "PiecesAllerA": {"@value": 40}}}})";

class TitleTest : public GameTest {
protected:
    RuntimeObject* one(const std::string& name) {
        auto list = game->objects(name);
        EXPECT_EQ(list.size(), 1u) << name;
        return list.empty() ? nullptr : list.front();
    }
    double opacityOf(const std::string& name) { return xol::opacity(one(name)); }
    std::string textOf(const std::string& name) {
        auto* t = xol::text(one(name));
        return t ? t->GetString() : "";
    }
    // Enters the title and lets the cursor settle and the click debounce pass.
    void enterTitle() {
        enter("S00-Titre");
        game->setMouse(400, 580);
        game->run(15);
    }
    // Frames until the scene changes (at most `limit`).
    int framesUntilScene(const std::string& scene, int limit = 60) {
        for (int i = 1; i <= limit; ++i) {
            game->step();
            if (game->sceneName() == scene) return i;
        }
        return -1;
    }
    static constexpr double startX = 675, startY = 490;  // middle of Start
    static constexpr double loadX = 680, loadY = 258;    // middle of Load, once shown
    static constexpr double titleX = 300, titleY = 125;  // middle of Titre
    static constexpr double helpX = 770, helpY = 20;     // middle of Help
};

TEST_F(TitleTest, FirstFrameLaysOutTheScreen) {
    enter("S00-Titre");
    expectLaidOut({
        {"Transition", "Transition", 0, 0, 0, 0, 0, 1},
        {"FantomeMaleTitre", "Brouillard", 0, 0, 1, 150, 0, 1},
        {"FantomeMaleVolutes", "Brouillard", 0, 0, 5, 100, 0, 1},
        {"BrouillardFond", "Brouillard", -170, -270, 1, 100, 0, 1},
        {"Brouillard2", "", -500, -350, 10, 200, 0, 1.3},
        {"Brouillard1", "Brouillard", -400, -300, 20, 255, 0, 1.4},
        {"Titre", "Titre", 50, 50, 0, 255, 0, 1},
        {"Start", "", 600, 450, 0, 255, 0, 1},
        {"StartText", "Titre", 600, 400, 0, 0, 0, 1},
        {"Load", "", 900, 230, 0, 255, 0, 0.7},
        {"LoadText", "Titre", 630, 150, 0, 0, 0, 1},
        {"Version", "Titre", 20, 560, 0, 255, 0, 1},
        {"Credits", "Titre", 50, 210, 0, 0, 0, 1},
        {"Help", "", 770, 20, 0, 255, 0, 1},
    });
    EXPECT_EQ(xol::sprite(one("FantomeMaleVolutes"))->GetBlendMode(), 1);
    EXPECT_EQ(count("CreditsEN"), 0u);
    EXPECT_EQ(textOf("StartText"), "Nouvelle partie");  // the project's French caption
    for (auto [name, value] : {std::pair{"musiqueDemandee", 1}, {"modeCurseur", 1}, {"lieuActuel", 0},
                               {"nbreNuagesVoulu", 0}, {"interfaceVisible", 0}, {"remiseAZero", 0}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(num(name), value);
    }
}

TEST_F(TitleTest, EnglishShowsTheEnglishCreditsLineAndCaptions) {
    game->var("langue") = 1;
    enter("S00-Titre");
    EXPECT_EQ(count("Credits"), 0u);
    EXPECT_EQ(opacityOf("CreditsEN"), 0);
    EXPECT_EQ(textOf("StartText"), "Start");
    EXPECT_EQ(textOf("LoadText"), "Load");
}

TEST_F(TitleTest, VersionTextIsComposedOnArrivalOnly) {
    game->var("versionInitialisee") = 1;
    game->var("version") = std::string("2.1");
    game->var("dateVersion") = std::string("juin 2026");
    game->var("licence") = std::string("Licence libre");
    enter("S00-Titre");
    EXPECT_EQ(textOf("Version"), "2.1 - juin 2026\nLicence libre");
    game->var("version") = std::string("9.9");
    game->step();
    EXPECT_EQ(textOf("Version"), "2.1 - juin 2026\nLicence libre");
}

TEST_F(TitleTest, EveryVisitResetsTheProgressInItsFirstFrameOnly) {
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        game->var("indice3") = 2;
        game->var("volumeSonore") = 70;
        game->var("stylo") = 1;
        enter("S00-Titre");
        EXPECT_EQ(num("indice3"), 0);
        EXPECT_EQ(num("volumeSonore"), 50);
        EXPECT_EQ(num("stylo"), 0);
        game->var("indice3") = 2;
        game->step();
        EXPECT_EQ(num("indice3"), 2);
    }
}

TEST_F(TitleTest, LoadComesIntoViewOneSecondInOnlyWithASave) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no save file
        double x;
    };
    for (Case c : {Case{"save", kSave, 630}, {"no file", nullptr, 900},
                   {"no IdJoueur", R"({"Root": {"Autre": {"@value": 1}}})", 900},
                   {"IdJoueur refused by the load still shows", R"({"Root": {"IdJoueur": {"@value": 0}}})", 630},
                   {"not JSON", "garbage", 900}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(work / "Sauvegarde.cfg");
        if (c.content) touch("Sauvegarde.cfg", c.content);
        enter("S00-Titre");
        game->run(63);  // the timer holds 63/64 s in the 64th frame
        EXPECT_EQ(one("Load")->GetX(), 900);
        game->step();
        EXPECT_EQ(one("Load")->GetX(), c.x);
        EXPECT_EQ(one("Load")->GetY(), 230);
        touch("Sauvegarde.cfg", kSave);  // a save appearing later is not noticed
        game->run(100);
        EXPECT_EQ(one("Load")->GetX(), c.x);
    }
}

TEST_F(TitleTest, GlowSwingsBetweenItsBounds) {
    enter("S00-Titre");
    double low = 255, high = 0;
    for (int i = 0; i < 400; ++i) {
        game->step();
        double o = opacityOf("TitreFond");
        low = std::min(low, o);
        high = std::max(high, o);
    }
    // 120 per second at 1/64 s: it turns back within one step past 150 or 254.
    EXPECT_GE(low, 150 - 120 * kDt);
    EXPECT_LT(low, 150);
    EXPECT_GT(high, 254);
}

// --- with the cursor ---

TEST_F(TitleTest, CaptionsRiseUnderTheCursorAndFallElsewhere) {
    enterTitle();
    game->setMouse(startX, startY);
    game->step();  // the cursor reaches Start
    double before = opacityOf("StartText");
    game->step();
    EXPECT_DOUBLE_EQ(opacityOf("StartText"), before + 50 * kDt);
    game->run(400);
    EXPECT_EQ(opacityOf("StartText"), 255);
    EXPECT_EQ(opacityOf("Credits"), 0);
    game->setMouse(titleX, titleY);
    game->step();  // the screen still sees the cursor on Start
    game->step();
    EXPECT_DOUBLE_EQ(opacityOf("StartText"), 255 - 80 * kDt);
    EXPECT_DOUBLE_EQ(opacityOf("Credits"), 50 * kDt);
    // Off the title, with no transition running, the credits line falls.
    game->run(10);
    game->setMouse(400, 580);
    game->step();  // the screen still sees the cursor on the title
    double credits = opacityOf("Credits");
    ASSERT_GT(credits, 80 * kDt);
    game->step();
    EXPECT_EQ(num("phaseTransition"), 0);
    EXPECT_DOUBLE_EQ(opacityOf("Credits"), credits - 80 * kDt);
}

TEST_F(TitleTest, HelpLightsUpWithOneSoundPerEntry) {
    enter("S00-Titre");
    EXPECT_EQ(opacityOf("Help"), 255);  // no cursor yet in the first frame
    game->setMouse(400, 580);
    game->run(3);
    EXPECT_EQ(opacityOf("Help"), 100);
    game->setMouse(helpX, helpY);
    game->clearTrace();
    game->run(10);
    EXPECT_EQ(opacityOf("Help"), 255);
    int sounds = 0;
    for (const auto& l : game->trace())
        if (l.text.find("Pose-sonquarry__kwp-antexplode.wav") != std::string::npos) ++sounds;
    EXPECT_EQ(sounds, 1);
    game->setMouse(400, 580);
    game->run(3);
    EXPECT_EQ(opacityOf("Help"), 100);
}

TEST_F(TitleTest, HelpSoundsInTheirFrames) {
    constexpr const char* kPose = "Pose-sonquarry__kwp-antexplode.wav";
    constexpr const char* kChime = "Indice-sonquarry__ubn-vodederov-2-24-96.wav";
    auto playedInLastFrame = [&](const char* file) {
        for (const auto& l : game->trace())
            if (l.frame == game->trace().back().frame && l.text.find(file) != std::string::npos) return true;
        return false;
    };
    // Already on Help when the cursor first exists: it stays lit, silently.
    game->setMouse(helpX, helpY);
    enter("S00-Titre");
    game->run(5);
    EXPECT_EQ(opacityOf("Help"), 255);
    EXPECT_FALSE(traced(kPose));

    // Entering Help and clicking it in the same frame: the hover's sound plays
    // in that frame, the manual's in the next.
    game->setMouse(400, 580);
    game->run(15);
    EXPECT_EQ(opacityOf("Help"), 100);
    game->setMouse(helpX, helpY);
    game->step();  // the cursor reaches Help; the screen sees it in the next frame
    game->clearTrace();
    game->setButton(true);
    game->step();
    game->setButton(false);
    EXPECT_EQ(opacityOf("Help"), 255);
    EXPECT_EQ(game->launched().size(), 1u);
    EXPECT_TRUE(playedInLastFrame(kPose));
    EXPECT_FALSE(traced(kChime));
    game->step();
    EXPECT_TRUE(playedInLastFrame(kChime));
}

TEST_F(TitleTest, StartLeavesForTheFirstRoomAfterTheFade) {
    enterTitle();
    std::string windowTitle = game->windowTitle();
    game->setMouse(startX, startY);
    game->run(40);  // StartText rises under the cursor
    click(startX, startY);
    EXPECT_EQ(num("actionDestination"), 10);
    EXPECT_EQ(num("phaseTransition"), 2);
    EXPECT_FALSE(game->sound(9).playing);  // the footsteps play one frame later
    double caption = opacityOf("StartText");
    ASSERT_GT(caption, 80 * kDt);
    game->step();
    EXPECT_EQ(game->sound(9).file, "sonquarry__footsteps.wav");
    EXPECT_DOUBLE_EQ(opacityOf("StartText"), caption - 80 * kDt);  // falls, the cursor still on Start
    game->run(23);  // call N + 24
    EXPECT_EQ(opacityOf("Transition"), 250);
    EXPECT_EQ(opacityOf("Titre"), 255 - 24 * 10);
    game->step();  // N + 25: black
    EXPECT_EQ(num("phaseTransition"), 3);
    EXPECT_EQ(opacityOf("Titre"), 5);
    EXPECT_EQ(game->sceneName(), "S00-Titre");
    EXPECT_EQ(framesUntilScene("SceneNoire"), 2);  // N + 26 requests it
    EXPECT_EQ(game->windowTitle(), windowTitle);     // the room sets it, not the title
    EXPECT_EQ(num("piecesAllerA"), 10);
    EXPECT_EQ(framesUntilScene("Pieces1"), 1);
}

TEST_F(TitleTest, LoadReadsTheSaveAndGoesToTheSavedPlace) {
    touch("Sauvegarde.cfg", kSave);
    enterTitle();
    game->run(60);
    click(loadX, loadY);
    EXPECT_EQ(num("actionDestination"), 997);
    EXPECT_EQ(framesUntilScene("SceneNoire"), 27);
    EXPECT_EQ(num("piecesAllerA"), 40);
    EXPECT_EQ(str("idJoueur"), "4242");
}

TEST_F(TitleTest, ARefusedSaveBringsTheTitleBackInsteadOfABlackScreen) {
    touch("Sauvegarde.cfg", R"({"Root": {"IdJoueur": {"@value": 0}}})");
    enterTitle();
    game->run(60);
    click(loadX, loadY);
    game->run(26);  // black at N + 25; the dispatcher finds no place at N + 26
    EXPECT_EQ(num("phaseTransition"), 0);
    EXPECT_EQ(game->sceneName(), "S00-Titre");
    game->clearTrace();
    game->run(2);
    EXPECT_TRUE(traced("scene S00-Titre"));
    EXPECT_EQ(opacityOf("Transition"), 0);
    EXPECT_EQ(opacityOf("Titre"), 255);
    EXPECT_EQ(one("Load")->GetX(), 900);
}

TEST_F(TitleTest, TheTitlePictureRollsTheCredits) {
    enterTitle();
    click(titleX, titleY);
    EXPECT_EQ(num("actionDestination"), 9999);
    EXPECT_EQ(num("phaseTransition"), 8);
    EXPECT_EQ(num("modeCurseur"), 9);
    game->step();
    EXPECT_EQ(game->sound(9).file, "sonquarry__footsteps.wav");
    EXPECT_EQ(framesUntilScene("S9999-Credits"), 26);
}

TEST_F(TitleTest, HelpOpensTheManualAndStays) {
    enterTitle();
    click(helpX, helpY);
    EXPECT_EQ(num("phaseTransition"), 0);
    EXPECT_EQ(num("actionDestination"), 0);
    ASSERT_EQ(game->launched().size(), 1u);
    game->step();
    EXPECT_EQ(game->sound(10).file, "Indice-sonquarry__ubn-vodederov-2-24-96.wav");
    game->run(40);
    EXPECT_EQ(game->sceneName(), "S00-Titre");
    EXPECT_EQ(opacityOf("Transition"), 0);
    // Held down, it opens the manual again each time the debounce allows.
    game->setButton(true);
    game->run(30);
    game->setButton(false);
    EXPECT_EQ(game->launched().size(), 4u);
    EXPECT_EQ(num("phaseTransition"), 0);
}

}  // namespace
}  // namespace xoltest
