// The computer-uses close-up through the host: the set-up and the deal, the
// words in both languages, the score bars, tile clicks, the tile cycle and
// the end with its sign and the way back to room 60.
#include "fixture.h"

#include <map>
#include <string>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kScene = "S61-MultimediaMiniJeu";
constexpr const char* kGoodSound = "sonquarry__LivreTombe.wav";
constexpr const char* kCancel = "XOL-Cancel.wav";
constexpr const char* kLock = "SerrureOuverte-sonquarry__door-int-op-cl-w-keys.wav";
constexpr int kFadeIn = 26;
constexpr int kClickRepeat = 16;  // 0.25 s at 1/64 s
constexpr int kEnd = 128;         // 2 s at 1/64 s

constexpr double kCells[12][2] = {{75, 30},  {240, 190}, {405, 350}, {570, 30},  {75, 190},  {240, 350},
                                  {405, 30}, {570, 190}, {75, 350},  {240, 30},  {405, 190}, {570, 350}};

// Word -> value, per language.
const std::map<std::string, double> kFrench = {
    {"MENACE", -1}, {"COMMERCE", -1}, {"INSULTE", -1}, {"RACISME", -1},  {"PIRATAGE", -1}, {"PORNO", -1},
    {"ANNONCE", 1}, {"MUSIQUE", 1},   {"PHOTO", 1},    {"DESSIN", 1},    {"YOUTUBE", 1},   {"VOYAGE", 1},
    {"COURRIEL", 1}, {"FACEBOOK", 1}, {"RECHERCHE", 1}, {"REDACTION", 1},
};
const std::map<std::string, double> kEnglish = {
    {"THREAT", -1}, {"RESELLING", -1}, {"INSULT", -1},  {"RACISM", -1},   {"PIRACY", -1},  {"PORN", -1},
    {"AUCTION", 1}, {"MUSIC", 1},      {"PICTURE", 1},  {"DRAWING", 1},   {"YOUTUBE", 1},  {"TRAVEL", 1},
    {"EMAIL", 1},   {"FACEBOOK", 1},   {"RESEARCH", 1}, {"REDACTION", 1},
};

class TilesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game->var("musiqueActuelle") = 3;
        game->setMouse(790, 590);
    }

    static std::string word(RuntimeObject* o) { return str(o, "mot"); }
    RuntimeObject* tile(int n) {
        for (RuntimeObject* t : game->objects("Tile"))
            if (num(t, "numeroTuile") == n) return t;
        return nullptr;
    }
    RuntimeObject* label(int n) {
        for (RuntimeObject* t : game->objects("TileText"))
            if (num(t, "tuileAssociee") == n) return t;
        return nullptr;
    }
    std::string shown(int n) { return xol::text(label(n))->GetString(); }
    // Every tile far from flipping, so only what a test does changes them.
    void freeze() {
        for (RuntimeObject* t : game->objects("Tile")) var(t, "compteARebours") = 100000;
    }
    void setTile(int n, int anim, double value) {
        xol::setAnimation(tile(n), anim);
        var(tile(n), "valeurMot") = value;
    }
    void play() {
        enter(kScene);
        game->run(kFadeIn + 1);
        ASSERT_EQ(num("phaseTransition"), 0);
        freeze();
    }
    // The first press over a tile only names the click timer.
    void pressAt(double x, double y) {
        game->setMouse(x, y);
        game->step();
        game->setButton(true);
        game->step();
        game->setButton(false);
    }
    void startClickTimer() {
        pressAt(150, 100);
        game->run(kClickRepeat);
    }
};

