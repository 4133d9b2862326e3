// The rooms of Pieces2, driven through the host: what the first frame builds,
// how progress changes it, and the youth-book, adult-book and sleeve puzzles.
#include <utility>
#include <vector>

#include "tests/rooms_fixture.h"

namespace {

using xoltest::Counts;
using xoltest::ProgressCase;
using xoltest::RoomSceneTest;
using xoltest::Values;

// A zone of these rooms also marks the shelf it stands for.
struct ZoneWant : xoltest::ZoneWant {
    // The value expected in the zone's rayonLivre, the seventh number of a zone in kRooms. It is 0
    // on all the cards of a new game; the two shelves of room 115 carry 1 and 2.
    double mark;
};

// The same helpers as for the lower rooms, tied to the scene Pieces2. The puzzle tests add
// presses: press() puts the cursor on a spot with the button down, and the button stays down until
// release(), which several tests use to hold it.
class UpperRoomsTest : public RoomSceneTest {
protected:
    UpperRoomsTest() : RoomSceneTest("Pieces2") {}
    // Counts the play lines for a file over the whole trace, not for one frame. An expected 1
    // therefore also proves that the sound wasn't repeated while the button was held or the frames
    // ran on.
    int played(const std::string& file) {
        int n = 0;
        for (const auto& l : game->trace())
            if (l.text.find(file) != std::string::npos && l.text.find("play") != std::string::npos) ++n;
        return n;
    }
};

// ---------------------------------------------------------------- the cards

using RoomCase = xoltest::RoomCaseOf<ZoneWant>;

// A new game: no book, sleeve or piece found, every section clock unset.
const RoomCase kRooms[] = {
    {110, 1, 1, 8, 1, 0, {{50, 400, -60, 1, 0, 130}, {550, 400, 140, 1, 0, 100}},
     {{250, 250, 4, 4, 151, 1, 0}, {10, 20, 4, 1, 31, 0, 0}}, {}, {{"horlogeEtage", 1}}},
    {111, 4, 0, 8, 2, 0, {{350, 400, 0, 0, 0, 112}, {50, 400, -90, 1, 0, 110}, {550, 400, 140, 1, 0, 115}}, {}, {},
     {{"teleport/jeunesse", 1}}},
    {112, 4, 1, 8, 4, 6, {{50, 400, 240, 1, 0, 111}, {550, 400, 120, 0, 0, 113}},
     {{300, 200, 3, 3, 122, 0, 0}}, {}, {}},
    {113, 4, 1, 8, 5, 0, {{50, 400, 200, 1, 0, 112}}, {}, {{"RomanCouche", 1}}, {}},
    {115, 4, 0, 8, 6, 0, {{50, 400, 200, 1, 0, 111}, {550, 400, 110, 1, 0, 116}}, {}, {}, {}},
    {116, 4, 1, 8, 7, 5, {{50, 400, -110, 1, 0, 115}, {550, 400, 110, 1, 0, 117}}, {},
     {{"Feuille", 1}, {"LivresAtrouver", 1}, {"Indice5Bureau", 0}}, {}},
    {117, 4, 1, 8, 8, 0, {{350, 450, 180, 1, 0, 116}, {50, 400, -20, 0, 0, 118}, {550, 400, 90, 0, 0, 119}}, {},
     {{"BDcouche", 1}}, {}},
    {118, 4, 1, 8, 9, 0, {{350, 450, 180, 1, 0, 117}}, {}, {{"TheatreCouche", 1}}, {}},
    {119, 4, 1, 8, 10, 0, {{20, 150, -90, 0, 0, 120}, {350, 450, 180, 1, 0, 117}}, {}, {{"EncycloCouche", 1}}, {}},
    {120, 4, 2, 8, 11, 7, {{500, 450, 150, 1, 0, 119}}, {{300, 250, 1, 1, 121, 0, 0}}, {{"MorceauKami", 0}},
     {{"indice7", 1}}},
    {130, 1, 0, 7, 2, 0, {{350, 300, 0, 0, 0, 131}, {350, 450, 180, 1, 0, 110}}, {}, {}, {}},
    {131, 1, 1, 9, 1, 0, {{50, 400, -60, 0, 0, 150}, {550, 400, 120, 1, 0, 130}},
     {{250, 250, 4, 4, 151, 1, 0}, {10, 20, 4, 1, 31, 0, 0}}, {}, {{"horlogeEtage", 2}, {"teleport/adulte", 0}}},
    {132, 5, 1, 9, 2, 8, {{350, 450, 180, 1, 0, 131}, {50, 400, -90, 0, 0, 134}, {550, 400, 90, 1, 0, 136}},
     {{210, 340, 1, 1, 133, 0, 0}}, {}, {{"teleport/adulte", 1}}},
    {134, 5, 2, 9, 3, 0, {{50, 400, -90, 0, 0, 135}, {550, 400, 90, 1, 0, 132}},
     {{550, 250, 1, 1, 6234, 0, 0}, {150, 275, 1, 1, 13404, 0, 0}}, {}, {}},
    {135, 5, 1, 9, 4, 0, {{550, 400, 90, 1, 0, 134}}, {{50, 330, 1, 1, 13403, 0, 0}}, {}, {}},
    {136, 5, 1, 9, 5, 0, {{50, 400, 220, 1, 0, 132}, {550, 400, 120, 1, 0, 137}},
     {{420, 50, 1, 1, 13402, 0, 0}}, {}, {}},
    {137, 5, 1, 9, 6, 0, {{50, 400, 220, 1, 0, 136}, {550, 400, 120, 1, 0, 138}},
     {{95, 170, 1, 1, 6137, 0, 0}}, {}, {}},
    {138, 5, 1, 9, 7, 0, {{50, 400, 240, 0, 0, 137}, {550, 400, 110, 0, 0, 139}, {550, 200, 40, 1, 0, 142}},
     {{750, 340, 1, 1, 13401, 0, 0}}, {}, {}},
    {139, 5, 1, 9, 8, 0, {{250, 400, 180, 1, 0, 138}, {50, 350, 0, 0, 0, 140}, {550, 400, 90, 0, 0, 141}},
     {{720, 200, 1, 1, 13400, 0, 0}}, {}, {}},
    {140, 5, 1, 9, 9, 0, {{350, 400, 180, 1, 0, 139}}, {{320, 110, 1, 1, 6140, 0, 0}}, {}, {}},
    {141, 5, 0, 9, 10, 0, {{50, 400, 220, 1, 0, 139}}, {}, {}, {}},
    {142, 5, 0, 9, 11, 0, {{50, 400, -110, 1, 0, 138}}, {}, {}, {}},
    {150, 1, 0, 7, 3, 0, {{350, 300, 0, 0, 0, 151}, {350, 450, 180, 1, 0, 131}}, {}, {}, {}},
    {151, 1, 1, 10, 1, 0, {{500, 450, 180, 1, 0, 150}}, {{250, 250, 4, 4, 151, 1, 0}, {10, 20, 4, 1, 31, 0, 0}}, {},
     {{"horlogeEtage", 3}}},
    {152, 6, 0, 10, 2, 0, {{100, 400, -30, 0, 0, 153}, {500, 400, 120, 1, 0, 160}, {300, 450, 180, 1, 0, 151}}, {}, {},
     {{"teleport/phono", 1}}},
    {154, 6, 1, 10, 9, 0, {{50, 400, -60, 1, 0, 158}, {550, 400, 120, 1, 0, 159}},
     {{550, 250, 1, 1, 6154, 0, 0}}, {}, {}},
    {155, 6, 1, 10, 5, 0, {{350, 400, 0, 1, 0, 156}, {150, 450, 200, 0, 0, 153}}, {{470, 400, 1, 3, -1, 0, 0}}, {}, {}},
    {156, 6, 1, 10, 6, 0, {{550, 400, 160, 1, 0, 157}, {150, 400, 210, 0, 0, 155}}, {{350, 450, 2, 0.7, -1, 0, 0}}, {},
     {}},
    {157, 6, 1, 10, 7, 0, {{250, 400, 30, 1, 0, 158}, {100, 450, -160, 0, 0, 156}, {550, 400, 90, 0, 0, 153}},
     {{150, 300, 2, 0.7, -1, 0, 0}}, {}, {}},
    {158, 6, 1, 10, 8, 0, {{100, 450, 200, 1, 0, 157}, {550, 400, 100, 0, 0, 154}}, {{450, 330, 3, 0.5, -1, 0, 0}}, {},
     {}},
    {159, 6, 1, 10, 10, 0, {{200, 400, -90, 1, 0, 154}, {350, 450, 200, 0, 0, 153}}, {{230, 220, 2, 1, -1, 0, 0}}, {},
     {}},
    {160, 6, 1, 11, 0, 10, {{550, 400, 140, 1, 0, 152}}, {{350, 220, 4, 4, 161, 0, 0}}, {}, {}},
};

// Covers the rooms whose contents follow from one card. Room 133 has no row, as what it shows
// depends on the books found, and has its own test below.
TEST_F(UpperRoomsTest, EveryRoomIsBuiltFromItsCardInTheFirstFrame) {
    for (const RoomCase& c : kRooms) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        fresh();
        // Leftovers of another place, which every card overwrites or leaves.
        build(c.room, {{"horlogeEtage", 0}, {"inutilisee19", 5}, {"interfaceVisible", 0}});

        EXPECT_EQ(num("inutilisee19"), 0);
        // Only the three rooms with a clock zone write horlogeEtage: 110 gives 1, 131 gives 2 and
        // 151 gives 3. In the other rooms the 0 from the build must survive.
        if (c.room != 110 && c.room != 131 && c.room != 151) { EXPECT_EQ(num("horlogeEtage"), 0); }
        // The shared check knows nothing of rayonLivre, so the comparison of this extra value is
        // handed in as a function that gets a zone and its expected values.
        expectCard(c, [&](RuntimeObject* zone, const ZoneWant& want) {
            EXPECT_EQ(num(zone, "rayonLivre"), want.mark);
        });
    }
}

