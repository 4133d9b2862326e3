// The rooms of Pieces1, driven through the host: what the first frame builds,
// how progress changes it, the ending at the main door and the loan label.
#include <set>
#include <utility>
#include <vector>

#include "tests/rooms_fixture.h"

namespace {

using xoltest::Counts;
using xoltest::ProgressCase;
using xoltest::RoomSceneTest;
using xoltest::Values;
using xoltest::ZoneWant;

// Ties the shared room helpers to the scene Pieces1. A test calls fresh() to start over, build()
// to enter a room with a given progress, then reads objects, variables and the trace. build()
// leaves the game just after frame 1, and the frame sums in the tests below count from there.
class RoomsTest : public RoomSceneTest {
protected:
    RoomsTest() : RoomSceneTest("Pieces1") {}
    // Counts the trace lines of one frame that hold both the file name and the word play, which
    // pins a sound to its exact frame. The match is by substring, so callers add the closing quote
    // to the name, as in XOL-Cancel.wav", to make the match stop at the end of the name.
    int playsInFrame(const std::string& file, long frame) {
        int n = 0;
        for (const auto& l : game->trace())
            if (l.frame == frame && l.text.find(file) != std::string::npos && l.text.find("play") != std::string::npos) ++n;
        return n;
    }
};

// ---------------------------------------------------------------- the cards

using RoomCase = xoltest::RoomCaseOf<ZoneWant>;

// A new game: nothing done yet (the reception clock reads its start value).
const RoomCase kRooms[] = {
    {10, 2, 0, 13, 0, 0, {{80, 450, 210, 1, 0, 20}}, {},
     {{"FantomeMaleEntree", 1}, {"FantomeMaleEntreeVoltues", 1}, {"FantomesFin", 0}},
     {{"nbreNuagesVoulu", 3}, {"teleport/rdc", 1}}},
    {20, 2, 1, 12, 1, 0,
     {{80, 350, -60, 0, 0, 30}, {500, 350, 30, 0, 0, 40}, {200, 450, 180, 1, 0, 10}},
     {{190, 154, 1, 2, 6029, 0}}, {}, {}},
    {30, 2, 2, 14, 0, 1,
     {{500, 400, 70, 1, 0, 20}, {40, 200, -30, 0, 0, 50}, {40, 400, -75, 1, 0, 70}},
     {{575, 270, 1.5, 1.5, 1030, 0}},
     {{"TasPrets", 1}, {"HorlogeFond", 1}, {"ChainesAccueil", 1}}, {{"fantomeFemelle", 0}}},
    {40, 2, 1, 0, 1, 2, {{500, 450, 140, 1, 0, 20}}, {}, {{"TableauxPoses", 1}}, {}},
    {50, 2, 0, 4, 0, 0, {{50, 400, -60, 0, 0, 60}, {550, 400, 110, 1, 0, 30}}, {}, {},
     {{"horlogeEtage", 0}, {"fantomeFemelle", 0}}},
    {60, 3, 2, 3, 0, 3,
     {{500, 450, 160, 1, 0, 50}, {200, 450, 200, 0, 0, 71}, {550, 250, 90, 0, 0, 80}},
     {{210, 270, 0.6, 1.5, 61, 0}, {335, 380, 0.8, 2, 62, 1}, {200, 130, 2, 1, 6021, 0}},
     {{"DecorMultimediaAllume", 1}}, {}},
    {70, 2, 1, 2, 0, 0, {{450, 450, 120, 1, 0, 30}, {550, 400, 30, 0, 0, 71}}, {}, {{"StyloTable", 1}}, {}},
    {71, 2, 1, 2, 1, 0, {{150, 450, 210, 1, 0, 70}, {650, 400, 20, 0, 0, 60}}, {{350, 120, 1, 1, 6071, 0}}, {},
     {}},
    {80, 3, 0, 1, 0, 0,
     {{350, 450, 200, 1, 0, 60}, {50, 350, 350, 0, 0, 81}, {500, 350, 10, 0, 0, 86}}, {}, {}, {}},
    {81, 3, 0, 1, 1, 0, {{550, 400, 90, 0, 0, 82}, {50, 400, 270, 1, 1, 80}}, {}, {}, {}},
    {82, 3, 0, 1, 2, 0, {{550, 400, 120, 0, 0, 83}, {50, 400, 270, 1, 0, 81}}, {}, {}, {}},
    {83, 3, 1, 1, 4, 4, {{550, 400, 60, 1, 0, 84}, {50, 400, 320, 1, 0, 82}}, {{20, 200, 10, 1, 89, 0}}, {}, {}},
    {84, 3, 0, 1, 5, 0, {{550, 400, 60, 0, 0, 85}, {50, 400, 220, 1, 0, 83}}, {}, {}, {}},
    {85, 3, 0, 1, 6, 0, {{550, 400, 90, 0, 0, 86}, {50, 400, 270, 1, 0, 84}}, {}, {}, {}},
    {86, 3, 0, 1, 7, 0, {{550, 400, 120, 0, 0, 80}, {50, 400, 270, 1, 0, 85}}, {}, {}, {}},
    {90, 1, 1, 5, 1, 0, {{550, 400, 90, 0, 0, 100}, {50, 400, 270, 1, 0, 50}}, {{250, 200, 5, 5, 99, 0}}, {}, {}},
    {91, 7, 0, 6, 0, 0, {{550, 100, 60, 0, 0, 92}, {50, 400, 200, 1, 0, 90}}, {}, {},
     {{"nbreNuagesVoulu", 5}, {"fantomeFemelle", 0}}},
    {92, 7, 0, 6, 1, 0, {{350, 350, 0, 0, 0, 93}, {350, 450, 180, 1, 0, 91}}, {}, {}, {{"fantomeFemelle", 0}}},
    {93, 7, 1, 6, 2, 0,
     {{350, 450, 180, 1, 0, 92}, {100, 400, 300, 0, 0, 94}, {500, 400, 60, 0, 0, 95}},
     {{400, 200, 0.1, 0.8, 10931, 0}, {510, 150, 0.15, 0.8, 10933, 0}}, {{"FantomeFemelle93", 1}},
     {{"nbreNuagesVoulu", 7}, {"fantomeFemelle", 3}, {"teleport/SousSol", 1}}},
    {94, 7, 1, 6, 3, 0, {{350, 450, 180, 1, 0, 93}},
     {{620, 350, 0.2, 0.8, 10941, 0}, {230, 250, 0.2, 0.8, 10943, 0}}, {{"FantomeFemelle94", 1}},
     {{"fantomeFemelle", 2}}},
    {100, 1, 0, 7, 0, 0, {{350, 450, 0, 0, 0, 110}, {50, 400, 270, 1, 0, 90}}, {}, {}, {}},
};

// The trace message carries the room number, since a failure inside the loop would otherwise not
// tell which card it came from. Each room starts from fresh(), so nothing left by the row before
// can satisfy a check.
TEST_F(RoomsTest, EveryRoomIsBuiltFromItsCardInTheFirstFrame) {
    for (const RoomCase& c : kRooms) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        fresh();
        // Leftovers of another room, which every card overwrites or leaves.
        build(c.room, {{"fantomeFemelle", 1}, {"horlogeEtage", 2}, {"nbreNuagesVoulu", 1}});

        // The leftovers make a skipped write visible: room 10 must turn nbreNuagesVoulu from 1
        // into 3, and room 50 must bring horlogeEtage from 2 and fantomeFemelle from 1 down to 0.
        // Room 93 raises fantomeFemelle to 3 instead.
        expectCard(c);
    }
}