TEST_F(TilesTest, FirstFrameSetsUpAndDealsTwelveTiles) {
    enter(kScene);
    EXPECT_EQ(num("phaseTransition"), 1);
    EXPECT_EQ(num("musiqueDemandee"), 3);
    EXPECT_EQ(num("lieuActuel"), 0);
    EXPECT_EQ(num("modeCurseur"), 1);
    EXPECT_EQ(num("interfaceVisible"), 0);
    EXPECT_EQ(num("cleMonologue"), 0);

    RuntimeObject* back = game->objects("ScoreFond").at(0);
    RuntimeObject* good = game->objects("ScoreBon").at(0);
    RuntimeObject* bad = game->objects("ScoreMauvais").at(0);
    EXPECT_EQ(back->GetX(), 75);
    EXPECT_EQ(back->GetY(), 525);
    EXPECT_EQ(good->GetX(), 75);
    EXPECT_EQ(good->GetY(), 530);
    EXPECT_EQ(bad->GetX(), 325);
    EXPECT_EQ(bad->GetY(), 530);
    EXPECT_EQ(good->GetZOrder(), back->GetZOrder() + 5);
    EXPECT_EQ(bad->GetZOrder(), back->GetZOrder() + 5);
    EXPECT_EQ(xol::sprite(good)->GetScaleX(), 1);  // the bars wait for the fade-in
    EXPECT_EQ(game->objects("Foreground").at(0)->GetZOrder(), 50);
    EXPECT_EQ(game->objects("Foreground").at(0)->GetLayer(), "Interaction");
    auto arrows = game->objects("Direction");
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0]->GetX(), 600);
    EXPECT_EQ(arrows[0]->GetY(), 520);
    EXPECT_EQ(num(arrows[0], "Action"), 60);
    EXPECT_EQ(xol::animation(arrows[0]), 1);
    EXPECT_EQ(xol::sprite(arrows[0])->GetCurrentDirectionOrAngle(), 180);

    EXPECT_EQ(sceneNum("compteurTuiles"), 12);
    ASSERT_EQ(count("Tile"), 12u);
    ASSERT_EQ(count("TileText"), 12u);
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        RuntimeObject* t = tile(n);
        RuntimeObject* l = label(n);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(t->GetX(), kCells[n][0]);
        EXPECT_EQ(t->GetY(), kCells[n][1]);
        EXPECT_EQ(l->GetX(), kCells[n][0] + 10);
        EXPECT_EQ(l->GetY(), kCells[n][1] + 50);
        EXPECT_EQ(l->GetZOrder(), t->GetZOrder() + 5);
        EXPECT_LE(xol::animation(t), 12);
        const double countdown = num(t, "compteARebours");
        EXPECT_TRUE(countdown >= 100 && countdown <= 280 && static_cast<int>(countdown - 100) % 3 == 0) << countdown;
        EXPECT_EQ(shown(n), word(t));
        if (xol::animation(t) <= 8) {
            ASSERT_TRUE(kFrench.count(word(t))) << word(t);
            EXPECT_EQ(num(t, "valeurMot"), kFrench.at(word(t)));
        } else {
            EXPECT_EQ(word(t), "");
            EXPECT_EQ(num(t, "valeurMot"), -1);
        }
    }
    game->step([](RuntimeContext& ctx) { EXPECT_TRUE(TimerPaused(*ctx.scene, "finDuMinijeu")); });
}

// The deal fills a text only while it is empty, and only then sets the
// tile's countdown: with data whose TileText starts with a word, or is no
// text object, each tile keeps the count its draw left (a word's number, 0
// for a blank) and its text keeps what it had.
TEST_F(TilesTest, TheDealFillsOnlyATextThatIsEmpty) {
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* shown;  // nullptr: no text object
    };
    const Case cases[] = {
        {"a text that starts with a word", R"("text": "")", R"("text": "MOT")", "MOT"},
        {"a sprite", "\"kind\": \"text\",\n      \"text\": \"\",", "\"kind\": \"sprite\",", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = work / c.what;
        fs::copy(XOL_DATA_DIR, data, fs::copy_options::recursive);
        ASSERT_NO_FATAL_FAILURE(replaceIn(data / "objects" / "tiles.json", c.from, c.to));
        settings.dataDir = data.string();
        game = std::make_unique<host::Game>(settings);
        game->var("musiqueActuelle") = 3;
        enter(kScene);
        ASSERT_EQ(count("Tile"), 12u);
        ASSERT_EQ(count("TileText"), 12u);
        for (int n = 0; n < 12; ++n) {
            SCOPED_TRACE(n);
            const double countdown = num(tile(n), "compteARebours");
            EXPECT_TRUE(countdown >= 0 && countdown <= 16) << countdown;  // a word's number
            if (xol::animation(tile(n)) > 8) { EXPECT_EQ(countdown, 0); }
            RuntimeTextObject* t = xol::text(label(n));
            if (c.shown) {
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->GetString(), c.shown);
            } else {
                EXPECT_EQ(t, nullptr);
            }
        }
    }
}

