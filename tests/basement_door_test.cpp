// The basement door through the host: the pieces set out from their states,
// the board cleared when one is missing, the lighting with its letter slots,
// forming the name from the lit pieces, erasing and judging it, and the views
// of the found documents.
#include "fixture.h"

#include <string>
#include <vector>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kScene = "S99-SousSol-Porte0MiniJeu";
constexpr const char* kBook = "sonquarry__LivreTombe.wav";
constexpr const char* kCancel = "XOL-Cancel.wav";
constexpr const char* kKeys = "Cles-sonquarry__door-int-op-cl-w-keys.wav";
constexpr const char* kChime = "Indice-sonquarry__ubn-vodederov-2-24-96.wav";
constexpr const char* kPose = "Pose-sonquarry__kwp-antexplode.wav";

constexpr int kSetOutFrame = 65;   // the start period of 1 s at 1/64 s, from the first frame
// At 64 frames a second, 0.7 s is 44.8 frames, so a tick falls on the 45th frame.
constexpr int kLightingStep = 45;  // 0.7 s
constexpr int kMissingWait = 128;  // 2 s
constexpr int kClickWait = 64;     // the board takes a click a second

// Where the set-out lays each piece (its top-left corner), by piece number.
struct Spot {
    double x, y;
};
// Pieces are numbered from 1, so entry 0 is only a filler here and in the two tables by piece
// number below.
constexpr Spot kPieceAt[] = {{0, 0},     {50, 50},   {390, 90},  {75, 280},  {350, 35}, {450, 280},
                             {200, 40},  {390, 200}, {85, 180},  {270, 285}, {200, 140}};
// The pieces light from 10 down to 1; the look every lit flame takes at each step.
constexpr double kFlameAnimation[] = {0, 2, 1, 4, 3, 2, 4, 1, 0, 3};
constexpr double kFlameOpacity[] = {150, 180, 150, 180, 150, 180, 150, 150, 150, 150};
// Letter and slot picture of each piece, by piece number.
constexpr const char* kLetter[] = {"", "t", "s", "r", "i", "l", "o", "e", "f", "e", "n"};
// Each piece has its own picture, even the two e: piece 7 shows 5 and piece 9 shows 10. The
// numbers match the pieces' places in the order 8, 5, 6, 3, 7, 2, 1, 4, 10, 9, which the tests use
// to spell the right name.
constexpr int kSlotPicture[] = {0, 7, 6, 4, 8, 2, 3, 5, 1, 10, 9};

// Slots count from 1 and stand 62 apart: slot 1 is at x = 20, slot 2 at 82 and the erase slot, 11,
// at 640.
double slotX(int k) { return 20 + 62 * (k - 1); }