// ------------------------------------------------------- conditions on progress

// Each zone as its Action and rayonLivre.
const ProgressCase kProgress[] = {
    {"youth clock set", 110, {{"horlogesSections/Jeunesse", 9999}}, 0, 0, {111, 130, 100}, {}, {}, {}},
    {"youth clock odd", 110, {{"horlogesSections/Jeunesse", 5}}, 1, 0, {130, 100}, {}, {}, {}},
    {"piece 6 lying", 112, {{"indice6", 1}}, 1, 4, {111, 113}, {{122, 0}}, {}, {}},
    {"piece 6 taken", 112, {{"indice6", 2}}, 0, 3, {111, 113}, {}, {}, {}},
    {"piece 6 odd", 112, {{"indice6", 3}}, 1, 3, {111, 113}, {}, {}, {}},
    {"novel carried", 113, {{"jeunesseLivres/Roman", 1}}, 0, 5, {112}, {}, {{"RomanCouche", 0}}, {}},
    {"novel and comic carried", 115, {{"jeunesseLivres/Roman", 1}, {"jeunesseLivres/BD", 1}}, 2, 6, {111, 116},
     {{0, 1}, {0, 2}}, {{"LivreArangerRoman", 1}, {"LivreArangerBD", 1}}, {}},
    {"comic carried", 115, {{"jeunesseLivres/BD", 1}}, 1, 6, {111, 116}, {{0, 2}}, {}, {}},
    {"two books to shelve", 116, {{"jeunesseLivresEnPlace", 2}}, 1, 7, {115, 117}, {},
     {{"Feuille", 1}, {"LivresAtrouver", 1}, {"Indice5Bureau", 0}}, {}},
    {"every book shelved", 116, {{"jeunesseLivresEnPlace", 0}}, 1, 7, {115, 117}, {},
     {{"Feuille", 0}, {"LivresAtrouver", 1}, {"Indice5Bureau", 1}, {"LivreArangerRoman", 0}}, {}},
    {"piece 5 taken", 116, {{"indice5", 2}, {"jeunesseLivresEnPlace", 0}}, 0, 7, {115, 117}, {},
     {{"Feuille", 0}, {"LivresAtrouver", 0}, {"Indice5Bureau", 0}}, {}},
    {"comic carried", 117, {{"jeunesseLivres/BD", 1}}, 0, 8, {116, 118, 119}, {}, {{"BDcouche", 0}}, {}},
    {"play lying, encyclopaedia carried", 118, {{"jeunesseLivres/Encyclopedie", 1}}, 2, 9, {117}, {{0, 0}},
     {{"TheatreCouche", 1}, {"LivreArangerEncyclopedie", 1}}, {}},
    {"encyclopaedia lying, play carried", 119, {{"jeunesseLivres/Theatre", 1}}, 1, 10, {120, 117}, {{0, 0}},
     {{"EncycloCouche", 1}, {"LivreArangerTheatre", 1}}, {}},
    {"both shelved", 119, {{"jeunesseLivres/Theatre", 2}, {"jeunesseLivres/Encyclopedie", 2}}, 0, 10, {120, 117},
     {}, {{"EncycloCouche", 0}}, {}},
    {"piece 7 taken", 120, {{"indice7", 2}}, 1, 11, {119}, {{6061, 0}}, {{"MorceauKami", 1}}, {{"indice7", 2}}},
    {"piece 7 and its document taken", 120, {{"indice7", 2}, {"indicesCaches/Kamishibai", 1}}, 0, 11, {119}, {},
     {{"MorceauKami", 0}}, {{"indice7", 2}}},
    {"adult clock set", 131, {{"horlogesSections/Adulte", 9999}}, 0, 0, {132, 150, 130}, {}, {},
     {{"teleport/adulte", 1}}},
    {"adult clock odd", 131, {{"horlogesSections/Adulte", 5}}, 1, 0, {132, 150, 130}, {}, {},
     {{"teleport/adulte", 1}}},
    {"piece 8 lying", 132, {{"indice8", 1}}, 1, 2, {131, 134, 136}, {{133, 0}}, {}, {}},
    {"piece 8 taken", 132, {{"indice8", 2}}, 0, 2, {131, 134, 136}, {}, {}, {}},
    {"both items of 134 found", 134, {{"indicesCaches/PremiereTragedie", 1}, {"adulteLivres/DudevuruMorvex", 1}}, 0,
     3, {135, 132}, {}, {}, {}},
    {"document of 134 found", 134, {{"indicesCaches/PremiereTragedie", 1}}, 1, 3, {135, 132}, {{13404, 0}}, {}, {}},
    {"book of 138 odd", 138, {{"adulteLivres/VizizQuentevalLatin", 2}}, 1, 7, {137, 139, 142}, {}, {}, {}},
    {"sound clock set", 151, {{"horlogesSections/Phonotheque", 9999}}, 0, 0, {152, 150}, {}, {}, {}},
    {"sound clock odd", 151, {{"horlogesSections/Phonotheque", 5}}, 1, 0, {150}, {}, {}, {}},
    {"document of 154 taken", 154, {{"indicesCaches/Etymologie", 1}}, 0, 9, {158, 159}, {}, {}, {}},
    {"document of 154 odd", 154, {{"indicesCaches/Etymologie", 2}}, 1, 9, {158, 159}, {}, {}, {}},
    {"sleeve of 157 found", 157, {{"phonoAlbums/LoveIsBlue", 1}}, 0, 7, {158, 156, 153}, {}, {}, {}},
    {"sleeve of 158 below 0", 158, {{"phonoAlbums/BloodySerenade", -1}}, 1, 8, {157, 154}, {{-1, 0}}, {}, {}},
    {"sleeve of 159 odd", 159, {{"phonoAlbums/PiccoloSaxo", 2}}, 1, 10, {154, 153}, {}, {}, {}},
    {"piece 10 lying", 160, {{"indice10", 1}}, 1, 0, {152}, {{161, 0}}, {}, {}},
    {"piece 10 taken", 160, {{"indice10", 2}}, 0, 0, {152}, {}, {}, {}},
};