// Every word number of the table can be drawn, each giving its own word and
// value. With a TileText that starts with a word, the deal leaves each word
// tile's countdown at the number its draw took; over many visits every
// number from 0 to 16 shows (the last two are both REDACTION, so only the
// number tells the draw reaches the end of the table).
TEST_F(TilesTest, EveryWordNumberCanBeDrawn) {
    const char* const kByNumber[17] = {"MENACE",   "COMMERCE", "INSULTE",  "RACISME",   "PIRATAGE", "PORNO",
                                       "ANNONCE",  "MUSIQUE",  "PHOTO",    "DESSIN",    "YOUTUBE",  "VOYAGE",
                                       "COURRIEL", "FACEBOOK", "RECHERCHE", "REDACTION", "REDACTION"};
    const fs::path data = work / "data";
    fs::copy(XOL_DATA_DIR, data, fs::copy_options::recursive);
    ASSERT_NO_FATAL_FAILURE(replaceIn(data / "objects" / "tiles.json", R"("text": "")", R"("text": "MOT")"));
    settings.dataDir = data.string();
    game = std::make_unique<host::Game>(settings);
    game->var("musiqueActuelle") = 3;
    std::map<int, int> drawn;  // word number -> times drawn
    for (int visit = 0; visit < 40; ++visit) {
        SCOPED_TRACE(visit);
        enter(kScene);
        ASSERT_EQ(count("Tile"), 12u);
        for (int n = 0; n < 12; ++n) {
            RuntimeObject* t = tile(n);
            if (xol::animation(t) > 8) continue;
            const double w = num(t, "compteARebours");
            ASSERT_TRUE(w >= 0 && w <= 16 && w == static_cast<int>(w)) << w;
            const int number = static_cast<int>(w);
            ++drawn[number];
            EXPECT_EQ(word(t), kByNumber[number]) << number;
            EXPECT_EQ(num(t, "valeurMot"), number >= 6 ? 1 : -1) << number;
        }
    }
    for (int number = 0; number <= 16; ++number) EXPECT_GT(drawn[number], 0) << "word " << number << " never drawn";
}

// Over many faces: every word comes from the language's column with its value.
TEST_F(TilesTest, WordsFollowTheLanguageWithTheirValues) {
    for (double langue : {0.0, 1.0}) {
        SCOPED_TRACE(langue);
        game->var("langue") = langue;
        const auto& words = langue == 1 ? kEnglish : kFrench;
        enter(kScene);
        game->run(kFadeIn + 1);
        int seen = 0;
        for (int f = 0; f < 600; ++f) {
            for (RuntimeObject* t : game->objects("Tile")) var(t, "compteARebours") = 1;  // flip every frame
            game->step();
            for (int n = 0; n < 12; ++n) {
                RuntimeObject* t = tile(n);
                EXPECT_EQ(shown(n), word(t));
                if (xol::animation(t) > 8) continue;
                ++seen;
                ASSERT_TRUE(words.count(word(t))) << word(t);
                EXPECT_EQ(num(t, "valeurMot"), words.at(word(t)));
            }
        }
        EXPECT_GT(seen, 600);
    }
}

struct BarCase {
    double good, bad;
    double goodScale, goodX, badScale;
};
constexpr BarCase kBars[] = {
    {0, 0, 0.1, 208.8, 0.1},
    {1, 2, 0.1909, 187.71, 0.4333},
    {5, 4, 0.5545, 103.35, 0.7667},
    {9, 0, 0.9182, 18.98, 0.1},
};

TEST_F(TilesTest, BarsFollowTheCountsBelowTheirLimits) {
    play();
    for (const BarCase& c : kBars) {
        SCOPED_TRACE(c.good * 10 + c.bad);
        sceneVar("bonsChoix") = c.good;
        sceneVar("mauvaisChoix") = c.bad;
        game->step();
        RuntimeObject* good = game->objects("ScoreBon").at(0);
        RuntimeObject* bad = game->objects("ScoreMauvais").at(0);
        EXPECT_NEAR(xol::sprite(good)->GetScaleX(), c.goodScale, 1e-4);
        EXPECT_NEAR(good->GetX(), 75 + c.goodX, 1e-2);
        EXPECT_NEAR(xol::sprite(bad)->GetScaleX(), c.badScale, 1e-4);
        EXPECT_EQ(bad->GetX(), 75 + 235);
    }
    // At a limit the bars keep what they show.
    sceneVar("bonsChoix") = 10;
    game->step();
    EXPECT_NEAR(xol::sprite(game->objects("ScoreBon").at(0))->GetScaleX(), 0.9182, 1e-4);
}