// ---------------------------------------------------------- furniture details

struct ThingCase {
    int room;
    // Must be an object that a new game puts into the room: each one named in the rows has a count
    // of 1 in the kRooms row of its room, so first() finds exactly that one.
    const char* object;
    double x, y;
    const char* layer;
    int animation, z;
    // One scale serves both axes, so a row can't describe a stretched object. HorlogeFond is the
    // only row that isn't at full size.
    double opacity, scale;
    int blend;
};

const ThingCase kThings[] = {
    {10, "FantomeMaleEntree", 0, 0, "", 4, 0, 255, 1, 0},
    {10, "FantomeMaleEntreeVoltues", 0, 0, "", 4, 0, 255, 1, 1},
    {30, "TasPrets", 280, 375, "Interaction", 0, 100, 200, 1, 0},
    {30, "HorlogeFond", 515, 5, "Interaction", 1, 100, 255, 0.4, 0},
    {30, "ChainesAccueil", 10, 100, "Decor", 0, 5, 255, 1, 0},  // the layout's Decor stands at Z-order 0
    {40, "TableauxPoses", 150, 380, "Interaction", 0, 0, 255, 1, 0},
    {60, "DecorMultimediaAllume", 0, 0, "Decor", 0, 5, 255, 1, 0},
    {70, "StyloTable", 480, 328, "Interaction", 0, 0, 200, 1, 0},
    {93, "FantomeFemelle93", 0, 0, "", 0, 0, 255, 1, 0},
    {94, "FantomeFemelle94", 0, 0, "", 0, 0, 255, 1, 0},
};

