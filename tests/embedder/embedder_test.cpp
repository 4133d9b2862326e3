// The minimal runtime loads the game library and plays the language scene
// for a few hundred frames: the flags, the choice of English, the help page
// and the arrow to the title, as a player would see them.
#include <gtest/gtest.h>

#include <string>

#include "tests/embedder/runtime.h"

namespace {

class Embedder : public ::testing::Test {
protected:
    mini::Game game{XOL_DATA_DIR, XOL_GAME_LIBRARY};

    // Runs frames; every entry call answers 0.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) ASSERT_EQ(game.frame(), 0) << "frame " << game.frames;
    }
    std::vector<RuntimeObject*> objects(const std::string& name) {
        const RuntimeObjList& live = game.scene().live(game.handle(name));
        return {live.begin(), live.end()};
    }
    RuntimeObject* one(const std::string& name) {
        auto list = objects(name);
        EXPECT_EQ(list.size(), 1u) << name;
        return list.empty() ? nullptr : list.front();
    }
    double var(const std::string& name) { return game.gameVariables.Get(name).GetValue(); }
    void press() {
        game.button = true;
        run(1);
        game.button = false;
    }
};

TEST_F(Embedder, PlaysTheLanguageSceneToTheTitle) {
    game.start("Langage");
    game.mouseX = 400;
    game.mouseY = 100;
    run(1);
    EXPECT_EQ(game.title, "XOL 1.3.3.3 - Languages");
    EXPECT_EQ(var("versionInitialisee"), 1);
    EXPECT_EQ(var("musiqueActuelle"), 9);
    auto flags = objects("Langage");
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0]->GetX(), 230);
    EXPECT_EQ(flags[1]->GetX(), 470);
    RuntimeObject* english = nullptr;
    for (RuntimeObject* f : flags) {
        EXPECT_EQ(f->GetY(), 300);
        EXPECT_EQ(f->AsSprite()->GetOpacity(), 100);
        if (f->AsSprite()->GetCurrentAnimation() == 1) english = f;
    }
    ASSERT_NE(english, nullptr);
    run(14);  // the cursor settles, the click debounce passes

    // Hovering the English flag chooses English; a press keeps it.
    game.mouseX = english->GetX() + 50;
    game.mouseY = english->GetY() + 35;
    run(2);
    EXPECT_EQ(var("langue"), 1);
    EXPECT_EQ(english->AsSprite()->GetOpacity(), 200);
    press();
    EXPECT_EQ(game.sounds[8].file, "SerrureOuverte-sonquarry__door-int-op-cl-w-keys.wav");
    EXPECT_TRUE(game.sounds[8].playing);
    RuntimeObject* arrow = one("Direction");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetX(), 650);
    EXPECT_EQ(arrow->GetY(), 400);
    EXPECT_EQ(arrow->GetVariables().Get("Action").GetValue(), 999);

    // The help page in English, its pictures rising for a while.
    game.mouseX = 400;
    game.mouseY = 100;
    run(1);
    ASSERT_NE(one("BaseDuJeu"), nullptr);
    EXPECT_EQ(one("BaseDuJeu")->AsText()->GetString(), "How to play");
    EXPECT_EQ(one("SourisIndice")->AsText()->GetString(),
              " Use the mouse\n to find hints and\ninteract with the game");
    run(280);
    EXPECT_EQ(one("Direction")->AsSprite()->GetOpacity(), 250);
    EXPECT_LT(one("TitreLocal")->GetY(), 50);

    // The arrow: the fade to black, then the title.
    arrow = one("Direction");
    game.mouseX = arrow->GetX() + 15;
    game.mouseY = arrow->GetY() + 15;
    run(20);
    press();
    EXPECT_EQ(var("actionDestination"), 999);
    EXPECT_EQ(var("phaseTransition"), 2);
    run(26);
    ASSERT_EQ(game.requested, std::vector<std::string>{"S00-Titre"});
    EXPECT_EQ(game.scene().name, "Langage");
    run(1);
    EXPECT_EQ(game.scene().name, "S00-Titre");
    run(60);
    EXPECT_EQ(var("langue"), 1);
    EXPECT_GT(game.frames, 400);
}

// The title's load through the value-file services: the save's identifier
// comes back as the text ToString gives it (a fraction as "%.15g" writes
// it), and the saved place is dispatched through the black scene.
TEST_F(Embedder, TheTitleLoadsASaveAndKeepsItsIdentifierAsText) {
    game.values["Sauvegarde.cfg|Root/IdJoueur"] = 4711.25;
    game.values["Sauvegarde.cfg|Root/IdJoueur/Action"] = 40;
    game.values["Sauvegarde.cfg|Root/IdJoueur/PiecesAllerA"] = 40;
    game.values["Sauvegarde.cfg|Root/IdJoueur/Indice4"] = 1;
    game.start("S00-Titre");
    game.mouseX = 400;
    game.mouseY = 580;
    run(80);
    RuntimeObject* load = one("Load");
    ASSERT_NE(load, nullptr);
    game.mouseX = load->GetDrawableX() + load->GetWidth() / 2;
    game.mouseY = load->GetDrawableY() + load->GetHeight() / 2;
    run(15);
    press();
    EXPECT_EQ(var("actionDestination"), 997);
    run(40);
    EXPECT_EQ(game.gameVariables.Get("idJoueur").GetString(), "4711.25");
    EXPECT_EQ(var("indice4"), 1);
    EXPECT_EQ(var("piecesAllerA"), 40);
    ASSERT_FALSE(game.requested.empty());
    EXPECT_EQ(game.requested.front(), "SceneNoire");
}

// An exception a service throws stops that frame's events inside the library:
// the entry tells the runtime its text and answers 1, nothing crosses into
// the runtime, and the next frames play on.
TEST_F(Embedder, AnExceptionStopsTheFrameAndStaysInTheLibrary) {
    game.start("Langage");
    game.mouseX = 400;
    game.mouseY = 100;
    run(10);
    game.throwAtFrame = game.frames;
    int answer = -1;
    EXPECT_NO_THROW(answer = game.frame());
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(game.stopReason, "the clock is gone");
    run(20);
    EXPECT_EQ(objects("Langage").size(), 2u);
}

TEST(EmbedderInterface, TheRuntimeProvidesTheMarkerTheLibraryNeeds) {
    EXPECT_EQ(XOL_RUNTIME_INTERFACE_MARKER, 2u);
}

}  // namespace