// Holds the steps that bring the board to a known phase, and the lookups by piece and slot number.
// Tests move time on by whole frames, so the waits in these helpers are part of what the tests
// count.
class DoorTest : public GameTest {
protected:
    // Takes one state per piece, ten in all, with piece k at index k - 1; by default every piece
    // is at 2, which the board accepts as found. The states, the music and the cursor are set
    // before the scene is entered, and the cursor is parked away from the pieces so that nothing
    // is hovered by accident.
    void enterDoor(const std::vector<double>& states = std::vector<double>(10, 2)) {
        for (int k = 1; k <= 10; ++k) game->var("indice" + std::to_string(k)) = states[k - 1];
        game->var("musiqueActuelle") = 1;
        game->setMouse(790, 590);
        enter(kScene);
    }
    // Runs a complete board up to the phase where letters can be picked: 64 frames to the set-out,
    // then eleven lighting ticks, ten for the pieces and one for the erase slot. The extra second
    // at the end keeps the caller's first click clear of the click wait.
    void toNaming() {
        enterDoor();
        game->run(kSetOutFrame - 1 + 11 * kLightingStep);
        ASSERT_EQ(phase(), 4);
        game->run(kClickWait);
    }
    double phase() { return sceneNum("phasePorte"); }
    // Besides the number of letters placed, this takes the value 11 after a wrong tenth letter,
    // and stays there until the name is erased.
    double letters() { return sceneNum("nbreLettres"); }
    double right() { return sceneNum("nbreLettresJustes"); }
    // Expects the piece to be on the board, one object per name; tests that look for a cleared
    // board use count instead.
    RuntimeObject* piece(int k) { return game->objects("Indice" + std::to_string(k)).at(0); }
    double scale(RuntimeObject* o) { return xol::sprite(o)->GetScaleX(); }
    std::string name() { return xol::text(game->objects("Prenom").at(0))->GetString(); }
    // Finds a slot by its x alone. The exact comparison of doubles holds because slot positions
    // are whole numbers. The result is null when no slot has been made there yet.
    RuntimeObject* letterAt(int slot) {
        for (RuntimeObject* l : game->objects("LettreFlamme"))
            if (l->GetX() == slotX(slot)) return l;
        return nullptr;
    }
    // Only moves the cursor, to a point 27 inside the piece's corner. At least one frame must run
    // before the board reacts to the new position.
    void pointAtPiece(int k) {
        game->setMouse(kPieceAt[k].x + 27, kPieceAt[k].y + 27);
    }
    // The board sees the cursor where the previous frame put it.
    void clickPiece(int k) {
        click(kPieceAt[k].x + 27, kPieceAt[k].y + 27);
    }
    // Aims 25 right of and 30 below the slot's corner, which stays short of the next slot, 62
    // further on.
    void clickSlot(int slot) { click(slotX(slot) + 25, 530); }
};

TEST_F(DoorTest, StartThenSetOutOfTheTenPieces) {
    enterDoor();
    EXPECT_EQ(num("phaseTransition"), 1);
    EXPECT_EQ(num("musiqueDemandee"), 1);
    EXPECT_EQ(num("lieuActuel"), 0);
    EXPECT_EQ(num("modeCurseur"), 1);
    EXPECT_EQ(num("interfaceVisible"), 0);
    EXPECT_EQ(count("Interface"), 0u);
    ASSERT_EQ(count("Decor"), 1u);
    EXPECT_EQ(xol::animation(game->objects("Decor")[0]), 1);
    ASSERT_EQ(count("Direction"), 1u);
    RuntimeObject* arrow = game->objects("Direction")[0];
    EXPECT_EQ(arrow->GetX(), 700);
    EXPECT_EQ(arrow->GetY(), 350);
    EXPECT_EQ(num(arrow, "Action"), 90);
    EXPECT_EQ(xol::animation(arrow), 1);
    EXPECT_EQ(xol::sprite(arrow)->GetCurrentDirectionOrAngle(), 90);

    // Entering accounts for the first frame, so 63 more stop just before the set-out and the
    // single step after them is frame 65.
    game->run(kSetOutFrame - 2);
    EXPECT_EQ(count("Indice1"), 0u);
    game->step();
    EXPECT_TRUE(playedNow(kChime));
    EXPECT_EQ(phase(), 3);
    // The period changes from the start delay to the lighting tick as soon as the pieces are out.
    EXPECT_DOUBLE_EQ(sceneNum("periodePoeme"), 0.7);
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(count("Indice" + std::to_string(k)), 1u);
        RuntimeObject* o = piece(k);
        EXPECT_EQ(o->GetX(), kPieceAt[k].x);
        EXPECT_EQ(o->GetY(), kPieceAt[k].y);
        EXPECT_EQ(o->GetLayer(), "Interaction");
        EXPECT_EQ(num(o, "Verrouille"), 2);
        EXPECT_DOUBLE_EQ(scale(o), 0.9);
        EXPECT_EQ(xol::animation(o), 0);
    }
}

TEST_F(DoorTest, WithTheDoorOpenTheDoorKeepsItsCreatedPictureAndTheBoardRunsAlike) {
    game->var("porteSousSolOuverte") = 1;
    enterDoor();
    EXPECT_EQ(xol::animation(game->objects("Decor").at(0)), 0);
    game->run(kSetOutFrame - 1);
    EXPECT_EQ(phase(), 3);
}