// Checks the placing that the cards above leave out, where only the number of each object is
// given. No progress is passed, so a row is only valid if its object is there in a new game.
TEST_F(RoomsTest, FurnitureAndGhostsStandWhereTheCardsPutThem) {
    for (const ThingCase& c : kThings) {
        SCOPED_TRACE(std::string(c.object) + " in room " + std::to_string(c.room));
        fresh();
        build(c.room);
        RuntimeSpriteObject* o = first(c.object);
        // ASSERT rather than EXPECT, because the next lines use the pointer. It leaves the whole
        // test, so after a missing object the remaining rows are not tried.
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetX(), c.x);
        EXPECT_EQ(o->GetY(), c.y);
        EXPECT_EQ(o->GetLayer(), c.layer);
        EXPECT_EQ(o->GetCurrentAnimation(), c.animation);
        EXPECT_EQ(o->GetZOrder(), c.z);
        EXPECT_EQ(o->GetOpacity(), c.opacity);
        // The scale is compared with a small tolerance because 0.4 has no exact binary form; the
        // whole numbers above can be compared exactly.
        EXPECT_DOUBLE_EQ(o->GetScaleX(), c.scale);
        EXPECT_DOUBLE_EQ(o->GetScaleY(), c.scale);
        EXPECT_EQ(o->GetBlendMode(), c.blend);
    }
}

// These objects carry an Action themselves, with no zone laid over them, so a press on one is told
// apart by the code on the object.
TEST_F(RoomsTest, ClickableFurnitureKeepsItsOwnCodes) {
    build(30);
    EXPECT_EQ(num(first("TasPrets"), "Action"), 39);
    EXPECT_EQ(num(first("HorlogeFond"), "Action"), 31);
    // The loan zone is the only zone of room 30. At 120 it lies above TasPrets and HorlogeFond,
    // which stand at 100 on the Interaction layer.
    EXPECT_EQ(first("ZoneAction")->GetZOrder(), 120);
    fresh();
    build(40);
    EXPECT_EQ(num(first("TableauxPoses"), "Action"), 49);
    fresh();
    build(70);
    EXPECT_EQ(num(first("StyloTable"), "Action"), 10701);
    EXPECT_EQ(num(first("StyloTable"), "Verrouille"), 0);
}

// ------------------------------------------------------- conditions on progress