TEST_F(UpperRoomsTest, ProgressSwitchesFramesAndObjects) {
    for (const ProgressCase& c : kProgress) {
        SCOPED_TRACE(std::string("room ") + std::to_string(c.room) + ", " + c.what);
        fresh();
        // The second number of a zone in these rows is its shelf mark instead of a lock. The two
        // shelves of 115 both have Action 0, so only the mark tells them apart.
        expectProgress(c, "rayonLivre");
    }
}

// A book as it lies in a new game. Carrying or shelving it removes the object, so these rows need
// a room without progress.
struct LyingCase {
    int room;
    const char* object;
    double x, y;
};
const LyingCase kLying[] = {
    {113, "RomanCouche", 350, 300},
    {117, "BDcouche", 380, 340},
    {118, "TheatreCouche", 650, 400},
    {119, "EncycloCouche", 520, 470},
};

// An opacity of 200 out of 255 lets the picture behind show through the book. The count is checked
// first, as the lines after it use the pointer.
TEST_F(UpperRoomsTest, LyingBooksAreHalfSeenAtTheirPlaces) {
    for (const LyingCase& c : kLying) {
        SCOPED_TRACE(c.object);
        fresh();
        build(c.room);
        ASSERT_EQ(count(c.object), 1u);
        RuntimeSpriteObject* b = first(c.object);
        EXPECT_EQ(b->GetX(), c.x);
        EXPECT_EQ(b->GetY(), c.y);
        EXPECT_EQ(b->GetLayer(), "Interaction");
        EXPECT_EQ(b->GetOpacity(), 200);
    }
}

