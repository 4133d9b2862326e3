// The language screen, driven frame by frame through the host: the flags,
// their caption, the help page in the chosen language and the arrow to the title.
#include "fixture.h"

#include "frame/events.h"

namespace xoltest {
namespace {

class LanguageTest : public GameTest {
protected:
    RuntimeObject* one(const std::string& name) {
        auto list = game->objects(name);
        EXPECT_EQ(list.size(), 1u) << name;
        return list.empty() ? nullptr : list.front();
    }
    std::string textOf(const std::string& name) {
        auto* t = xol::text(one(name));
        return t ? t->GetString() : "";
    }
    // The flag of a language (its animation).
    RuntimeObject* flag(int language) {
        for (RuntimeObject* f : game->objects("Langage"))
            if (xol::animation(f) == language) return f;
        return nullptr;
    }
    static double middleX(RuntimeObject* f) { return f->GetX() + 50; }
    static double middleY(RuntimeObject* f) { return f->GetY() + 35; }
    void enterLanguage() {
        enter("Langage");
        game->setMouse(400, 100);
        game->run(15);  // the cursor settles, the click debounce passes
    }
    // The cursor rests on a flag: the screen sees it one frame after the cursor moves.
    void hover(RuntimeObject* f) {
        game->setMouse(middleX(f), middleY(f));
        game->run(2);
    }
    void press() {
        game->setButton(true);
        game->step();
        game->setButton(false);
    }
};

TEST_F(LanguageTest, FirstFrameSetsUpTheChoice) {
    touch("Code.dll");
    game->var("musiqueActuelle") = 4;
    enter("Langage");
    EXPECT_EQ(num("sansCodeDll"), 1);  // the language screen always switches music directly
    EXPECT_EQ(num("musiqueDemandee"), 9);
    EXPECT_EQ(num("modeCurseur"), 1);
    EXPECT_EQ(num("lieuActuel"), 0);
    auto flags = game->objects("Langage");
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0]->GetX(), 230);
    EXPECT_EQ(flags[1]->GetX(), 470);
    EXPECT_EQ(xol::animation(flags[0]) + xol::animation(flags[1]), 1);  // one English flag
    for (RuntimeObject* f : flags) {
        EXPECT_EQ(f->GetY(), 300);
        EXPECT_EQ(xol::opacity(f), 100);
    }
    RuntimeObject* caption = one("LangageTexte");
    EXPECT_EQ(caption->GetX(), 300);
    EXPECT_EQ(caption->GetY(), 380);
    EXPECT_EQ(xol::opacity(one("Transition")), 0);
    EXPECT_EQ(xol::opacity(one("TitreLocal")), 1);  // created clear, its fade-in starts at once
}

TEST_F(LanguageTest, EachRunDrawsTheEnglishSideAnew) {
    bool left = false, right = false;
    for (std::uint64_t seed = 1; seed <= 12 && !(left && right); ++seed) {
        settings.seed = seed;
        game = std::make_unique<host::Game>(settings);
        enter("Langage");
        (flag(1)->GetX() == 230 ? left : right) = true;
    }
    EXPECT_TRUE(left && right);
}

TEST_F(LanguageTest, HoverSetsTheLanguageAndTheCaption) {
    enterLanguage();
    std::string firstCaption = textOf("LangageTexte");
    for (int language : {1, 0}) {
        SCOPED_TRACE(language);
        RuntimeObject* f = flag(language);
        hover(f);
        EXPECT_EQ(num("langue"), language);
        EXPECT_EQ(xol::opacity(f), 200);
        if (language == 1) { EXPECT_EQ(textOf("LangageTexte"), firstCaption); }  // not parked yet: kept
        game->setMouse(400, 100);
        game->run(2);
        EXPECT_EQ(xol::opacity(f), 100);
        EXPECT_EQ(one("LangageTexte")->GetX(), 900);  // parked
    }
    // From the first release on, the caption shows the hovered flag's text.
    struct Case {
        int language;
        const char* text;
    };
    for (Case c : {Case{0, "Jouez en francais"}, {1, "Play in English"}}) {
        SCOPED_TRACE(c.text);
        RuntimeObject* f = flag(c.language);
        hover(f);
        EXPECT_EQ(textOf("LangageTexte"), c.text);
        EXPECT_EQ(one("LangageTexte")->GetX(), f->GetX() < 400 ? 20 : 600);
        EXPECT_EQ(one("LangageTexte")->GetY(), 380);
        game->setMouse(400, 100);
        game->run(2);
    }
}