// Each zone as its Action and Verrouille.
const ProgressCase kProgress[] = {
    {"map taken", 20, {{"carteTrouve", 1}}, 0, 0, {30, 40, 10}, {}, {}, {}},
    {"both reception tasks done", 30, {{"indice1", 2}, {"horlogeAccueil", 9999}}, 0, 0, {20, 50, 70}, {{1030, 0}},
     {{"TasPrets", 0}, {"HorlogeFond", 0}, {"ChainesAccueil", 0}}, {}},
    {"piece 1 lying, not taken", 30, {{"indice1", 1}}, 2, 0, {20, 50, 70}, {{1030, 0}},
     {{"TasPrets", 1}, {"HorlogeFond", 1}, {"ChainesAccueil", 1}}, {}},
    {"reception clock solved", 30, {{"horlogeAccueil", 9999}}, 1, 0, {20, 50, 70}, {{1030, 0}},
     {{"TasPrets", 1}, {"HorlogeFond", 0}, {"ChainesAccueil", 0}}, {}},
    {"piece 2 taken", 40, {{"indice2", 2}}, 0, 0, {20}, {}, {{"TableauxPoses", 0}}, {}},
    {"way down open", 50, {{"horlogeAccueil", 9999}}, 0, 1, {60, 30, 90}, {}, {}, {}},
    {"way down and basement open", 50, {{"horlogeAccueil", 9999}, {"porteSousSolOuverte", 1}}, 0, 2, {60, 30, 90},
     {}, {}, {}},
    {"basement open, clock not solved", 50, {{"porteSousSolOuverte", 1}}, 0, 0, {60, 30}, {}, {}, {}},
    {"multimedia all done", 60, {{"porteMultimediaOuverte", 1}, {"indice3", 2}, {"indicesCaches/Wikipedia", 1}}, 0,
     0, {50, 71, 80}, {}, {{"DecorMultimediaAllume", 0}}, {}},
    {"door open, piece 3 lying", 60, {{"porteMultimediaOuverte", 1}, {"indice3", 1}}, 2, 0, {50, 71, 80},
     {{62, 0}, {6021, 0}}, {{"DecorMultimediaAllume", 0}}, {}},
    {"door shut, piece 3 taken", 60, {{"indice3", 2}}, 2, 0, {50, 71, 80}, {{61, 0}, {6021, 0}},
     {{"DecorMultimediaAllume", 1}}, {}},
    {"odd document state", 60, {{"indicesCaches/Wikipedia", 2}}, 2, 0, {50, 71, 80}, {{61, 0}, {62, 1}},
     {{"DecorMultimediaAllume", 1}}, {}},
    {"pen taken", 70, {{"stylo", 1}}, 0, 0, {30, 71}, {}, {{"StyloTable", 0}}, {}},
    {"odd pen state", 70, {{"stylo", 2}}, 1, 0, {30, 71}, {}, {{"StyloTable", 0}}, {}},
    {"document taken", 71, {{"indicesCaches/AmanDeLaPerfidie", 1}}, 0, 1, {70, 60}, {}, {}, {}},
    {"piece 4 lying", 83, {{"indice4", 1}}, 1, 4, {84, 82}, {{89, 0}}, {}, {}},
    {"piece 4 taken", 83, {{"indice4", 2}}, 0, 3, {84, 82}, {}, {}, {}},
    {"basement door open", 90, {{"porteSousSolOuverte", 1}}, 0, 0, {100, 50, 91}, {}, {}, {}},
    {"odd basement door state", 90, {{"porteSousSolOuverte", 2}}, 1, 0, {100, 50}, {}, {}, {}},
    {"name written, near the door", 91, {{"etatNomEcrit", 1}, {"fantomeFemelle", 4}}, 0, 0, {92, 90}, {}, {},
     {{"nbreNuagesVoulu", 0}, {"fantomeFemelle", 4}}},
    {"ending under way, near the door", 91, {{"etatNomEcrit", 3}}, 0, 0, {92, 90}, {}, {},
     {{"nbreNuagesVoulu", 5}}},
    {"name written", 93, {{"etatNomEcrit", 1}}, 0, 2, {92, 94, 95}, {{10931, 0}, {10933, 0}},
     {{"FantomeFemelle93", 0}}, {{"fantomeFemelle", 0}, {"nbreNuagesVoulu", 0}, {"teleport/SousSol", 1}}},
    {"just freed", 93, {{"etatNomEcrit", 1}, {"fantomeFemelle", 4}}, 0, 2, {92, 94, 95}, {{10931, 0}, {10933, 0}},
     {{"FantomeFemelle93", 0}}, {{"fantomeFemelle", 4}}},
    {"ending under way", 93, {{"etatNomEcrit", 2}}, 0, 2, {92, 94, 95}, {{10931, 0}, {10933, 0}},
     {{"FantomeFemelle93", 0}}, {{"fantomeFemelle", 0}, {"nbreNuagesVoulu", 7}}},
    {"ghost freed, name state unset", 94, {{"fantomeFemelle", 4}}, 1, 3, {93}, {{10941, 0}, {10943, 0}},
     {{"FantomeFemelle94", 0}}, {{"fantomeFemelle", 4}}},
    {"exit open", 94, {{"etatNomEcrit", 3}, {"nbreNuagesVoulu", 7}}, 0, 3, {93}, {{10941, 0}, {10943, 0}},
     {{"FantomeFemelle94", 0}}, {{"fantomeFemelle", 0}, {"nbreNuagesVoulu", 7}}},
    {"stairs, basement open", 100, {{"porteSousSolOuverte", 1}}, 0, 1, {110, 90}, {}, {}, {}},
    {"main door after the exit opened", 10, {{"etatNomEcrit", 3}}, 0, 0, {20}, {},
     {{"FantomeMaleEntree", 0}, {"FantomeMaleEntreeVoltues", 0}, {"FantomesFin", 0}},
     {{"lieuActuel", 10}, {"nbreNuagesVoulu", 3}, {"interfaceVisible", 1}}},
};