TEST_F(UpperRoomsTest, Room116ShowsTheCountAboveThePicture) {
    // jeunesseLivresEnPlace runs downwards: it holds the books still to be shelved, 4 in a new
    // game and 0 when all are in place.
    build(116, {{"jeunesseLivresEnPlace", 3}});
    RuntimeSpriteObject* sheet = first("Feuille");
    RuntimeSpriteObject* counter = first("LivresAtrouver");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(sheet->GetLayer(), "Decor");
    EXPECT_EQ(sheet->GetX(), 150);
    EXPECT_EQ(sheet->GetZOrder(), 5);  // the layout's Decor stands at Z-order 0
    EXPECT_EQ(counter->GetX(), 270);
    EXPECT_EQ(counter->GetY(), 350);
    // The counter at 10 lies above the sheet at 5, which itself lies above the room's picture. Its
    // animation number is the number of books left, here 3.
    EXPECT_EQ(counter->GetZOrder(), 10);
    EXPECT_EQ(counter->GetCurrentAnimation(), 3);
}

// The room has three stages: some books found, all five found with the piece lying there, and the
// piece taken. Each is built afresh, since what is laid out is settled on entering.
TEST_F(UpperRoomsTest, Room133LaysOutTheFoundBooksThenTheCover) {
    // Every adult book but DudevuruMorvex, so the set is one short and the piece must not appear
    // yet.
    const Values four = {{"adulteLivres/VizizQuenteval1810", 1}, {"adulteLivres/VizizQuentevalLatin", 1},
                         {"adulteLivres/DictionnaireLangueFrancaise", 1}, {"adulteLivres/ProtestantsDanslOuest", 1}};
    build(133, four);
    EXPECT_EQ(num("interfaceVisible"), 0);
    EXPECT_EQ(flamme(), 0);  // not written: the scene's start value
    expectDecor(9, 13, 8);   // the adult section, the room that holds piece 8
    EXPECT_EQ(count("IndiceCouche"), 0u);
    std::vector<std::tuple<double, double, int>> books;
    // Reads place and picture of each book in the order of the object list. The comparison below
    // is between vectors, so that order counts as well.
    for (RuntimeObject* o : game->objects("LivresAdultePoses"))
        books.emplace_back(o->GetX(), o->GetY(), dynamic_cast<RuntimeSpriteObject*>(o)->GetCurrentAnimation());
    EXPECT_EQ(books, (std::vector<std::tuple<double, double, int>>{
                         {70, 360, 3}, {240, 125, 4}, {470, 75, 1}, {60, 70, 2}}));
    EXPECT_EQ(codes("Direction", "Action"), std::vector<double>{132});

    fresh();
    // The one book missing above, alone: its place and picture don't depend on how many others
    // were found.
    build(133, {{"adulteLivres/DudevuruMorvex", 1}});
    ASSERT_EQ(count("LivresAdultePoses"), 1u);
    EXPECT_EQ(first("LivresAdultePoses")->GetX(), 580);
    EXPECT_EQ(first("LivresAdultePoses")->GetCurrentAnimation(), 0);

    Values five = four;
    five.emplace_back("adulteLivres/DudevuruMorvex", 1);
    fresh();
    build(133, five);
    // The fifth book changes the whole room: the picture becomes 12, the single books are gone and
    // one IndiceCouche lies there instead.
    EXPECT_EQ(first("Decor")->GetSprite(), 12);
    EXPECT_EQ(count("LivresAdultePoses"), 0u);
    ASSERT_EQ(count("IndiceCouche"), 1u);
    EXPECT_EQ(first("IndiceCouche")->GetX(), 500);
    EXPECT_EQ(first("IndiceCouche")->GetY(), 277);

    // With piece 8 taken the picture is 13 again, as with four books, but now neither books nor
    // piece are laid out.
    five.emplace_back("indice8", 2);
    fresh();
    build(133, five);
    EXPECT_EQ(first("Decor")->GetSprite(), 13);
    EXPECT_EQ(count("LivresAdultePoses"), 0u);
    EXPECT_EQ(count("IndiceCouche"), 0u);
}