TEST_F(LanguageTest, HoverSoundOnlyOnceACursorExistsAndNotOverAClick) {
    constexpr const char* kHoverSound = "sonquarry__LivreTombe.wav";
    // The mouse already on the left flag: the first frame has no cursor for the hover.
    game->setMouse(280, 335);
    enter("Langage");
    for (RuntimeObject* f : game->objects("Langage")) EXPECT_EQ(xol::opacity(f), 100);
    EXPECT_FALSE(traced(kHoverSound));
    game->step();
    EXPECT_TRUE(traced(kHoverSound));

    // Highlighted and clicked in one frame: the click's sound is the one played.
    game->setMouse(400, 100);
    game->run(15);
    RuntimeObject* f = flag(1);
    game->setMouse(middleX(f), middleY(f));
    game->step();  // the cursor reaches the flag; the hover sees it in the next frame
    game->clearTrace();
    game->var("langue") = 0;
    press();  // the flag is highlighted, sets the language, and is gone
    EXPECT_EQ(num("langue"), 1);
    EXPECT_EQ(count("Langage"), 1u);
    EXPECT_EQ(count("Direction"), 1u);
    EXPECT_EQ(game->sound(8).file, "SerrureOuverte-sonquarry__door-int-op-cl-w-keys.wav");
    EXPECT_FALSE(traced(kHoverSound));
}

TEST_F(LanguageTest, ClickingAFlagBuildsTheHelpPageInThatLanguage) {
    struct Case {
        int language;
        const char* heading;
        const char* mouse;
    };
    for (Case c : {Case{0, "Comment jouer", " Utilisez la souris\n pour trouver des indices et\ninteragir avec le jeu"},
                   {1, "How to play", " Use the mouse\n to find hints and\ninteract with the game"}}) {
        SCOPED_TRACE(c.language);
        game = std::make_unique<host::Game>(settings);
        enterLanguage();
        RuntimeObject* f = flag(c.language);
        hover(f);
        press();
        EXPECT_EQ(game->sound(8).file, "SerrureOuverte-sonquarry__door-int-op-cl-w-keys.wav");
        EXPECT_EQ(count("Langage"), 1u);
        RuntimeObject* arrow = one("Direction");
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->GetX(), 650);
        EXPECT_EQ(arrow->GetY(), 400);
        EXPECT_EQ(num(arrow, "Action"), 999);
        EXPECT_EQ(xol::sprite(arrow)->GetCurrentDirectionOrAngle(), 90);
        EXPECT_EQ(count("BaseDuJeu"), 0u);  // the page follows in the next frame
        game->setMouse(400, 100);
        game->step();
        EXPECT_EQ(textOf("BaseDuJeu"), c.heading);
        EXPECT_EQ(textOf("SourisIndice"), c.mouse);
        EXPECT_EQ(num(one("Indice1"), "Verrouille"), 2);
        EXPECT_EQ(num(one("TableauxPoses"), "Verrouille"), 2);
        EXPECT_DOUBLE_EQ(xol::sprite(one("Indice1"))->GetScaleX(), 0.7);
    }
}

TEST_F(LanguageTest, TheOtherFlagFadesThenThePageFadesIn) {
    enterLanguage();
    hover(flag(0));
    press();
    game->setMouse(400, 100);
    game->run(19);  // the remaining flag loses 5 per frame from 100
    EXPECT_EQ(count("Langage"), 1u);
    EXPECT_EQ(count("LogoKVT"), 1u);
    game->step();
    EXPECT_EQ(count("Langage"), 0u);
    EXPECT_EQ(count("LogoKVT"), 0u);
    EXPECT_EQ(count("LangageTexte"), 0u);
    EXPECT_EQ(xol::opacity(one("Direction")), 5);  // the page rises in that same frame
    game->run(49);
    EXPECT_EQ(xol::opacity(one("Direction")), 250);
    EXPECT_EQ(xol::opacity(one("Diriger")), 250);
    game->run(5);
    EXPECT_EQ(xol::opacity(one("Direction")), 250);
    game->run(200);
    EXPECT_LT(one("TitreLocal")->GetY(), 50);  // the title pictures moved up and stopped
    double y = one("TitreLocal")->GetY();
    game->run(10);
    EXPECT_EQ(one("TitreLocal")->GetY(), y);
}