// Several rows share a room, so the message needs the row's text as well as the number. The second
// argument names the zone variable that the second number of each expected zone is compared with.
TEST_F(RoomsTest, ProgressSwitchesFramesAndObjects) {
    for (const ProgressCase& c : kProgress) {
        SCOPED_TRACE(std::string("room ") + std::to_string(c.room) + ", " + c.what);
        fresh();
        expectProgress(c, "Verrouille");
    }
}

// The three values cover each state a piece can be in: 0 not found, 1 lying in the room, 2 taken.
// At 64 frames a second, 200 frames are a little over three seconds, so a refresh that came back
// later in the room would show up here.
TEST_F(RoomsTest, ThePiecesRefreshIsTriedInTheFirstFrameOnlyAndChangesNoState) {
    build(30, {{"indice1", 0}, {"indice2", 1}, {"indice3", 2}});
    game->run(200);  // three seconds in the reception, whose Decor carries piece 1
    EXPECT_EQ(num("indice1"), 0);
    EXPECT_EQ(num("indice2"), 1);
    EXPECT_EQ(num("indice3"), 2);
}

// 51 has no row in kRooms. The variables get values that a built room would replace, for instance
// 40 in lieuActuel, where a normal card leaves its own number; finding them unchanged proves that
// no card ran.
TEST_F(RoomsTest, ANumberWithoutARoomBuildsNothing) {
    build(51, {{"lieuActuel", 40}, {"musiqueDemandee", 3}, {"phaseTransition", 0}, {"modeCurseur", 0}});
    EXPECT_EQ(num("lieuActuel"), 40);
    EXPECT_EQ(num("musiqueDemandee"), 3);
    EXPECT_EQ(num("phaseTransition"), 0);
    EXPECT_EQ(num("modeCurseur"), 0);
    EXPECT_EQ(count("Direction"), 0u);
    EXPECT_EQ(count("ZoneAction"), 0u);
    // The Decor belongs to the layout, so it exists even when no card ran. It must still show its
    // first picture, standing still.
    RuntimeSpriteObject* decor = first("Decor");
    EXPECT_EQ(decor->GetCurrentAnimation(), 0);
    EXPECT_EQ(decor->GetSprite(), 0);
    EXPECT_TRUE(decor->AnimationStopped());
}

// Undoes one result of the card and changes the progress it depends on. A card acting again would
// put 20 back into lieuActuel or add arrows to the three already there. The zone stays too,
// although a room 20 entered with carteTrouve at 1 is built without it.
TEST_F(RoomsTest, TheCardsActOnlyInTheFirstFrame) {
    build(20);
    game->var("lieuActuel") = 0;
    game->var("carteTrouve") = 1;
    game->run(3);
    EXPECT_EQ(num("lieuActuel"), 0);
    EXPECT_EQ(count("Direction"), 3u);
    EXPECT_EQ(count("ZoneAction"), 1u);
}

// ------------------------------------------------------------- the walk

const std::set<int> kAllRooms = {10, 20, 30, 40, 50, 60, 70, 71, 80, 81, 82,
                                 83, 84, 85, 86, 90, 91, 92, 93, 94, 100};

struct WalkCase {
    const char* what;
    // Set for each room of the walk alike; the walk opens no doors and picks nothing up on its
    // way.
    Values progress;
    // The exact set, compared for equality: a room reached too early fails the test just as a room
    // cut off does.
    std::set<int> reached;
};