TEST_F(UpperRoomsTest, ANumberWithoutARoomBuildsNothing) {
    // None of these has a card. 153 is a code that arrows do carry, for example in room 152, yet
    // this scene builds nothing for it.
    for (int room : {114, 143, 153}) {
        SCOPED_TRACE(room);
        fresh();
        build(room, {{"lieuActuel", 40}, {"musiqueDemandee", 3}, {"phaseTransition", 0}, {"interfaceVisible", 0}});
        EXPECT_EQ(num("lieuActuel"), 40);
        EXPECT_EQ(num("musiqueDemandee"), 3);
        EXPECT_EQ(num("phaseTransition"), 0);
        EXPECT_EQ(num("interfaceVisible"), 0);
        EXPECT_EQ(count("Direction"), 0u);
        EXPECT_EQ(count("ZoneAction"), 0u);
    }
}

TEST_F(UpperRoomsTest, ClockZoneLeadsToTheClockAndTheLockedZoneRefuses) {
    build(110);
    // 60 frames are just under a second. The assertion after it makes sure that the transition is
    // over, because a press made during it would prove nothing about the zones.
    game->run(60);  // the fade-in ends and the click timer runs
    ASSERT_EQ(num("phaseTransition"), 0);
    // Inside the zone at (250, 250), which measures 200 by 200 at scale 4. It bears the code 151
    // but is locked, so the press gives the refusal sound and no transition.
    press(300, 300);  // the locked zone
    game->step();
    EXPECT_EQ(num("phaseTransition"), 0);
    EXPECT_EQ(played("XOL-Cancel.wav"), 1);
    release();
    game->run(20);
    press(30, 40);  // the clock zone
    game->step();
    EXPECT_EQ(num("phaseTransition"), 2);
    // The clock zones of 110, 131 and 151 all lead to 31. Only horlogeEtage tells which of the
    // clocks was meant, so it must still be 1 after the press.
    EXPECT_EQ(num("actionDestination"), 31);
    EXPECT_EQ(num("horlogeEtage"), 1);
}

// ---------------------------------------------------------------- youth books

TEST_F(UpperRoomsTest, APickedUpBookIsCarriedIntoTheYouthRooms) {
    build(113);
    press(380, 320);  // on the novel
    game->step();
    // A youth book goes from 0, lying, through 1, carried, to 2, shelved. Picking it up swaps the
    // lying picture for the carried one in the same frame.
    EXPECT_EQ(num("jeunesseLivres/Roman"), 1);
    EXPECT_EQ(count("RomanCouche"), 0u);
    EXPECT_EQ(flamme(), 0);
    EXPECT_EQ(played("Pose-sonquarry"), 1);
    RuntimeSpriteObject* carried = first("LivreArangerRoman");
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetX(), 280);
    EXPECT_EQ(carried->GetY(), 370);
    EXPECT_EQ(carried->GetLayer(), "Decor");
    EXPECT_EQ(carried->GetZOrder(), 100);
    EXPECT_EQ(carried->GetOpacity(), 180);
    // The button is still down and the cursor hasn't moved. A press acting in every frame would
    // create more carried books.
    game->run(10);  // held on: nothing more
    EXPECT_EQ(num("jeunesseLivres/Roman"), 1);
    EXPECT_EQ(count("LivreArangerRoman"), 1u);

    // Shown in the other youth rooms, not at the entrance.
    fresh();
    // The carried book is rebuilt from the variable on entering a room; no object is handed over
    // from the room before.
    build(111, {{"jeunesseLivres/Roman", 1}});
    EXPECT_EQ(count("LivreArangerRoman"), 1u);
    fresh();
    build(110, {{"jeunesseLivres/Roman", 1}});
    EXPECT_EQ(count("LivreArangerRoman"), 0u);
}

