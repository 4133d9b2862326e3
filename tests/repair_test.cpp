// The book-repair desk through the host: the desk of the first frame, the
// tools in their order with the placing and cancel sounds, the book clicks,
// the fall, the cover over poem piece 10 and the take back to room 160.
#include "fixture.h"

#include <string>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kScene = "S161-ReliureBureau";
constexpr const char* kCancel = "XOL-Cancel.wav";
constexpr const char* kChime = "Indice-sonquarry__ubn-vodederov-2-24-96.wav";
constexpr const char* kPlaced = "Pose-sonquarry__kwp-antexplode.wav";
constexpr int kFadeIn = 26;
constexpr int kSecond = 64;

struct Spot {
    double x, y;
};
// Centres (objects are placed by their top-left corner): tools are 80 x 80,
// the book 150 x 110, the cover 80 x 60, the piece 60 x 60.
constexpr Spot kToolAt[] = {{640, 440}, {60, 540}, {590, 50}, {50, 340}, {315, 45}, {50, 50}, {240, 540}};
constexpr Spot kBook = {175, 330};
constexpr Spot kCover = {390, 380};
constexpr Spot kPiece = {230, 80};
constexpr Spot kAway = {720, 250};

class RepairTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game->var("musiqueActuelle") = 6;
        game->setMouse(kAway.x, kAway.y);
    }

    RuntimeObject* one(const std::string& name) {
        auto list = game->objects(name);
        return list.size() == 1 ? list[0] : nullptr;
    }
    int book() { return xol::animation(one("Livre")); }
    RuntimeObject* tool(int number) {
        for (RuntimeObject* t : game->objects("Outils"))
            if (xol::animation(t) == number) return t;
        return nullptr;
    }

    long press(Spot at) {
        game->setMouse(at.x, at.y);
        game->step();
        game->setButton(true);
        game->step();
        game->setButton(false);
        return game->frame();
    }
    // A press the desk takes, and the second its timer then needs.
    long click(Spot at) {
        long f = press(at);
        game->run(kSecond);
        return f;
    }
    void enterReady() {
        enter(kScene);
        game->run(kFadeIn);
        click(kAway);  // names the desk's click timer
    }
    bool soundIn(long frame, const std::string& file) const {
        for (const auto& l : game->trace())
            if (l.frame == frame && l.text.find("play \"" + file + "\"") != std::string::npos) return true;
        return false;
    }
    // Applies the recipe up to the book's step `upTo`.
    void repairTo(int upTo);
};

// The whole sequence: the tool clicked (-1 the book) and the step reached.
struct Move {
    int tool;
    int after;
};
constexpr Move kSequence[] = {{3, 1}, {3, 2}, {2, 3}, {0, 4}, {2, 5}, {6, 6}, {-1, 7},
                              {5, 8}, {1, 9}, {4, 10}, {-1, 11}};

void RepairTest::repairTo(int upTo) {
    for (const Move& m : kSequence) {
        if (m.after > upTo) return;
        click(m.tool < 0 ? kBook : kToolAt[m.tool]);
    }
}

TEST_F(RepairTest, FirstFrameLaysOutTheDeskWhilePieceTenIsNotTaken) {
    for (double indice10 : {0.0, 1.0, 2.0}) {
        SCOPED_TRACE(indice10);
        game->var("indice10") = indice10;
        game->var("lieuActuel") = 160;
        game->var("interfaceVisible") = 1;
        enter(kScene);
        EXPECT_EQ(num("lieuActuel"), 0);
        EXPECT_EQ(num("phaseTransition"), 1);
        EXPECT_EQ(num("musiqueDemandee"), 6);
        EXPECT_EQ(num("modeCurseur"), 1);
        EXPECT_EQ(num("interfaceVisible"), 0);
        EXPECT_EQ(sceneNum("FlammeAction"), 0);
        EXPECT_EQ(count("Decor"), 1u);
        RuntimeObject* arrow = one("Direction");
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->GetX(), 350);
        EXPECT_EQ(arrow->GetY(), 550);
        EXPECT_EQ(num(arrow, "Action"), 160);
        EXPECT_EQ(xol::animation(arrow), 1);
        EXPECT_EQ(xol::sprite(arrow)->GetCurrentDirectionOrAngle(), 180);

        if (indice10 == 2) {
            EXPECT_EQ(count("IndiceCouche"), 0u);
            EXPECT_EQ(count("Livre"), 0u);
            EXPECT_EQ(count("Outils"), 0u);
            continue;
        }
        RuntimeObject* cover = one("IndiceCouche");
        RuntimeObject* b = one("Livre");
        ASSERT_TRUE(cover && b);
        EXPECT_EQ(cover->GetX(), 350);
        EXPECT_EQ(cover->GetY(), 350);
        EXPECT_EQ(cover->GetLayer(), "Interaction");
        EXPECT_EQ(num(cover, "Verrouille"), 2);
        EXPECT_EQ(num(cover, "Action"), 0);  // no code of the click handlers
        EXPECT_EQ(b->GetX(), 100);
        EXPECT_EQ(b->GetY(), 275);
        EXPECT_EQ(xol::animation(b), 0);
        EXPECT_EQ(b->GetZOrder(), cover->GetZOrder() + 5);

        struct ToolWant {
            double x, y;
            int number;
        };
        const ToolWant want[] = {{20, 500, 1}, {550, 10, 2}, {10, 300, 3}, {275, 5, 4},
                                 {10, 10, 5},  {900, 700, 6}, {600, 400, 0}};
        auto tools = game->objects("Outils");
        ASSERT_EQ(tools.size(), 7u);
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(tools[k]->GetX(), want[k].x);
            EXPECT_EQ(tools[k]->GetY(), want[k].y);
            EXPECT_EQ(xol::animation(tools[k]), want[k].number);
        }

        // Later frames create nothing more, and the desk is no saved place.
        game->run(kFadeIn);
        EXPECT_EQ(count("Outils"), 7u);
        EXPECT_EQ(count("Livre"), 1u);
        EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));
    }
}