// In a new game room 50 has no arrow to 90, which keeps 90 to 94 and 100 out of reach. The solved
// clock adds that arrow and the open basement door adds the one from 90 to 91, so both are needed
// for the full set.
const WalkCase kWalks[] = {
    {"new game", {}, {10, 20, 30, 40, 50, 60, 70, 71, 80, 81, 82, 83, 84, 85, 86}},
    {"clock solved, basement door open", {{"horlogeAccueil", 9999}, {"porteSousSolOuverte", 1}}, kAllRooms},
};

// A depth-first search over the arrows and zones that the game really builds, not over the tables
// above. Each room taken from the list is built afresh and its exits are read from the objects, so
// a card that lost its only way in or out shows up here.
TEST_F(RoomsTest, EveryRoomCanBeReachedFromTheMainDoorAsProgressAllows) {
    for (const WalkCase& w : kWalks) {
        SCOPED_TRACE(w.what);
        std::set<int> seen = {10};
        std::vector<int> todo = {10};
        while (!todo.empty()) {
            int room = todo.back();
            todo.pop_back();
            fresh();
            build(room, w.progress);
            // Arrows count without condition. Zones are added only when their Verrouille is 0,
            // because a locked one refuses the press.
            std::vector<double> ways = codes("Direction", "Action");
            for (const auto& [action, lock] : pairs("ZoneAction", "Action", "Verrouille"))
                if (lock == 0) ways.push_back(action);
            for (double to : ways) {
                int r = static_cast<int>(to);
                // Codes that are no room of this scene are dropped, such as 110 from room 100 or
                // the 6029 of a zone. insert() reports true only for a room not seen before, so
                // each is built once and the loop ends although arrows lead back, as between 10
                // and 20.
                if (kAllRooms.count(r) && seen.insert(r).second) todo.push_back(r);
            }
        }
        EXPECT_EQ(seen, w.reached);
    }
}

// ------------------------------------------------------------- the ending

TEST_F(RoomsTest, TheEndingIsSetUpAtTheMainDoor) {
    // With etatNomEcrit at 1 the main door becomes the ending. With 3 it is an ordinary room
    // again, with its arrow to 20 and lieuActuel at 10, as the last row of kProgress shows.
    build(10, {{"etatNomEcrit", 1}});
    EXPECT_EQ(num("lieuActuel"), 0);
    EXPECT_EQ(num("nbreNuagesVoulu"), 0);
    EXPECT_EQ(num("interfaceVisible"), 0);
    EXPECT_EQ(num("musiqueDemandee"), 8);
    EXPECT_EQ(num("sauvegardeDemandee"), 0);
    EXPECT_EQ(count("Direction"), 0u);
    EXPECT_EQ(count("FantomeMaleEntree"), 0u);
    EXPECT_EQ(count("FantomesFin"), 1u);
    // The wait before the next fading step, in seconds. It starts at 4 and drops to 0.03 with the
    // first step.
    EXPECT_EQ(sceneNum("TimeurFantomes"), 4);
    auto* zone = first("ZoneAction");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(count("ZoneAction"), 1u);
    EXPECT_EQ(zone->GetX(), 50);
    EXPECT_EQ(zone->GetY(), 50);
    EXPECT_EQ(zone->GetScaleX(), 20);
    EXPECT_EQ(zone->GetScaleY(), 9);
    // There are no arrows here, so this large zone is the only way on. It starts locked and is
    // released when the ghosts have gone.
    EXPECT_EQ(num(zone, "Action"), 9999);
    EXPECT_EQ(num(zone, "Verrouille"), 1);
}

struct FadeCase {
    // Put on the ghost after the build. With steps of 3, 255 passes through 3 and lands exactly on
    // 0 at the 85th step, frame 257 + 2 * 84 = 425. 100 stands at 1 after 33 steps and falls below
    // 0 at the 34th, frame 257 + 2 * 33 = 323. The two rows cover both ways of reaching the end.
    double startOpacity;
    long lastFrame;     // the frame of the step that takes the ghosts away
    double beforeLast;  // their opacity just before it
};