TEST_F(UpperRoomsTest, EachShelfOf115TakesItsOwnBook) {
    build(115, {{"jeunesseLivres/Roman", 1}, {"jeunesseLivres/BD", 1}});
    press(120, 300);  // the novel's shelf (100, 200), 50 by 250
    game->step();
    EXPECT_EQ(num("jeunesseLivres/Roman"), 2);
    // Both shelves are there and both books are carried, so the press must be matched to one
    // shelf. Only the novel moves on to 2; the count drops from 4 to 3 and the comic's picture and
    // shelf remain.
    EXPECT_EQ(num("jeunesseLivres/BD"), 1);
    EXPECT_EQ(num("jeunesseLivresEnPlace"), 3);
    EXPECT_EQ(flamme(), 1);
    EXPECT_EQ(count("LivreArangerRoman"), 0u);
    EXPECT_EQ(count("LivreArangerBD"), 1u);
    EXPECT_EQ(codes("ZoneAction", "rayonLivre"), std::vector<double>{2});
}

TEST_F(UpperRoomsTest, APlayIsShelvedOnlyIn119) {
    // Room 118 is where the play lies in a new game and where the encyclopaedia is shelved.
    // Carrying the play into it must therefore offer no shelf.
    build(118, {{"jeunesseLivres/Theatre", 1}});
    EXPECT_EQ(count("ZoneAction"), 0u);
    fresh();
    build(119, {{"jeunesseLivres/Theatre", 1}, {"jeunesseLivres/Encyclopedie", 2}});
    press(520, 270);  // the shelf at (500, 250), 200 wide
    game->step();
    EXPECT_EQ(num("jeunesseLivres/Theatre"), 2);
    // Only this one act of shelving is counted, 4 - 1 = 3. Setting Encyclopedie to 2 for the build
    // doesn't touch the count, which is a variable of its own.
    EXPECT_EQ(num("jeunesseLivresEnPlace"), 3);
    EXPECT_EQ(flamme(), 0);
    EXPECT_EQ(count("ZoneAction"), 0u);
    EXPECT_EQ(count("LivreArangerTheatre"), 0u);
}

// A book is shelved only in the room of its shelf: carried elsewhere, a
// press on a zone of that room leaves the book carried and the zone there.
TEST_F(UpperRoomsTest, ABookCarriedIntoAnotherRoomIsNotShelvedThere) {
    struct Case {
        int room;
        const char* book;  // of jeunesseLivres, carried
        // Must lie inside a zone built in that room, or the press would miss everything and the
        // case would pass for the wrong reason.
        double x, y;       // on a zone of the room
    };
    const Case cases[] = {
        {112, "Encyclopedie", 350, 250},  // the zone at (300, 200), 150 by 150
        {112, "Theatre", 350, 250},
        {120, "Encyclopedie", 320, 270},  // the kamishibai zone at (300, 250)
        {120, "Theatre", 320, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " " + c.book);
        fresh();
        // Kept in a named string because the build takes a pointer into it, which has to stay
        // valid during the call.
        const std::string book = std::string("jeunesseLivres/") + c.book;
        build(c.room, {{book.c_str(), 1}});
        const std::size_t zones = count("ZoneAction");
        // Makes sure that there is a zone to press on before the unchanged count is used as proof.
        ASSERT_GT(zones, 0u);
        const double toShelve = num("jeunesseLivresEnPlace");
        press(c.x, c.y);
        game->step();
        EXPECT_EQ(num(book), 1);
        EXPECT_EQ(num("jeunesseLivresEnPlace"), toShelve);
        EXPECT_EQ(count("ZoneAction"), zones);
        // Not shelved also means still shown: the carried picture must be there after the press,
        // just once.
        EXPECT_EQ(count(std::string("LivreAranger") + c.book), 1u);
    }
}

TEST_F(UpperRoomsTest, TheFourthBookLetsTheDeskGivePiece5) {
    // One book is left to shelve, so this press brings the count to 0, the value that changes the
    // desk in room 116.
    build(119, {{"jeunesseLivres/Theatre", 1}, {"jeunesseLivres/Encyclopedie", 2}, {"jeunesseLivresEnPlace", 1}});
    press(520, 270);
    game->step();
    EXPECT_EQ(num("jeunesseLivresEnPlace"), 0);

    fresh();
    build(116, {{"jeunesseLivresEnPlace", 0}});
    game->run(30);
    // The first press only brings the piece out: the small picture on the desk gives way to
    // Indice5, and indice5 stays 0. The second press, on the piece itself, takes it and sets 2.
    press(400, 380);  // the desk at (330, 350)
    game->step();
    EXPECT_EQ(count("Indice5Bureau"), 0u);
    RuntimeSpriteObject* piece = first("Indice5");
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetX(), 300);
    EXPECT_EQ(piece->GetY(), 50);
    EXPECT_EQ(num(piece, "Action"), 11162);
    EXPECT_EQ(flamme(), 0);
    EXPECT_EQ(num("indice5"), 0);
    // The button has to come up first, so that the next press counts as a new one and not as the
    // first still held.
    release();
    game->run(20);
    press(330, 80);  // the piece: the shared take
    game->step();
    EXPECT_EQ(num("indice5"), 2);
}

