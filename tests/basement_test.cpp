// The basement click codes through the host: the four shelf close-ups of
// rooms 93 and 94 open and close, and the three strokes of the ghost's name
// on her shelf.
#include "fixture.h"

#include <string>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kBook = "sonquarry__LivreTombe.wav";
constexpr const char* kPose = "Pose-sonquarry__kwp-antexplode.wav";
constexpr const char* kCancel = "XOL-Cancel.wav";
constexpr const char* kWriting = "Ecriture-sonquarry__ubn-finger-surface-f-48.wav";
constexpr const char* kScratch = "Rature-sonquarry__kwp-squirrel-run.wav";
constexpr int kSettle = 45;     // the fade-in (26 frames) and the click debounce
constexpr int kDebounce = 13;   // 0.2 s at 1/64 s

class BasementTest : public GameTest {
protected:
    RuntimeObject* zoneWith(double code) {
        for (RuntimeObject* z : game->objects("ZoneAction"))
            if (num(z, "Action") == code) return z;
        return nullptr;
    }
    int decorFrame() { return xol::frameOf(game->objects("Decor").at(0)); }
    int decorAnimation() { return xol::animation(game->objects("Decor").at(0)); }
};

struct Shelf {
    double room;
    double openCode;
    double x, y;  // inside the shelf zone
    int frameFrench;
    int roomFrame;
    const char* ghost;
};
constexpr Shelf kShelves[] = {
    {93, 10933, 513, 170, 4, 2, "FantomeFemelle93"},
    {93, 10931, 402, 220, 6, 2, "FantomeFemelle93"},
    {94, 10943, 235, 270, 8, 3, "FantomeFemelle94"},
    {94, 10941, 625, 370, 10, 3, "FantomeFemelle94"},
};

TEST_F(BasementTest, EachShelfOpensItsCloseUpInTheLanguageAndClosesBack) {
    for (const Shelf& s : kShelves) {
        for (int langue : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "code " << s.openCode << " langue " << langue);
            game = std::make_unique<host::Game>(settings);
            game->var("piecesAllerA") = s.room;
            game->var("langue") = langue;
            game->setMouse(700, 20);
            enter("Pieces1");
            game->run(kSettle);
            ASSERT_EQ(count("ZoneAction"), 2u);
            ASSERT_EQ(count(s.ghost), 1u);

            click(s.x, s.y);
            EXPECT_TRUE(playedNow(kBook));
            EXPECT_EQ(decorAnimation(), 6);
            EXPECT_EQ(decorFrame(), s.frameFrench + langue);
            EXPECT_EQ(xol::opacity(game->objects(s.ghost).at(0)), 0);
            ASSERT_EQ(count("ZoneAction"), 3u);
            RuntimeObject* closing = zoneWith(s.openCode + 1);
            ASSERT_NE(closing, nullptr);
            EXPECT_EQ(closing->GetX(), 50);
            EXPECT_EQ(closing->GetY(), 50);
            EXPECT_EQ(closing->GetLayer(), "");
            EXPECT_EQ(xol::sprite(closing)->GetScaleX(), 14);
            EXPECT_EQ(xol::sprite(closing)->GetScaleY(), 6);
            EXPECT_EQ(xol::opacity(closing), 0);
            for (RuntimeObject* z : game->objects("ZoneAction"))
                if (z != closing) { EXPECT_EQ(num(z, "Verrouille"), 2); }
            for (RuntimeObject* a : game->objects("Direction")) EXPECT_EQ(xol::animation(a), 2);

            game->run(kDebounce);
            click(100, 100);  // on the closing zone alone
            EXPECT_TRUE(playedNow(kPose));
            EXPECT_EQ(decorAnimation(), 6);
            EXPECT_EQ(decorFrame(), s.roomFrame);
            EXPECT_EQ(xol::opacity(game->objects(s.ghost).at(0)), 255);
            EXPECT_EQ(count("ZoneAction"), 2u);
            EXPECT_EQ(zoneWith(s.openCode + 1), nullptr);
            for (RuntimeObject* z : game->objects("ZoneAction")) EXPECT_EQ(num(z, "Verrouille"), 0);
            for (RuntimeObject* a : game->objects("Direction")) EXPECT_EQ(xol::animation(a), 0);
        }
    }
}

// The shelf zone 10933 lies inside the closing zone: a held button opens,
// closes and opens again, one step per debounce, never two in one frame.
TEST_F(BasementTest, AHeldButtonOpensAndClosesOneStepAtATime) {
    game->var("piecesAllerA") = 93;
    game->setMouse(513, 170);
    enter("Pieces1");
    game->run(kSettle);
    game->setButton(true);
    std::string states;
    for (int i = 0; i < 3 * kDebounce + 2; ++i) {
        game->step();
        const bool open = zoneWith(10934) != nullptr;
        if (states.empty() || states.back() != (open ? 'o' : 'c')) states += open ? 'o' : 'c';
    }
    game->setButton(false);
    EXPECT_EQ(states, "ococ");
}