TEST_F(DoorTest, AMissingPieceShowsAndTheBoardIsCleared) {
    // The states tried put the limit at 2: -1, 0 and 1 count as missing, while 3 passes like the
    // default 2. The case with pieces 1 and 9 checks that several missing pieces are all shown.
    struct Case {
        std::vector<int> pieces;
        double state;
        bool missing;
    };
    const Case cases[] = {
        {{3}, 0, true}, {{7}, 1, true}, {{10}, -1, true}, {{1, 9}, 0, true}, {{5}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "piece " << c.pieces[0] << " state " << c.state);
        // A new game for each case, so that no piece state or phase carries over from the one
        // before.
        game = std::make_unique<host::Game>(settings);
        std::vector<double> states(10, 2);
        for (int k : c.pieces) states[k - 1] = c.state;
        enterDoor(states);
        game->run(kSetOutFrame - 1);
        for (int k = 1; k <= 10; ++k) {
            bool isCase = false;
            for (int m : c.pieces) isCase = isCase || m == k;
            // The conditional covers the whole "and": picture 2 is expected only for a piece of
            // the case whose state counts as missing, and picture 0 for every other piece, even on
            // a board that fails.
            EXPECT_EQ(xol::animation(piece(k)), isCase && c.missing ? 2 : 0) << "piece " << k;
        }
        EXPECT_EQ(playedNow(kKeys), c.missing);
        EXPECT_EQ(playedNow(kChime), !c.missing);
        EXPECT_EQ(phase(), c.missing ? 2 : 3);
        if (!c.missing) continue;
        EXPECT_EQ(sceneNum("periodePoeme"), 2);
        // The pieces must last through frame 127 of the wait and be gone on frame 128, which pins
        // the 2 s from both sides.
        game->run(kMissingWait - 1);
        EXPECT_EQ(count("Indice1"), 1u);
        game->step();
        EXPECT_EQ(phase(), 5);
        for (int k = 1; k <= 10; ++k) EXPECT_EQ(count("Indice" + std::to_string(k)), 0u);
        // Six more seconds are far longer than a lighting tick, so this shows that phase 5 is an
        // end: no piece returns and no flame is lit.
        game->run(3 * kMissingWait);
        EXPECT_EQ(count("Indice1"), 0u);
        EXPECT_EQ(phase(), 5);
        EXPECT_EQ(count("FlammeLettre"), 0u);
    }
}

TEST_F(DoorTest, PiecesLightOneATickEachWithItsSlot) {
    enterDoor();
    game->run(kSetOutFrame - 1);
    int lit = 0;
    for (int step = 0; step < 10; ++step) {
        // Pieces light in falling order while slots fill from the left: piece 10 comes with slot
        // 1, piece 9 with slot 2, and piece 1 with slot 10.
        const int k = 10 - step;
        SCOPED_TRACE(testing::Message() << "piece " << k);
        // Stops one frame short of the tick to show the piece still unlit, so the next step must
        // be the frame that lights it.
        game->run(kLightingStep - 1);
        EXPECT_EQ(xol::animation(piece(k)), 0);
        game->step();
        ++lit;
        RuntimeObject* o = piece(k);
        EXPECT_EQ(xol::animation(o), 1);
        EXPECT_EQ(num(o, "Verrouille"), 0);
        EXPECT_EQ(num(o, "Action"), 0);
        EXPECT_TRUE(playedNow(kPose));
        ASSERT_EQ(count("FlammeLettre"), static_cast<std::size_t>(lit));
        ASSERT_EQ(count("LettreFlamme"), static_cast<std::size_t>(lit));
        // All the flames made so far change together at each tick, not just the new one: at the
        // second tick both show picture 2 at opacity 180.
        for (RuntimeObject* f : game->objects("FlammeLettre")) {
            EXPECT_EQ(xol::animation(f), kFlameAnimation[step]);
            EXPECT_EQ(xol::opacity(f), kFlameOpacity[step]);
        }
        RuntimeObject* letter = letterAt(lit);
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->GetY(), 500);
        EXPECT_EQ(letter->GetLayer(), "");
        EXPECT_EQ(xol::animation(letter), 0);
        int unlit = 0;
        // Each comparison adds 0 or 1, giving the number of pieces still unlit; it shows that a
        // tick lights one piece and no other.
        for (int m = 1; m <= 10; ++m) unlit += xol::animation(piece(m)) == 0;
        EXPECT_EQ(unlit, 10 - lit);
        EXPECT_EQ(phase(), 3);
    }
    // The eleventh tick has no piece left to light. It makes the last flame, the erase slot and
    // the empty name, moves to phase 4, and does so without a sound.
    game->run(kLightingStep);
    EXPECT_EQ(phase(), 4);
    EXPECT_FALSE(anySoundNow());
    ASSERT_EQ(count("FlammeLettre"), 11u);
    for (RuntimeObject* f : game->objects("FlammeLettre")) {
        EXPECT_EQ(xol::animation(f), 2);
        EXPECT_EQ(xol::opacity(f), 150);
    }
    RuntimeObject* erase = letterAt(11);
    ASSERT_NE(erase, nullptr);
    EXPECT_EQ(xol::animation(erase), 11);
    EXPECT_EQ(erase->GetZOrder(), 10);
    ASSERT_EQ(count("Prenom"), 1u);
    RuntimeObject* prenom = game->objects("Prenom")[0];
    EXPECT_EQ(prenom->GetX(), 850);
    EXPECT_EQ(prenom->GetY(), 700);
    EXPECT_EQ(prenom->GetZOrder(), 50);
    EXPECT_EQ(name(), "");
    game->run(3 * kLightingStep);  // phase 4 makes nothing more
    EXPECT_EQ(count("FlammeLettre"), 11u);
    EXPECT_EQ(count("Prenom"), 1u);
}