// The first step comes once 4 s have run on the timer (frame 257 at 64 frames
// a second), then one every 0.03 s, that is every second frame.
const FadeCase kFades[] = {
    {255, 425, 3},
    {100, 323, 1},
};

TEST_F(RoomsTest, TheLastGhostsFadeThenTheExitOpens) {
    for (const FadeCase& c : kFades) {
        SCOPED_TRACE("opacity " + std::to_string(c.startOpacity));
        fresh();
        build(10, {{"etatNomEcrit", 1}});
        first("FantomesFin")->SetOpacity(c.startOpacity);
        // Starts at 1 because build() has already run the first frame.
        long frame = 1;
        // Runs forward to the given frame and does nothing if it is already reached, so the calls
        // must come in rising order.
        auto runTo = [&](long f) {
            while (frame < f) {
                game->step();
                ++frame;
            }
        };
        // The last frame before the first step: opacity and place must be untouched, which proves
        // that the full 4 s are waited out.
        runTo(256);
        EXPECT_EQ(first("FantomesFin")->GetOpacity(), c.startOpacity);
        EXPECT_EQ(first("FantomesFin")->GetX(), 0);
        runTo(257);
        RuntimeSpriteObject* ghost = first("FantomesFin");
        EXPECT_EQ(ghost->GetOpacity(), c.startOpacity - 3);
        // Each step also moves and shrinks the ghost. The place is compared in float precision,
        // since sums of 0.8 and 1.2 are not exact.
        EXPECT_FLOAT_EQ(static_cast<float>(ghost->GetX()), 0.8f);
        EXPECT_FLOAT_EQ(static_cast<float>(ghost->GetY()), 1.2f);
        EXPECT_DOUBLE_EQ(ghost->GetScaleX(), 0.998);
        EXPECT_EQ(sceneNum("TimeurFantomes"), 0.03);
        // 0.03 s is longer than one frame of 1/64 s, so the frame right after a step must change
        // nothing.
        runTo(258);
        EXPECT_EQ(first("FantomesFin")->GetOpacity(), c.startOpacity - 3);
        runTo(c.lastFrame - 1);
        EXPECT_EQ(first("FantomesFin")->GetOpacity(), c.beforeLast);
        // Up to the last step the ending state, the lock and the camera stay as they were. After
        // it all three change in the same frame in which the ghost disappears, so a player never
        // sees an open exit behind a remaining ghost.
        EXPECT_EQ(num("etatNomEcrit"), 1);
        EXPECT_EQ(num(first("ZoneAction"), "Verrouille"), 1);
        EXPECT_EQ(sceneNum("zoomCamera"), 0);
        runTo(c.lastFrame);
        EXPECT_EQ(count("FantomesFin"), 0u);
        EXPECT_EQ(num("etatNomEcrit"), 3);
        EXPECT_EQ(num(first("ZoneAction"), "Verrouille"), 0);
        EXPECT_EQ(sceneNum("zoomCamera"), 1);
    }
}

TEST_F(RoomsTest, OfSeveralLastGhostsOnlyThoseFadedOutGoAndTheRestStay) {
    build(10, {{"etatNomEcrit", 1}});
    // A second, fainter ghost beside the one the main door made.
    game->step([](RuntimeContext& ctx) {
        RuntimeObjList ghosts;
        // The list passed in the map receives the new object, which is how the next line reaches
        // this ghost and not the first one.
        CreateObjectOnScene(*ctx.scene, ctx.ClearObjectListsMap().AddObjectListToMap("FantomesFin", ghosts).ReturnObjectListsMap(),
                            0, 0, "");
        dynamic_cast<RuntimeSpriteObject*>(ghosts.front())->SetOpacity(100);
    });
    game->run(321);  // frame 323: the 34th step takes the fainter one below 0
    ASSERT_EQ(count("FantomesFin"), 1u);
    // Both ghosts took the same 34 steps: 255 - 102 = 153 is left on this one, while 100 - 102 is
    // below 0. The exit opens as soon as one ghost has gone, not when the last one has.
    EXPECT_EQ(first("FantomesFin")->GetOpacity(), 153);
    EXPECT_EQ(num("etatNomEcrit"), 3);
    EXPECT_EQ(num(first("ZoneAction"), "Verrouille"), 0);
    // Steps going on every second frame would take five more off, down to 138.
    game->run(10);  // no further step once the exit is open
    EXPECT_EQ(first("FantomesFin")->GetOpacity(), 153);
}