// Every step with the placing sound, tool 6 brought onto the desk at step 1,
// each tool gone at its last use, the fall, the cover and piece 10.
TEST_F(RepairTest, RecipeInOrderFinishesTheBookAndGivesPieceTen) {
    enterReady();
    for (const Move& m : kSequence) {
        SCOPED_TRACE(m.after);
        long f = click(m.tool < 0 ? kBook : kToolAt[m.tool]);
        EXPECT_TRUE(soundIn(f, kPlaced));
        EXPECT_EQ(book(), m.after);
        if (m.after == 1) {
            EXPECT_EQ(tool(6)->GetX(), 200);
            EXPECT_EQ(tool(6)->GetY(), 500);
        }
        if (m.after == 2) { EXPECT_EQ(tool(3), nullptr); }
        if (m.after == 6) { EXPECT_EQ(count("Outils"), 3u); }
        if (m.after == 10) { EXPECT_EQ(count("Outils"), 0u); }
    }
    RuntimeObject* b = one("Livre");
    EXPECT_EQ(b->GetX(), 300);
    EXPECT_GT(b->GetY(), 275 + 100);  // falling
    EXPECT_EQ(num(one("IndiceCouche"), "Verrouille"), 0);

    long f = click(kCover);
    EXPECT_TRUE(soundIn(f, kPlaced));
    EXPECT_EQ(count("IndiceCouche"), 0u);
    RuntimeObject* piece = one("Indice10");
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetX(), 200);
    EXPECT_EQ(piece->GetY(), 50);
    EXPECT_EQ(piece->GetLayer(), "Interaction");
    EXPECT_EQ(num(piece, "Action"), 11619);
    EXPECT_EQ(count("Indice8"), 0u);

    f = press(kPiece);
    EXPECT_TRUE(soundIn(f, kChime));
    EXPECT_EQ(num("indice10"), 2);
    EXPECT_EQ(num("actionDestination"), 160);
    EXPECT_EQ(num("phaseTransition"), 2);
    game->run(2 * kFadeIn + 2);
    EXPECT_EQ(game->sceneName(), "Pieces2");
    EXPECT_EQ(num("piecesAllerA"), 160);
}

// The freed cover answers only the desk's own click: a quick click that only
// the shared click event takes leaves it in place and brings out no piece.
TEST_F(RepairTest, FreedCoverIsLeftAloneByTheSharedClick) {
    enterReady();
    repairTo(11);
    ASSERT_EQ(num(one("IndiceCouche"), "Verrouille"), 0);
    press(kAway);   // the desk takes it: its timer restarts
    press(kCover);  // so only the shared click event takes this one
    game->run(4);
    EXPECT_EQ(count("IndiceCouche"), 1u);
    EXPECT_EQ(count("Indice8"), 0u);
    EXPECT_EQ(count("Indice10"), 0u);
    EXPECT_EQ(xol::animation(one("Curseur")), 2);  // over a free cover
}

struct WrongCase {
    const char* name;
    int stepReached;
    int tool;
};
constexpr WrongCase kWrong[] = {
    {"tool 2 first", 0, 2},
    {"tool 0 before tool 2", 2, 0},
    {"tool 6 at step 4", 4, 6},
    {"any tool while the book waits at 6", 6, 5},
};

TEST_F(RepairTest, ToolThatDoesNotComeNextAnswersWithCancel) {
    for (const WrongCase& c : kWrong) {
        SCOPED_TRACE(c.name);
        enterReady();
        repairTo(c.stepReached);
        std::size_t tools = count("Outils");
        long f = click(kToolAt[c.tool]);
        EXPECT_TRUE(soundIn(f, kCancel));
        EXPECT_EQ(book(), c.stepReached);
        EXPECT_EQ(count("Outils"), tools);
    }
}