// Clicks whole names piece by piece, checking the text, the used piece and the filled slot after
// each click, then what the tenth letter decides. Swapping pieces 7 and 9 must still open the
// door, since both are an e.
TEST_F(DoorTest, TheNameIsJudgedOnItsLettersPlaces) {
    struct Case {
        const char* label;
        std::vector<int> order;
        bool opens;
    };
    const Case cases[] = {
        {"the name's order", {8, 5, 6, 3, 7, 2, 1, 4, 10, 9}, true},
        {"the two e swapped", {8, 5, 6, 3, 9, 2, 1, 4, 10, 7}, true},
        {"t first", {1, 8, 5, 6, 3, 7, 2, 4, 10, 9}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        game = std::make_unique<host::Game>(settings);
        toNaming();
        std::string formed;
        int n = 0;
        for (int k : c.order) {
            SCOPED_TRACE(testing::Message() << "piece " << k);
            clickPiece(k);
            ++n;
            formed += kLetter[k];
            EXPECT_EQ(name(), formed);
            EXPECT_EQ(xol::animation(piece(k)), 0);
            EXPECT_EQ(xol::animation(letterAt(n)), kSlotPicture[k]);
            // The tenth letter is left out because the verdict comes in the same click: the sound
            // is another one, and the count reads 11 instead of 10 when the name is wrong.
            if (n < 10) {
                EXPECT_TRUE(playedNow(kBook));
                EXPECT_EQ(letters(), n);
            }
            if (n < 10) game->run(kClickWait);
        }
        if (c.opens) {
            EXPECT_EQ(right(), 10);
            EXPECT_EQ(num("porteSousSolOuverte"), 1);
            EXPECT_EQ(str("prenomTrouve"), "florestine");
            EXPECT_EQ(num("actionDestination"), 90);
            EXPECT_EQ(phase(), 0);
        } else {
            EXPECT_EQ(letters(), 11);
            // The count is put back to 0 by the verdict. In this order i, n and the last e do
            // stand at their right places, 8, 9 and 10, so it would otherwise be 3.
            EXPECT_EQ(right(), 0);
            EXPECT_EQ(num("porteSousSolOuverte"), 0);
            EXPECT_EQ(phase(), 4);
        }
    }
}

// The count of letters starts where the scene's data start it: from -1, the
// first letter stands at place 0, which is no letter's right place.
TEST_F(DoorTest, ALetterCountedAtPlaceZeroIsNeverRight) {
    // Works on a copy of the data, so the changed start value reaches this test alone. The data
    // folder must be set before the new game is made from the settings.
    const fs::path data = work / "data";
    fs::copy(XOL_DATA_DIR, data, fs::copy_options::recursive);
    // The text must match the scene file character for character, spacing included. The macro ends
    // the test here if the replacement reports a fatal failure, before a game runs on unchanged
    // data.
    ASSERT_NO_FATAL_FAILURE(replaceIn(data / "scenes" / (std::string(kScene) + ".json"),
                                      R"({"name": "nbreLettres", "value": 0})",
                                      R"({"name": "nbreLettres", "value": -1})"));
    settings.dataDir = data.string();
    game = std::make_unique<host::Game>(settings);
    toNaming();
    clickPiece(8);  // "f", right at place 1
    EXPECT_EQ(name(), "f");
    // The click takes the count from -1 to 0. The f is written into the name all the same, but it
    // was judged at place 0, so it adds nothing to the right letters.
    EXPECT_EQ(letters(), 0);
    EXPECT_EQ(right(), 0);
}

TEST_F(DoorTest, TheTenthLetterPlaysTheVerdict) {
    struct Case {
        std::vector<int> order;
        const char* sound;
    };
    const Case cases[] = {
        {{8, 5, 6, 3, 7, 2, 1, 4, 10, 9}, kChime},
        {{8, 5, 6, 3, 7, 2, 1, 4, 9, 10}, kKeys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        game = std::make_unique<host::Game>(settings);
        toNaming();
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            clickPiece(c.order[i]);
            // No wait after the last click, so the sounds checked below are still those of the
            // verdict's own frame.
            if (i + 1 < c.order.size()) game->run(kClickWait);
        }
        EXPECT_TRUE(playedNow(c.sound));
        EXPECT_FALSE(playedNow(kBook));
        // Comparing the pointers is enough here, as the case was filled from kChime itself.
        EXPECT_EQ(num("phaseTransition"), c.sound == kChime ? 2 : 0);
    }
}

TEST_F(DoorTest, AfterAWrongNameOnlyTheEraseLeadsOn) {
    toNaming();
    for (int k : {1, 8, 5, 6, 3, 7, 2, 4, 10, 9}) {
        clickPiece(k);
        game->run(kClickWait);
    }
    ASSERT_EQ(letters(), 11);
    const std::string wrong = name();

    clickPiece(5);  // a used piece
    EXPECT_TRUE(playedNow(kCancel));
    EXPECT_EQ(letters(), 11);
    EXPECT_EQ(name(), wrong);
    game->run(kClickWait);

    clickSlot(3);  // a letter slot, not the erase slot
    EXPECT_TRUE(playedNow(kCancel));
    // Piece 5 was the third one clicked, so slot 3 must still show its l after the refused click.
    EXPECT_EQ(xol::animation(letterAt(3)), kSlotPicture[5]);
    game->run(kClickWait);

    click(600, 20);  // nothing there
    EXPECT_FALSE(anySoundNow());
    game->run(kClickWait);

    clickSlot(11);
    EXPECT_TRUE(playedNow(kCancel));
    EXPECT_EQ(name(), "");
    EXPECT_EQ(letters(), 0);
    EXPECT_EQ(right(), 0);
    // Erasing empties the ten letter slots, keeps the erase slot's own picture and lights every
    // piece again, so a full name can be formed from the start.
    for (int slot = 1; slot <= 10; ++slot) EXPECT_EQ(xol::animation(letterAt(slot)), 0);
    EXPECT_EQ(xol::animation(letterAt(11)), 11);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(xol::animation(piece(k)), 1);
    game->run(kClickWait);

    // The right name after a wrong one shows that nothing of the first try is left in the counts.
    for (int k : {8, 5, 6, 3, 7, 2, 1, 4, 10, 9}) {
        clickPiece(k);
        game->run(kClickWait);
    }
    EXPECT_EQ(num("porteSousSolOuverte"), 1);
}

TEST_F(DoorTest, AClickTakesOneLetterASecond) {
    toNaming();
    clickPiece(8);
    EXPECT_EQ(name(), "f");
    clickPiece(5);  // within the second: not taken
    EXPECT_EQ(name(), "f");
    EXPECT_EQ(xol::animation(piece(5)), 1);
    game->run(kClickWait);
    pointAtPiece(8);  // a used piece, held
    // One frame with the button up lets the board see the cursor on piece 8 before the press.
    game->step();
    game->setButton(true);
    game->step();
    EXPECT_TRUE(playedNow(kCancel));
    EXPECT_FALSE(playedNow(kBook));
    EXPECT_EQ(letters(), 1);
    pointAtPiece(5);  // dragged onto a free one: taken a second after
    // The button stays down throughout. The refused click on piece 8 used up its second like a
    // taken one, so nothing happens for 63 frames and piece 5 is taken on the 64th.
    game->run(kClickWait - 1);
    EXPECT_EQ(name(), "f");
    game->step();
    EXPECT_EQ(name(), "fl");
    game->setButton(false);
}

TEST_F(DoorTest, AFreePieceGrowsUnderTheCursorOnlyWhileTheNameIsFormed) {
    enterDoor();
    // This is frame 155 after entering; piece 10 lit at 109 and piece 9 at 154, so the piece
    // pointed at is lit but the name cannot be formed yet.
    game->run(kSetOutFrame + 2 * kLightingStep);  // lighting: Indice10 and Indice9 lit
    pointAtPiece(10);
    game->run(3);
    EXPECT_DOUBLE_EQ(scale(piece(10)), 0.9);
    // Brings the total to 608 frames, past the 559 at which phase 4 begins.
    game->run(10 * kLightingStep);
    ASSERT_EQ(phase(), 4);
    for (int k : {10, 3}) {
        SCOPED_TRACE(k);
        pointAtPiece(k);
        game->run(2);
        // Checking all ten pieces shows that the one left by the cursor shrinks back when the next
        // one grows.
        for (int m = 1; m <= 10; ++m) EXPECT_DOUBLE_EQ(scale(piece(m)), m == k ? 1.0 : 0.9) << "piece " << m;
    }
    game->run(kClickWait);
    clickPiece(3);
    EXPECT_EQ(xol::animation(piece(3)), 0);
    game->run(2);
    EXPECT_DOUBLE_EQ(scale(piece(3)), 1.0);  // used, but still under the cursor
    game->setMouse(790, 590);
    game->run(2);
    EXPECT_DOUBLE_EQ(scale(piece(3)), 0.9);
    pointAtPiece(3);
    game->run(2);
    EXPECT_DOUBLE_EQ(scale(piece(3)), 0.9);  // used pieces no longer grow
}

TEST_F(DoorTest, HoveringTheIconsSpreadsTheFoundDocuments) {
    game->var("langue") = 1;
    // The documents are set before entering, since the icons are expected as soon as the scene
    // starts. Kamishibai, at 2, gets no icon: only the three at 1 do.
    gd::Variable& docs = game->var("indicesCaches");
    docs.GetChild("Deborah") = 1;
    docs.GetChild("Etymologie") = 1;
    docs.GetChild("Wikipedia") = 1;
    docs.GetChild("Kamishibai") = 2;
    enterDoor();
    struct Icon {
        double x, y;
        int z, animation;
    };
    const Icon icons[] = {{675, 70, 2, 2}, {685, 55, 7, 3}, {715, 45, 3, 6}};
    auto made = game->objects("InventaireIndice");
    ASSERT_EQ(made.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[i]->GetX(), icons[i].x);
        EXPECT_EQ(made[i]->GetY(), icons[i].y);
        EXPECT_EQ(made[i]->GetLayer(), "Interface");
        EXPECT_EQ(made[i]->GetZOrder(), icons[i].z);
        EXPECT_EQ(xol::animation(made[i]), icons[i].animation);
    }

    game->setMouse(700, 100);  // on Deborah's and Etymologie's icons
    game->run(2);
    EXPECT_TRUE(playedNow(kBook));
    struct View {
        double x, y;
        int z, animation;
    };
    // The animation number ties a view to its icon: the icons were made in the order 2, 3, 6 and
    // the views in the order 3, 2, 6. Hovering two icons opens the views of all three documents.
    const View views[] = {{280, 105, 32, 3}, {25, 280, 35, 2}, {310, 300, 30, 6}};  // in creation order
    auto open = game->objects("IndiceCache");
    ASSERT_EQ(open.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(open[i]->GetX(), views[i].x);
        EXPECT_EQ(open[i]->GetY(), views[i].y);
        EXPECT_EQ(open[i]->GetLayer(), "Interface");
        EXPECT_EQ(open[i]->GetZOrder(), views[i].z);
        EXPECT_EQ(xol::animation(open[i]), views[i].animation);
        EXPECT_EQ(xol::frameOf(open[i]), 1);
    }

    game->setMouse(745, 60);  // Wikipedia's icon alone: the views stay, silently
    game->run(2);
    EXPECT_FALSE(anySoundNow());
    EXPECT_EQ(count("IndiceCache"), 3u);
    // The same object as before means that the views were kept, not deleted and made again.
    EXPECT_EQ(game->objects("IndiceCache")[0], open[0]);

    game->setMouse(600, 560);
    game->run(2);
    EXPECT_EQ(count("IndiceCache"), 0u);
    game->setMouse(700, 100);
    game->run(2);
    EXPECT_TRUE(playedNow(kBook));
    EXPECT_EQ(count("IndiceCache"), 3u);
}