TEST_F(RoomsTest, TheExitAnswersOnlyOnceOpen) {
    build(10, {{"etatNomEcrit", 1}});
    game->setMouse(400, 300);
    game->run(299);  // frame 300: the fade-in is long over, the ghosts still there
    // A press on the locked zone, in frame 301. It must only give the refusal sound and start no
    // transition.
    game->setButton(true);
    game->step();
    game->setButton(false);
    EXPECT_EQ(playsInFrame("XOL-Cancel.wav\"", game->frame()), 1);
    EXPECT_EQ(num("phaseTransition"), 0);
    game->run(124);  // frame 425: the exit opens
    ASSERT_EQ(num("etatNomEcrit"), 3);
    game->setButton(true);
    game->step();
    // The button was let go after the first press, so this is a new press on the same spot; only
    // the lock has changed in between. The destination is the zone's own Action.
    game->setButton(false);
    EXPECT_EQ(num("modeCurseur"), 9);
    EXPECT_EQ(num("actionDestination"), 9999);
    EXPECT_EQ(num("phaseTransition"), 8);
}

// ------------------------------------------------------------- the loan label

TEST_F(RoomsTest, TheLoanLabelComesAndGoesWithTheCursorOnTheLoanZone) {
    // Set before the build, so that the cursor isn't on the zone in the first frames and the label
    // can't come early.
    game->setMouse(300, 200);  // off every arrow and zone of the reception
    build(30);
    game->run(3);
    EXPECT_EQ(count("AffichePret"), 0u);

    game->setMouse(610, 300);  // on the loan zone
    game->step();              // the cursor reaches it after the label's events
    // The frame in which the cursor arrives. Label and sound are due one frame later, at on + 1,
    // and the same delay holds for leaving.
    long on = game->frame();
    EXPECT_EQ(count("AffichePret"), 0u);
    game->step();
    ASSERT_EQ(count("AffichePret"), 1u);
    RuntimeObject* label = game->objects("AffichePret").front();
    EXPECT_EQ(label->GetX(), 50);
    EXPECT_EQ(label->GetY(), 40);
    EXPECT_EQ(label->GetLayer(), "Interface");
    game->run(20);
    EXPECT_EQ(count("AffichePret"), 1u);
    int shown = 0;
    // Sums over every frame since the arrival. One sound in total, and that one at on + 1, means
    // that staying on the zone doesn't repeat it.
    for (long f = on; f <= game->frame(); ++f) shown += playsInFrame("LivreTombe.wav\"", f);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(playsInFrame("LivreTombe.wav\"", on + 1), 1);

    game->setMouse(300, 200);
    game->step();
    long off = game->frame();
    // The label outlasts the frame in which the cursor leaves, for the same reason of order as on
    // arrival.
    EXPECT_EQ(count("AffichePret"), 1u);
    game->step();
    EXPECT_EQ(count("AffichePret"), 0u);
    game->run(20);
    int hidden = 0;
    for (long f = off; f <= game->frame(); ++f) hidden += playsInFrame("XOL-Cancel.wav\"", f);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(playsInFrame("XOL-Cancel.wav\"", off + 1), 1);
}

TEST_F(RoomsTest, TheLoanLabelBelongsToTheReceptionOnly) {
    game->setMouse(610, 300);
    build(40);
    // A loan zone where the reception has it, in another room.
    game->step([](RuntimeContext& ctx) {
        RuntimeObjList zones;
        CreateObjectOnScene(*ctx.scene, ctx.ClearObjectListsMap().AddObjectListToMap("ZoneAction", zones).ReturnObjectListsMap(),
                            575, 270, "Interaction");
        // Room 40 has no zone of its own, so this is the only one, with the code and the place of
        // the loan zone. If the label looked at the code alone it would appear.
        var(zones.front(), "Action") = 1030;
    });
    // Five frames are well past the one-frame delay after which the reception shows its label.
    game->run(5);
    EXPECT_EQ(count("AffichePret"), 0u);
}

}  // namespace