TEST_F(LanguageTest, ClickingTheOtherFlagBeforeItFadesLeavesTheLogosAndTitlesInPlace) {
    enterLanguage();
    hover(flag(0));
    press();
    RuntimeObject* other = flag(1);
    ASSERT_NE(other, nullptr);
    game->setMouse(middleX(other), middleY(other));
    game->run(14);  // past the debounce, the flag still fading
    ASSERT_EQ(count("Langage"), 1u);
    press();
    EXPECT_EQ(count("Langage"), 0u);
    auto arrows = game->objects("Direction");
    ASSERT_EQ(arrows.size(), 2u);
    for (RuntimeObject* a : arrows) {
        EXPECT_EQ(a->GetX(), 650);
        EXPECT_EQ(num(a, "Action"), 999);
    }
    game->setMouse(400, 100);
    game->run(80);
    EXPECT_EQ(count("BaseDuJeu"), 1u);  // built once
    EXPECT_EQ(count("LangageTexte"), 1u);
    EXPECT_EQ(count("LogoKVT"), 1u);
    EXPECT_EQ(one("TitreLocal")->GetY(), 100);
    for (RuntimeObject* a : game->objects("Direction")) EXPECT_EQ(xol::opacity(a), 250);
}

TEST_F(LanguageTest, TheGlowTurnsOnceItReachesOrPassesABoundInTheWayItGoes) {
    struct Case {
        const char* name;
        double from, perFrame;  // TitreFond, and vitesseLueur's step per frame
        double after3;          // TitreFond three frames later
    };
    for (Case c : {Case{"falling into the low window", 151.5, -1, 150.5},  // 150.5, 149.5 turns, 150.5
                   {"falling past the window", 151, -1, 150},              // 150, 149 turns, 150
                   {"falling far past it", 152, -4, 156},                  // 148 turns, 152, 156
                   {"rising through the window", 148.5, 1, 151.5},         // 149.5, 150.5, 151.5
                   {"rising past 254", 252.5, 1, 253.5},                   // 253.5, 254.5 turns, 253.5
                   {"rising to the clamp, with a step under 1", 254.5, 0.5, 254}}) {  // 255 turns, 254.5, 254
        SCOPED_TRACE(c.name);
        game = std::make_unique<host::Game>(settings);
        enter("Langage");
        game->step([&](RuntimeContext& ctx) {
            ctx.GetSceneVariables().Get("vitesseLueur") = c.perFrame * 64;
            xol::setOpacity(game->objects("TitreLocal").front(), 150);  // its fade-in done
            xol::setOpacity(game->objects("TitreFond").front(), c.from);
        });
        game->run(3);
        EXPECT_EQ(xol::opacity(one("TitreFond")), c.after3);
    }
}

TEST_F(LanguageTest, TheArrowLeadsToTheTitleInTheFramesGiven) {
    enterLanguage();
    hover(flag(1));
    press();
    game->setMouse(400, 100);
    game->run(80);
    RuntimeObject* arrow = one("Direction");
    game->setMouse(arrow->GetX() + 15, arrow->GetY() + 15);
    game->run(20);
    press();  // frame N
    EXPECT_EQ(num("actionDestination"), 999);
    EXPECT_EQ(num("phaseTransition"), 2);
    game->run(24);
    EXPECT_EQ(num("phaseTransition"), 2);
    game->step();  // N + 25: black
    EXPECT_EQ(num("phaseTransition"), 3);
    game->step();  // N + 26: the dispatcher asks for the title
    EXPECT_EQ(game->sceneName(), "Langage");
    game->step();
    EXPECT_EQ(game->sceneName(), "S00-Titre");
    EXPECT_EQ(num("langue"), 1);
}

}  // namespace
}  // namespace xoltest