// Each letter counts as right at its own places in "florestine" alone: f
// (piece 8) at 1, l (5) at 2, o (6) at 3, r (3) at 4, s (2) at 6, t (1) at
// 7, i (4) at 8, n (10) at 9, and either e (7 and 9) at 5 or 10. Ten orders
// put every piece at every place once; the count of right letters after
// each of the first nine, then the verdict, then the erase for the next.
TEST_F(DoorTest, EveryLetterIsRightAtItsOwnPlacesOnly) {
    auto rightAt = [](int piece, int place) {
        switch (piece) {
            case 8: return place == 1;
            case 5: return place == 2;
            case 6: return place == 3;
            case 3: return place == 4;
            case 2: return place == 6;
            case 1: return place == 7;
            case 4: return place == 8;
            case 10: return place == 9;
            case 7:
            case 9: return place == 5 || place == 10;
        }
        return false;
    };
    const int base[] = {8, 5, 6, 3, 7, 2, 1, 4, 10, 9};
    toNaming();
    for (int shift = 1; shift <= 10; ++shift) {
        SCOPED_TRACE(testing::Message() << "shift " << shift);
        int expected = 0;
        for (int place = 1; place <= 10; ++place) {
            // Each shift turns the right order round by that many places: at shift 1, place 1 gets
            // piece 5 and place 10 gets piece 8. Shift 10 comes back to the right order, so the
            // door opens last.
            const int k = base[(place - 1 + shift) % 10];
            SCOPED_TRACE(testing::Message() << "piece " << k << " at " << place);
            clickPiece(k);
            ASSERT_EQ(letters(), place == 10 && shift < 10 ? 11 : place);
            // Among the wrong orders only shift 5 scores: it puts piece 9 at place 5 and piece 7
            // at place 10, both an e where an e belongs.
            expected += rightAt(k, place);
            // The count is compared for nine letters only, because a wrong verdict on the tenth
            // sets it back to 0.
            if (place < 10) {
                EXPECT_EQ(right(), expected);
            }
            game->run(kClickWait);
        }
        // The last order has opened the door, so there is no wrong name left to erase.
        if (shift == 10) break;
        EXPECT_EQ(right(), 0);
        EXPECT_EQ(num("porteSousSolOuverte"), 0);
        clickSlot(11);
        ASSERT_EQ(letters(), 0);
        game->run(kClickWait);
    }
    EXPECT_EQ(num("porteSousSolOuverte"), 1);
    EXPECT_EQ(str("prenomTrouve"), "florestine");
}

}  // namespace
}  // namespace xoltest