TEST_F(RepairTest, BookClickedOutOfTurnDoesNothing) {
    enterReady();
    repairTo(3);
    long f = click(kBook);
    EXPECT_FALSE(soundIn(f, kPlaced));
    EXPECT_FALSE(soundIn(f, kCancel));
    EXPECT_EQ(book(), 3);
    f = click(kCover);  // still inert
    EXPECT_FALSE(soundIn(f, kPlaced));
    EXPECT_EQ(count("IndiceCouche"), 1u);
}

TEST_F(RepairTest, DeskTakesOneClickASecond) {
    enterReady();
    press(kAway);  // restarts the timer though it touches nothing
    game->run(kSecond - 4);
    press(kToolAt[3]);
    EXPECT_EQ(book(), 0);

    // Held over tool 3: step 1 at the first click taken, step 2 a second later.
    game->setButton(true);
    for (int k = 0; k < 4 && book() == 0; ++k) game->step();
    EXPECT_EQ(book(), 1);
    game->run(kSecond - 1);
    EXPECT_EQ(book(), 1);
    game->step();
    EXPECT_EQ(book(), 2);
    EXPECT_EQ(tool(3), nullptr);
    game->run(2 * kSecond);
    game->setButton(false);
    EXPECT_EQ(book(), 2);
}

TEST_F(RepairTest, SeveralThingsUnderTheCursorTakeOneStep) {
    enterReady();
    repairTo(2);
    // Tools 2 and 0 together: step 3 only; both stay.
    tool(0)->SetXY(560, 20);
    long f = click({600, 60});
    EXPECT_TRUE(soundIn(f, kPlaced));
    EXPECT_EQ(book(), 3);
    EXPECT_NE(tool(2), nullptr);
    EXPECT_NE(tool(0), nullptr);

    tool(0)->SetXY(600, 400);
    click(kToolAt[0]);
    click(kToolAt[2]);
    click(kToolAt[6]);
    ASSERT_EQ(book(), 6);
    // A tool over the book at step 6: its cancel gives way to the book's step.
    tool(1)->SetXY(135, 290);
    f = click(kBook);
    EXPECT_TRUE(soundIn(f, kPlaced));
    EXPECT_FALSE(soundIn(f, kCancel));
    EXPECT_EQ(book(), 7);
    EXPECT_NE(tool(1), nullptr);
}

// Once the cover is lifted the desk takes no click: a tool left on the desk
// answers nothing, not even the cancel sound, and presses no longer restart
// the desk's timer. A visit after piece 10 is taken has no desk at all.
TEST_F(RepairTest, TheDeskTakesNoClickOnceItsCoverIsLifted) {
    enterReady();
    repairTo(11);
    click(kCover);
    ASSERT_EQ(count("IndiceCouche"), 0u);
    ASSERT_EQ(count("Indice10"), 1u);
    // A tool that did not come next, put back on the desk.
    game->step([](RuntimeContext& ctx) {
        RuntimeObject* t = xol::Event(ctx).create("Outils", 10, 300, "Interaction");
        xol::setAnimation(*t, 3);
    });
    for (Spot at : {kToolAt[3], kBook, kCover, kAway}) {
        long f = click(at);
        EXPECT_FALSE(soundIn(f, kCancel));
        EXPECT_FALSE(soundIn(f, kPlaced));
    }
    EXPECT_EQ(count("Outils"), 1u);
    EXPECT_EQ(count("Indice10"), 1u);
    // The last click the desk took was the cover's, long ago: its timer ran on.
    press(kAway);
    game->step([](RuntimeContext& ctx) { EXPECT_TRUE(TimerElapsedTime(*ctx.scene, 4, "clicOutils")); });

    game->var("indice10") = 2;
    enter(kScene);
    game->run(kFadeIn);
    for (Spot at : {kToolAt[0], kToolAt[3], kBook, kCover}) {
        long f = click(at);
        EXPECT_FALSE(soundIn(f, kCancel));
        EXPECT_FALSE(soundIn(f, kPlaced));
    }
}

TEST_F(RepairTest, LeavingStartsTheRepairOver) {
    enterReady();
    repairTo(5);
    press({382, 582});  // the arrow back
    EXPECT_EQ(num("actionDestination"), 160);
    enter(kScene);
    EXPECT_EQ(book(), 0);
    EXPECT_EQ(count("Outils"), 7u);
    EXPECT_EQ(count("Livre"), 1u);
    EXPECT_EQ(num(one("IndiceCouche"), "Verrouille"), 2);
}

}  // namespace
}  // namespace xoltest