TEST_F(TilesTest, NothingRunsDuringTheFadeIn) {
    enter(kScene);
    double before[12];
    for (int n = 0; n < 12; ++n) before[n] = num(tile(n), "compteARebours");
    game->setMouse(150, 100);
    game->setButton(true);
    game->run(kFadeIn - 1);
    for (int n = 0; n < 12; ++n) EXPECT_EQ(num(tile(n), "compteARebours"), before[n]);
    EXPECT_EQ(sceneNum("bonsChoix") + sceneNum("mauvaisChoix"), 0);
}

// Clicks count by the values of the tiles under the cursor; a word clicked
// turns blank in the same frame and a blank draws a new face.
TEST_F(TilesTest, ClicksCountGoodAndBadChoices) {
    play();
    startClickTimer();
    const double good0 = sceneNum("bonsChoix"), bad0 = sceneNum("mauvaisChoix");
    setTile(0, 3, 1);
    var(tile(0), "mot") = "PHOTO";
    setTile(9, 10, -1);
    pressAt(150, 100);  // tile 0 alone
    EXPECT_EQ(sceneNum("bonsChoix"), good0 + 1);
    EXPECT_EQ(sceneNum("mauvaisChoix"), bad0);
    EXPECT_TRUE(playedNow(kGoodSound));
    EXPECT_EQ(xol::animation(tile(0)), 13);
    EXPECT_EQ(word(tile(0)), "");
    EXPECT_EQ(shown(0), "");
    EXPECT_EQ(num(tile(0), "valeurMot"), 1);  // kept until its next flip
    EXPECT_GE(num(tile(0), "compteARebours"), 100);

    // Within 0.25 s: not taken.
    pressAt(150, 100);
    EXPECT_EQ(sceneNum("bonsChoix"), good0 + 1);

    // Between tile 0 (good, blank after a word) and tile 9 (bad): both count,
    // the cancel sound is heard.
    game->run(kClickRepeat);
    freeze();
    pressAt(232.5, 100);
    EXPECT_EQ(sceneNum("bonsChoix"), good0 + 2);
    EXPECT_EQ(sceneNum("mauvaisChoix"), bad0 + 1);
    EXPECT_TRUE(playedNow(kCancel));
    EXPECT_FALSE(playedNow(kGoodSound));
    EXPECT_GE(num(tile(0), "compteARebours"), 100);
    EXPECT_GE(num(tile(9), "compteARebours"), 100);
}

// Two good tiles under the cursor count one choice; both flip.
TEST_F(TilesTest, OneClickOverTwoGoodTilesCountsOnce) {
    play();
    startClickTimer();
    const double good0 = sceneNum("bonsChoix"), bad0 = sceneNum("mauvaisChoix");
    setTile(0, 3, 1);
    setTile(9, 5, 1);
    pressAt(232.5, 100);
    EXPECT_EQ(sceneNum("bonsChoix"), good0 + 1);
    EXPECT_EQ(sceneNum("mauvaisChoix"), bad0);
    EXPECT_TRUE(playedNow(kGoodSound));
    EXPECT_EQ(xol::animation(tile(0)), 13);
    EXPECT_EQ(xol::animation(tile(9)), 13);
}

TEST_F(TilesTest, TileCycleFlipsWordsToBlankAndBlanksToNewFaces) {
    play();
    setTile(4, 2, -1);
    var(tile(4), "mot") = "MENACE";
    var(tile(4), "compteARebours") = 3;
    game->run(2);
    EXPECT_EQ(xol::animation(tile(4)), 2);
    EXPECT_EQ(num(tile(4), "compteARebours"), 1);
    game->step();  // the third frame
    EXPECT_EQ(xol::animation(tile(4)), 13);
    EXPECT_EQ(word(tile(4)), "");
    EXPECT_EQ(num(tile(4), "valeurMot"), -1);
    const double count = num(tile(4), "compteARebours");
    EXPECT_TRUE(count >= 100 && count <= 280 && static_cast<int>(count - 100) % 3 == 0) << count;
    // A blank draws: a word with its value, or a blank at -1, never two flips.
    for (int i = 0; i < 200; ++i) {
        var(tile(4), "compteARebours") = 1;
        xol::setAnimation(tile(4), 11);
        var(tile(4), "valeurMot") = 5;
        game->step();
        const int a = xol::animation(tile(4));
        if (a <= 8) {
            ASSERT_TRUE(kFrench.count(word(tile(4))));
            EXPECT_EQ(num(tile(4), "valeurMot"), kFrench.at(word(tile(4))));
        } else {
            EXPECT_EQ(num(tile(4), "valeurMot"), -1);
        }
        EXPECT_EQ(shown(4), word(tile(4)));
    }
    // A tile without its text never flips.
    game->step([](RuntimeContext& ctx) {
        for (RuntimeObject* t : ctx.GetObjectsRawPointers("TileText"))
            if (num(t, "tuileAssociee") == 7) t->DeleteFromScene(*ctx.scene);
    });
    var(tile(7), "compteARebours") = 1;
    const int a7 = xol::animation(tile(7));
    game->run(3);
    EXPECT_EQ(xol::animation(tile(7)), a7);
    EXPECT_EQ(num(tile(7), "compteARebours"), -2);
}

