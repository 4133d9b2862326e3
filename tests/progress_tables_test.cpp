// Tables that decide progress, every row played as a player meets it: each
// adult book found in its room and sent away, until room 133 uncovers
// poem piece 8; each record sleeve uncovered and taken in its room.
#include <string>
#include <vector>

#include "tests/rooms_fixture.h"

namespace xoltest {
namespace {

class ProgressTablesTest : public RoomSceneTest {
protected:
    ProgressTablesTest() : RoomSceneTest("Pieces2") {}
    // Steps until `done` holds, at most `frames` frames.
    template <class F>
    bool until(F done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) game->step();
        return done();
    }
};

constexpr const char* kFall = "sonquarry__LivreTombe.wav";
constexpr const char* kChime = "Indice-sonquarry__ubn-vodederov-2-24-96.wav";

// A thing hidden in a room: the room, its state, a point inside the zone
// that hides it, where its picture shows and which.
struct Hidden {
    int room;
    const char* state;
    double pressX, pressY;
    double x, y;
    int animation;
};
// The books' zones (50 x 50) at (720, 200), (750, 340), (420, 50), (50, 330)
// and (150, 275).
const Hidden kAdultBooks[] = {
    {139, "adulteLivres/DictionnaireLangueFrancaise", 730, 210, 300, 200, 1},
    {138, "adulteLivres/VizizQuentevalLatin", 760, 350, 400, 100, 4},
    {136, "adulteLivres/ProtestantsDanslOuest", 430, 60, 420, 200, 2},
    {135, "adulteLivres/VizizQuenteval1810", 60, 340, 300, 200, 3},
    {134, "adulteLivres/DudevuruMorvex", 160, 285, 100, 50, 0},
};

// One game: each book found where its room hides it and sent away, the
// room's count going to 0; found books leave their rooms; once all five
// are found room 133 shows the cover of poem piece 8.
TEST_F(ProgressTablesTest, EveryAdultBookIsFoundInItsRoomAndTheFiveUncoverPieceEight) {
    std::vector<const char*> found;
    for (const Hidden& b : kAdultBooks) {
        SCOPED_TRACE("room " + std::to_string(b.room));
        build(b.room);
        const int falls = plays(kFall), chimes = plays(kChime);
        EXPECT_EQ(flamme(), b.room == 134 ? 2 : 1);  // 134 hides a document too
        game->run(40);  // past the books' half-second between presses
        press(b.pressX, b.pressY);
        ASSERT_TRUE(until([&] { return count("LivresAdulte") == 1; }, 64));
        EXPECT_EQ(num(b.state), 1);
        for (const Hidden& other : kAdultBooks) {
            bool before = false;
            for (const char* f : found) before = before || std::string(f) == other.state;
            if (other.state != b.state) {
                EXPECT_EQ(num(other.state), before ? 1 : 0) << other.state;
            }
        }
        RuntimeSpriteObject* book = first("LivresAdulte");
        EXPECT_EQ(book->GetX(), b.x);
        EXPECT_EQ(book->GetY(), b.y);
        EXPECT_EQ(book->GetCurrentAnimation(), b.animation);
        EXPECT_DOUBLE_EQ(book->GetScaleX(), 0.5);
        EXPECT_EQ(plays(kFall), falls + 1);

        // Held on the book: it goes with the chime, and the room has one thing less to do.
        game->setMouse(b.x + 10, b.y + 10);
        ASSERT_TRUE(until([&] { return count("LivresAdulte") == 0; }, 120));
        EXPECT_EQ(plays(kChime), chimes + 1);
        EXPECT_EQ(flamme(), b.room == 134 ? 1 : 0);
        release();
        found.push_back(b.state);

        // Entered again, the room hides it no more.
        build(b.room);
        EXPECT_EQ(flamme(), b.room == 134 ? 1 : 0);
        EXPECT_EQ(codes("ZoneAction", "Action"), b.room == 134 ? std::vector<double>{6234} : std::vector<double>{});
    }
    build(133);
    EXPECT_EQ(count("LivresAdultePoses"), 0u);
    ASSERT_EQ(count("IndiceCouche"), 1u);
    EXPECT_EQ(first("IndiceCouche")->GetX(), 500);
    EXPECT_EQ(first("IndiceCouche")->GetY(), 277);
}

// The record sleeves. Zones (50 x 50 scaled): 155 at (470, 400) by 1 x 3, 156 at (350, 450) by
// 2 x 0.7, 157 at (150, 300) by 2 x 0.7, 158 at (450, 330) by 3 x 0.5, 159
// at (230, 220) by 2 x 1.
const Hidden kSleeves[] = {
    {155, "phonoAlbums/MaitreDesMysteres", 490, 460, 200, 150, 3},
    {156, "phonoAlbums/CommentCasDanse", 370, 465, 300, 100, 1},
    {157, "phonoAlbums/LoveIsBlue", 170, 315, 375, 250, 2},
    {158, "phonoAlbums/BloodySerenade", 470, 340, 100, 250, 0},
    {159, "phonoAlbums/PiccoloSaxo", 260, 240, 350, 300, 4},
};

TEST_F(ProgressTablesTest, EveryRecordSleeveIsUncoveredAndTakenInItsRoom) {
    int taken = 0;
    for (const Hidden& s : kSleeves) {
        SCOPED_TRACE("room " + std::to_string(s.room));
        build(s.room);
        const int falls = plays(kFall), chimes = plays(kChime);
        EXPECT_EQ(flamme(), 1);
        press(s.pressX, s.pressY);
        ASSERT_TRUE(until([&] { return count("AlbumsPochette") == 1; }, 4));
        EXPECT_EQ(count("ZoneAction"), 0u);
        RuntimeSpriteObject* sleeve = first("AlbumsPochette");
        EXPECT_EQ(sleeve->GetX(), s.x);
        EXPECT_EQ(sleeve->GetY(), s.y);
        EXPECT_EQ(sleeve->GetCurrentAnimation(), s.animation);
        EXPECT_EQ(plays(kFall), falls + 1);
        EXPECT_EQ(num(s.state), 0);

        game->setMouse(s.x + 10, s.y + 10);  // the button still down
        ASSERT_TRUE(until([&] { return num(s.state) == 1; }, 4));
        EXPECT_EQ(plays(kChime), chimes + 1);
        ASSERT_TRUE(until([&] { return count("AlbumsPochette") == 0; }, 120));
        EXPECT_EQ(flamme(), 0);
        release();
        ++taken;
        int all = 0;
        for (const Hidden& other : kSleeves) all += num(other.state) == 1;
        EXPECT_EQ(all, taken);

        build(s.room);
        EXPECT_EQ(flamme(), 0);
        EXPECT_EQ(count("ZoneAction"), 0u);
    }
}

}  // namespace
}  // namespace xoltest
