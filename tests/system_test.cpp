// The fixed click codes, clicked through the title screen's click event on an
// action zone that carries the code: volume, title, manual, credits and the rest.
#include "fixture.h"

#include <iterator>

#include "frame/events.h"

namespace xoltest {
namespace {

class SystemTest : public GameTest {
protected:
    static constexpr double zoneX = 300, zoneY = 450;  // an empty spot of the title
    void SetUp() override {
        GameTest::SetUp();
        enterTitle();
    }
    void enterTitle() {
        enter("S00-Titre");
        game->setMouse(400, 580);
        game->run(15);
    }
    // A new run of the game on the current settings, in the title.
    void restart() {
        game = std::make_unique<host::Game>(settings);
        enterTitle();
    }
    // Places a zone carrying `code` on the title.
    void zone(double code) {
        game->step([&](RuntimeContext& ctx) {
            xol::Event e(ctx);
            var(e.create("ZoneAction", zoneX, zoneY, ""), "Action") = code;
        });
    }
    // One accepted click: the cursor stands on (x, y), the button goes down for a frame.
    void clickAt(double x, double y) {
        click(x, y);
        game->setMouse(400, 580);
        game->run(14);  // past the debounce
    }
    void clickZone() { clickAt(zoneX + 25, zoneY + 25); }
};

TEST_F(SystemTest, VolumeButtonStepsByTenAndWrapsAfterSeventy) {
    zone(998);
    std::vector<double> seen;
    for (int i = 0; i < 9; ++i) {
        clickZone();
        seen.push_back(num("volumeSonore"));
    }
    EXPECT_EQ(seen, (std::vector<double>{60, 70, 0, 10, 20, 30, 40, 50, 60}));
    struct Case {
        double from, to;
    };
    for (Case c : {Case{65, 0}, {61, 0}, {55, 65}}) {
        SCOPED_TRACE(c.from);
        game->var("volumeSonore") = c.from;
        clickZone();
        EXPECT_EQ(num("volumeSonore"), c.to);
    }
    zone(998);  // two carriers under the cursor still make one step
    game->var("volumeSonore") = 20;
    clickZone();
    EXPECT_EQ(num("volumeSonore"), 30);
}

TEST_F(SystemTest, EachCodeRequestsItsMoveAndSound) {
    struct Case {
        double code;
        double destination, phase, sound, cursorMode;
    };
    // In the title a click's sound is still pending at the end of its frame.
    for (Case c : {Case{1, 1, 2, 16, 1}, {999, 999, 2, 12, 1}, {1089, 83, 2, 0, 1}, {1010, 0, 0, 14, 1},
                   {9999, 9999, 8, 3, 9}, {1999, 0, 0, 15, 1}, {1998, 0, 0, 0, 1}}) {
        SCOPED_TRACE(c.code);
        restart();
        zone(c.code);
        game->setMouse(zoneX + 25, zoneY + 25);
        game->step();
        game->setButton(true);
        game->step();
        game->setButton(false);
        EXPECT_EQ(num("actionDestination"), c.destination);
        EXPECT_EQ(num("phaseTransition"), c.phase);
        EXPECT_EQ(num("effetSonore"), c.sound);
        EXPECT_EQ(num("modeCurseur"), c.cursorMode);
    }
}

TEST_F(SystemTest, LanguageCodeOnTheTitlePlacesTheArrowAndDeletesNothing) {
    zone(1999);
    clickZone();
    auto arrows = game->objects("Direction");
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(num(arrows[0], "Action"), 999);
    EXPECT_EQ(count("ZoneAction"), 1u);
}

TEST_F(SystemTest, ManualOpensTheLocalFileOrElseItsWebCopy) {
    struct Case {
        int language;
        bool local;
        const char* launched;
    };
    for (Case c : {Case{0, true, "XOL-ManuelDeJeu.pdf"},
                   {0, false, "https://xol.example.org/Jeu/XOL-ManuelDeJeu.pdf"},
                   {1, true, "XOL-GameManual.pdf"},
                   {1, false, "https://xol.example.org/Jeu/XOL-GameManual.pdf"}}) {
        SCOPED_TRACE(c.launched);
        std::filesystem::remove(work / "XOL-ManuelDeJeu.pdf");
        std::filesystem::remove(work / "XOL-GameManual.pdf");
        if (c.local) touch(c.language == 0 ? "XOL-ManuelDeJeu.pdf" : "XOL-GameManual.pdf");
        restart();
        game->var("langue") = c.language;
        zone(2);
        clickZone();
        EXPECT_EQ(game->launched(), std::vector<std::string>{c.launched});
        EXPECT_EQ(num("phaseTransition"), 0);
    }
}

TEST_F(SystemTest, ManualOpensNothingForAnotherLanguageOrWithoutAWebAddress) {
    game->var("langue") = 2;
    zone(2);
    clickZone();
    EXPECT_TRUE(game->launched().empty());
    EXPECT_EQ(num("phaseTransition"), 0);

    // A project without a usable web site opens no local path in its place.
    auto data = work / "data";
    std::filesystem::copy(XOL_DATA_DIR, data, std::filesystem::copy_options::recursive);
    {
        std::ifstream in(data / "project.json");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        auto at = text.find("https://xol.example.org");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string("https://xol.example.org").size(), "");
        std::ofstream(data / "project.json") << text;
    }
    settings.dataDir = data.string();
    restart();
    game->var("langue") = 0;
    zone(2);
    clickZone();
    EXPECT_TRUE(game->launched().empty());
    touch("XOL-ManuelDeJeu.pdf");
    clickZone();
    EXPECT_EQ(game->launched(), std::vector<std::string>{"XOL-ManuelDeJeu.pdf"});
}

}  // namespace
}  // namespace xoltest