TEST_F(UpperRoomsTest, TheKamishibaiDocumentStaysUntilTaken) {
    // Piece 7 is taken but its document isn't, so the room shows MorceauKami with a zone at the
    // same place.
    build(120, {{"indice7", 2}});
    RuntimeSpriteObject* piece = first("MorceauKami");
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetX(), 370);
    EXPECT_EQ(piece->GetY(), 320);
    ASSERT_EQ(count("ZoneAction"), 1u);
    EXPECT_EQ(first("ZoneAction")->GetX(), 370);
    EXPECT_EQ(first("ZoneAction")->GetY(), 320);
    // Sets the variable directly instead of pressing. The picture must go in the next frame, so
    // this is watched while the room runs and not only on entering it.
    game->var("indicesCaches/Kamishibai") = 1;
    game->step();
    EXPECT_EQ(count("MorceauKami"), 0u);
}

TEST_F(UpperRoomsTest, OnePressOnBothShelvesOf115ShelvesBothBooks) {
    build(115, {{"jeunesseLivres/Roman", 1}, {"jeunesseLivres/BD", 1}});
    // The zone at index 1 is the comic's, as the novel's shelf is made first. Laid over each
    // other, the two get the same press.
    game->objects("ZoneAction")[1]->SetXY(100, 200);  // the comic's shelf over the novel's
    press(120, 300);
    game->step();
    EXPECT_EQ(num("jeunesseLivres/Roman"), 2);
    EXPECT_EQ(num("jeunesseLivres/BD"), 2);
    // Both books are counted, 4 - 2 = 2, but the sound is played once for the press and not once
    // per book.
    EXPECT_EQ(num("jeunesseLivresEnPlace"), 2);
    EXPECT_EQ(flamme(), 0);
    EXPECT_EQ(count("ZoneAction"), 0u);
    EXPECT_EQ(count("LivreArangerRoman") + count("LivreArangerBD"), 0u);
    EXPECT_EQ(played("Pose-sonquarry"), 1);
}

// ---------------------------------------------------------------- adult books

TEST_F(UpperRoomsTest, AnAdultBookIsFoundThenSentAway) {
    build(139);
    press(730, 210);  // the zone at (720, 200), held until the book timer fires
    // Steps until the book appears, with a limit of 64 frames, one second, so that a book that
    // never comes fails the checks below instead of hanging the test.
    for (int i = 0; i < 64 && count("LivresAdulte") == 0; ++i) game->step();
    EXPECT_EQ(num("adulteLivres/DictionnaireLangueFrancaise"), 1);
    // Finding the book sets its variable and uses up its hiding place at once. The book shown at
    // (300, 200) is only a picture still to be sent away.
    EXPECT_EQ(count("ZoneAction"), 0u);
    RuntimeSpriteObject* book = first("LivresAdulte");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetX(), 300);
    EXPECT_EQ(book->GetY(), 200);
    EXPECT_EQ(book->GetCurrentAnimation(), 1);
    EXPECT_EQ(num(book, "Action"), -1);
    EXPECT_DOUBLE_EQ(book->GetScaleX(), 0.5);
    EXPECT_EQ(played("sonquarry__LivreTombe.wav"), 1);
    EXPECT_EQ(num("actionDestination"), 0);  // no move: the code is no place

    // Held on the book: taken at the next firing, 0.5 s after the find.
    game->setMouse(310, 210);
    int frames = 0;
    // The scale stays at exactly 0.5 until the book is taken, so its first change marks the frame
    // of the take. 0.5 is exact in binary, which makes the plain comparison sound.
    while (book->GetScaleX() == 0.5 && frames < 64) {
        game->step();
        ++frames;
    }
    // 0.5 s are 32 frames; two are allowed as a margin for where within a frame the timer was
    // restarted.
    EXPECT_GE(frames, 30);  // 0.5 s at 64 frames a second
    EXPECT_EQ(played("Indice-sonquarry"), 1);
    EXPECT_EQ(book->GetOpacity(), 245);
    EXPECT_DOUBLE_EQ(book->GetScaleX(), 0.52);
    EXPECT_EQ(flamme(), 1);
    // The first frame of the flight has taken the opacity from 255 to 245. At 10 a frame, 24 more
    // leave it at 5, and the next one uses it up.
    game->run(24);
    EXPECT_EQ(count("LivresAdulte"), 1u);
    EXPECT_EQ(flamme(), 1);
    game->step();  // the 26th frame of the flight
    EXPECT_EQ(count("LivresAdulte"), 0u);
    // flamme() falls only when the flight is over, not when the book is found or taken.
    EXPECT_EQ(flamme(), 0);
}

TEST_F(UpperRoomsTest, APressSoonAfterAnotherFindsNoBook) {
    build(134);
    game->run(40);
    // A press on nothing still restarts the timer that the book zones wait for. The 40 frames
    // before it had let that timer run past 0.5 s, so without this press the book would be found
    // at once.
    press(400, 100);  // empty space: the timer restarts
    release();
    press(160, 285);  // the book zone, within 0.5 s
    game->step();
    EXPECT_EQ(num("adulteLivres/DudevuruMorvex"), 0);
    EXPECT_EQ(count("LivresAdulte"), 0u);
    // The button is never let go: once 0.5 s have passed, the held press finds the book without a
    // new click.
    game->run(40);  // held on past 0.5 s
    EXPECT_EQ(num("adulteLivres/DudevuruMorvex"), 1);
    EXPECT_EQ(count("LivresAdulte"), 1u);

    fresh();
    build(137);
    game->run(40);
    // The zone here has the code 6137, not one of the adult books' codes, so the ready timer must
    // not bring out a book.
    press(100, 180);  // the document zone of 137: the shared reveal
    game->step();
    EXPECT_EQ(count("LivresAdulte"), 0u);
}