struct EndCase {
    double good, bad;
    const char* sign;
    const char* triggerSound;
    double door;
};
constexpr EndCase kEnds[] = {
    {10, 0, "OK", kLock, 1},
    {0, 5, "Denied", kCancel, 0},
    {10, 5, "OK", kCancel, 1},  // both at once: the cancel replaces the lock's sound
};

TEST_F(TilesTest, EndShowsTheSignAndLeadsBackToRoom60) {
    for (const EndCase& c : kEnds) {
        SCOPED_TRACE(c.good * 10 + c.bad);
        game->var("porteMultimediaOuverte") = 0;
        play();
        sceneVar("bonsChoix") = c.good;
        sceneVar("mauvaisChoix") = c.bad;
        game->step();
        EXPECT_TRUE(playedNow(c.triggerSound));
        game->run(kEnd - 1);
        EXPECT_EQ(count("Tile"), 12u);
        game->step();
        game->step();
        EXPECT_EQ(count("Tile"), 0u);
        EXPECT_EQ(count("TileText"), 0u);
        auto signs = game->objects(c.sign);
        ASSERT_EQ(signs.size(), 1u);
        EXPECT_EQ(signs[0]->GetX(), 75);
        EXPECT_EQ(signs[0]->GetY(), 50);
        EXPECT_EQ(xol::sprite(signs[0])->GetScaleX(), 0.8);
        EXPECT_EQ(num("phaseTransition"), 0);
        int frames = 0;
        while (count(c.sign) > 0 && frames < 200) {
            game->step();
            ++frames;
        }
        EXPECT_LT(frames, 200);
        EXPECT_EQ(num("phaseTransition"), 2);
        EXPECT_EQ(num("actionDestination"), 60);
        EXPECT_EQ(num("porteMultimediaOuverte"), c.door);
        if (c.door == 0) { EXPECT_TRUE(playedNow(kCancel)); }
        EXPECT_EQ(count("ScoreBon"), 1u);
        game->run(30);
        EXPECT_EQ(game->sceneName(), "Pieces1");
        EXPECT_EQ(num("lieuActuel"), 60);
    }
}

// The bad limit reached during the wait after the good one: no second
// trigger, both signs come and end together, the door opens and the cancel
// sound of the failure is heard.
TEST_F(TilesTest, NoSecondTriggerAndBothSignsEndTogether) {
    play();
    sceneVar("bonsChoix") = 10;
    game->step();
    EXPECT_TRUE(playedNow(kLock));
    game->run(10);
    sceneVar("mauvaisChoix") = 5;
    game->step();
    EXPECT_FALSE(playedNow(kCancel));
    EXPECT_FALSE(playedNow(kLock));
    int frames = 0;
    while (count("OK") == 0 && frames < 200) {
        game->step();
        ++frames;
    }
    ASSERT_EQ(count("OK"), 1u);
    EXPECT_EQ(count("Denied"), 1u);
    while (count("OK") > 0 && frames < 400) {
        game->step();
        ++frames;
    }
    EXPECT_EQ(count("Denied"), 0u);
    EXPECT_EQ(num("porteMultimediaOuverte"), 1);
    EXPECT_EQ(num("actionDestination"), 60);
    EXPECT_EQ(num("phaseTransition"), 2);
    EXPECT_TRUE(playedNow(kCancel));
}

TEST_F(TilesTest, TheArrowLeavesWithoutOpeningTheDoor) {
    play();
    game->run(kClickRepeat);
    game->setMouse(632, 552);
    game->step();
    game->setButton(true);
    game->step();
    EXPECT_EQ(num("actionDestination"), 60);
    EXPECT_EQ(num("phaseTransition"), 2);
    EXPECT_TRUE(playedNow("sonquarry__footsteps.wav"));
    EXPECT_EQ(num("porteMultimediaOuverte"), 0);
}

}  // namespace
}  // namespace xoltest