TEST_F(BasementTest, WithTheNameWrittenTheRoomHasNoGhostAndTheViewStillWorks) {
    game->var("piecesAllerA") = 94;
    game->var("etatNomEcrit") = 1;
    game->setMouse(700, 20);
    enter("Pieces1");
    game->run(kSettle);
    EXPECT_EQ(count("FantomeFemelle94"), 0u);
    click(625, 370);
    EXPECT_EQ(decorFrame(), 10);
    game->run(kDebounce);
    click(100, 100);
    EXPECT_EQ(decorFrame(), 3);
    EXPECT_EQ(count("ZoneAction"), 2u);
}

// The ghost's shelf with the pen: each stroke changes the picture, deletes
// its zone and lays the next one; the third starts the three seconds.
class NameTest : public BasementTest {
protected:
    void enterShelf(double stylo, double langue) {
        game->var("stylo") = stylo;
        game->var("langue") = langue;
        game->var("musiqueActuelle") = 7;
        game->setMouse(700, 20);
        enter("S95-SousSol-Etagere3");
        game->run(kSettle);
    }
};

struct StrokeWant {
    double x, y;  // inside the stroke's zone
    const char* sound;
    int decorAnimation;
    double nextCode;  // 0: none
    double nextX, nextY;
};
// Zones are 50 x 50 from their top-left corner; the first is scaled 0.3 x 0.8.
constexpr StrokeWant kStrokes[] = {
    {615, 420, kBook, 1, 10952, 490, 235},
    {515, 260, kWriting, 2, 10953, 490, 290},
    {515, 315, kScratch, 3, 0, 0, 0},
};

TEST_F(NameTest, ThreeStrokesWriteTheNameAndStartTheWait) {
    for (int langue : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "langue " << langue);
        game = std::make_unique<host::Game>(settings);
        enterShelf(1, langue);
        RuntimeObject* ghost = game->objects("FantomeFemelle95").at(0);
        int stroke = 0;
        for (const StrokeWant& s : kStrokes) {
            SCOPED_TRACE(testing::Message() << "stroke " << ++stroke);
            click(s.x, s.y);
            EXPECT_TRUE(playedNow(s.sound));
            EXPECT_EQ(decorAnimation(), s.decorAnimation);
            if (s.nextCode > 0) { EXPECT_EQ(decorFrame(), langue); }  // the third sets no frame
            EXPECT_EQ(xol::opacity(ghost), 0);
            for (RuntimeObject* a : game->objects("Direction")) EXPECT_EQ(xol::animation(a), 2);
            EXPECT_EQ(num("etatNomEcrit"), 0);
            if (s.nextCode > 0) {
                ASSERT_EQ(count("ZoneAction"), 1u);  // the clicked zone is gone, the next one waits
                RuntimeObject* next = game->objects("ZoneAction").at(0);
                EXPECT_EQ(num(next, "Action"), s.nextCode);
                EXPECT_EQ(next->GetX(), s.nextX);
                EXPECT_EQ(next->GetY(), s.nextY);
                EXPECT_EQ(next->GetLayer(), "");
                EXPECT_EQ(xol::opacity(next), 0);
            } else {
                EXPECT_EQ(count("ZoneAction"), 0u);
            }
            game->run(kDebounce);
        }
        // Three seconds from the third stroke: 192 frames, the debounce included.
        game->run(192 - kDebounce - 1);
        EXPECT_EQ(num("etatNomEcrit"), 0);
        game->step();
        EXPECT_EQ(num("etatNomEcrit"), 1);
        EXPECT_EQ(num("fantomeFemelle"), 4);
    }
}

TEST_F(NameTest, HeldOnTheFirstZoneTheButtonWritesOneStrokeAFrame) {
    enterShelf(1, 0);
    game->setMouse(615, 420);
    game->step();
    game->setButton(true);
    game->step();
    EXPECT_EQ(decorAnimation(), 1);
    ASSERT_NE(zoneWith(10952), nullptr);  // not taken in the frame it was laid
    game->run(kDebounce);
    EXPECT_EQ(decorAnimation(), 1);  // the cursor is not on the second zone
    game->setMouse(515, 260);
    game->run(kDebounce + 1);
    game->setButton(false);
    EXPECT_EQ(decorAnimation(), 2);
    EXPECT_NE(zoneWith(10953), nullptr);
}

TEST_F(NameTest, WithoutThePenNothingIsWritten) {
    struct Case {
        double stylo;
        double lock;
        const char* sound;  // nullptr: none
    };
    const Case cases[] = {{0, 1, kCancel}, {-1, 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stylo " << c.stylo);
        game = std::make_unique<host::Game>(settings);
        enterShelf(c.stylo, 0);
        RuntimeObject* zone = zoneWith(10951);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(num(zone, "Verrouille"), c.lock);
        click(615, 420);
        if (c.sound) EXPECT_TRUE(playedNow(c.sound));
        else EXPECT_FALSE(anySoundNow());
        EXPECT_EQ(decorAnimation(), 0);
        EXPECT_EQ(zoneWith(10951), zone);
        EXPECT_EQ(xol::opacity(game->objects("FantomeFemelle95").at(0)), 255);
        game->run(4 * 64);  // the name's timer stays paused
        EXPECT_EQ(num("etatNomEcrit"), 0);
        EXPECT_EQ(count("FantomeFemelle95"), 1u);
    }
}

}  // namespace
}  // namespace xoltest