// --------------------------------------------------------------- record sleeves

TEST_F(UpperRoomsTest, ASleeveIsUncoveredTakenAndFades) {
    build(158);
    press(470, 335);  // the zone at (450, 330), 150 by 25
    game->step();
    EXPECT_EQ(count("ZoneAction"), 0u);
    RuntimeSpriteObject* sleeve = first("AlbumsPochette");
    ASSERT_NE(sleeve, nullptr);
    EXPECT_EQ(sleeve->GetX(), 100);
    EXPECT_EQ(sleeve->GetY(), 250);
    EXPECT_EQ(sleeve->GetCurrentAnimation(), 0);
    EXPECT_EQ(sleeve->GetOpacity(), 255);
    // Uncovering only shows the sleeve and removes its zone. It counts as found when the cursor is
    // on the sleeve itself, which takes no new click as the button is still down.
    EXPECT_EQ(num("phonoAlbums/BloodySerenade"), 0);

    game->setMouse(150, 300);  // on the sleeve, the button still down
    game->step();
    game->step();
    EXPECT_EQ(num("phonoAlbums/BloodySerenade"), 1);
    EXPECT_EQ(sleeve->GetOpacity(), 245);
    EXPECT_EQ(sleeve->GetX(), 98);
    EXPECT_EQ(played("Indice-sonquarry"), 1);
    // From 245 to 10 in 47 frames is 5 a frame. The next frame removes the sleeve, although at
    // this pace an opacity of 5 would be left.
    game->run(47);
    EXPECT_EQ(count("AlbumsPochette"), 1u);
    EXPECT_EQ(sleeve->GetOpacity(), 10);
    EXPECT_EQ(flamme(), 1);
    game->step();
    EXPECT_EQ(count("AlbumsPochette"), 0u);
    EXPECT_EQ(flamme(), 0);
    // The chime belongs to the take and must not sound again during the fade, even with the button
    // held all the time.
    EXPECT_EQ(played("Indice-sonquarry"), 1);
}

TEST_F(UpperRoomsTest, NoSleeveOutsideTheSleeveRooms) {
    for (int room : {150, 154, 160}) {
        SCOPED_TRACE(room);
        fresh();
        build(room);
        // Room 150 has no zone, so there is nothing to press on. In 154 and 160 the press lands 5
        // inside the corner of a zone that hides no sleeve.
        if (count("ZoneAction") == 0) continue;
        auto* z = first("ZoneAction");
        press(z->GetX() + 5, z->GetY() + 5);
        game->step();
        EXPECT_EQ(count("AlbumsPochette"), 0u);
    }
}

// A press on a hiding place moved under the new picture uncovers and takes in
// the same frame; the chime replaces the sound of the fall.
struct SameFrameCase {
    int room;
    // Both the moved zone and the press must lie where the picture will appear: the book comes at
    // (300, 200), the sleeve at (100, 250), and each press is 10 further in than its zone's
    // corner.
    double zoneX, zoneY, pressX, pressY;
    const char* picture;
    // The path of the variable that becomes 1 when the thing is found.
    const char* found;
};
const SameFrameCase kSameFrame[] = {
    {139, 300, 200, 310, 210, "LivresAdulte", "adulteLivres/DictionnaireLangueFrancaise"},
    {158, 120, 270, 130, 280, "AlbumsPochette", "phonoAlbums/BloodySerenade"},
};

TEST_F(UpperRoomsTest, APressThatUncoversAlsoTakesInTheSameFrame) {
    for (const SameFrameCase& c : kSameFrame) {
        SCOPED_TRACE(c.room);
        fresh();
        build(c.room);
        press(400, 100);  // empty space: starts the adult books' timer
        release();
        // 40 frames are 0.625 s. If the timer weren't ready, the press in room 139 would find
        // nothing in its first frame. The sleeve takes the same path to keep one loop for both.
        game->run(40);  // past its 0.5 s
        game->objects("ZoneAction")[0]->SetXY(c.zoneX, c.zoneY);
        game->setMouse(c.pressX, c.pressY);
        // The cursor needs this frame to reach the zone before the button goes down; otherwise
        // uncovering and taking couldn't fall into the one frame under test.
        game->step();  // the cursor comes over the zone
        game->setButton(true);
        game->step();
        EXPECT_EQ(num(c.found), 1);
        ASSERT_EQ(count(c.picture), 1u);
        auto* p = first(c.picture);
        // Only below 255, not an exact value, as the book and the sleeve fade at different speeds.
        EXPECT_LT(p->GetOpacity(), 255);  // already on its way out
        EXPECT_EQ(played("Indice-sonquarry"), 1);
        EXPECT_EQ(played("LivreTombe"), 0);
    }
}

}  // namespace
