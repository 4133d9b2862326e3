// Poem pieces through the host, in the newspaper close-up (a scene that holds
// the refresh): the once-a-second refresh of the pieces lying in the place,
// the hits that take pieces 1 to 4, and the codes that reveal and take
// pieces 5 to 10.
#include "fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kScene = "S89-PatrimonialeJournaux-MiniJeu";
constexpr const char* kChime = "Indice-sonquarry__ubn-vodederov-2-24-96.wav";
constexpr const char* kFootsteps = "sonquarry__footsteps.wav";
constexpr const char* kCancel = "XOL-Cancel.wav";
constexpr const char* kBook = "sonquarry__LivreTombe.wav";
constexpr const char* kPose = "Pose-sonquarry__kwp-antexplode.wav";
// 0.2 s at 1/64 s, plus one frame.
constexpr int kDebounce = 14;

struct Var {
    const char* name;
    double value;
};
struct Placed {
    const char* object;
    double x, y;
    std::vector<Var> vars;  // owned: the cases outlive their initialisers
};

std::string piece(int k) { return "indice" + std::to_string(k); }

class PiecesTest : public GameTest {
protected:
    // In the close-up, the fade-in over and the click debounce free; the mouse
    // away from the arrow and the dates.
    void SetUp() override {
        GameTest::SetUp();
        game->setMouse(700, 560);
        enter(kScene);
        game->run(26 + kDebounce);
        ASSERT_EQ(num("phaseTransition"), 0);
    }

    RuntimeObject* place(const Placed& p) {
        RuntimeObject* made = nullptr;
        game->step([&](RuntimeContext& ctx) {
            RuntimeObjList list;
            CreateObjectOnScene(*ctx.scene, {{p.object, &list}}, p.x, p.y, "Interaction");
            made = list.back();
            for (const Var& v : p.vars) var(made, v.name) = v.value;
        });
        return made;
    }

    // The cursor onto (x, y), then one frame with the button down, begun at
    // the given transition phase.
    void click(double x, double y, double phase = 0) {
        game->setMouse(x, y);
        game->step();
        game->var("phaseTransition") = phase;
        game->setButton(true);
        game->step();
        game->setButton(false);
    }

};

// The refresh acts one second into the scene, then every second: a piece not
// taken becomes 1 where a Decor names it, else 0; a taken piece stays 2.
using RefreshTest = GameTest;

TEST_F(RefreshTest, MarksThePiecesOfThePlaceOnceASecond) {
    const double before[11] = {0, 2, 0, 7, 1, 0.5, 0, 0, 0, -1, 0};
    for (int k = 1; k <= 10; ++k) game->var(piece(k)) = before[k];
    game->start(kScene);
    game->step();  // the timer starts at 0 here
    // Three pictures: one names piece 7, one the taken piece 1, one no piece.
    game->step([](RuntimeContext& ctx) {
        RuntimeObjList list;
        CreateObjectOnScene(*ctx.scene, {{"Decor", &list}}, 0, 0, "Decor");
        CreateObjectOnScene(*ctx.scene, {{"Decor", &list}}, 0, 0, "Decor");
        var(list[0], "numeroIndice") = 1;
        var(list[1], "numeroIndice") = 11;
    });
    var(game->objects("Decor").front(), "numeroIndice") = 7;
    game->run(62);  // 63/64 s
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(num(piece(k)), before[k]) << k;
    game->step();  // 1 s
    const double after[11] = {0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(num(piece(k)), after[k]) << k;

    // Piece 7 no longer lies here: cleared at the next refresh, not before.
    var(game->objects("Decor").front(), "numeroIndice") = 0;
    game->var("indice9") = 1;
    game->run(63);
    EXPECT_EQ(num("indice7"), 1);
    EXPECT_EQ(num("indice9"), 1);
    game->step();
    EXPECT_EQ(num("indice7"), 0);
    EXPECT_EQ(num("indice9"), 0);
    EXPECT_EQ(num("indice1"), 2);
}

TEST_F(PiecesTest, HitsTakePiecesOneToFourWhateverTheirCode) {
    struct Case {
        const char* what;
        std::vector<Placed> objects;  // all under the cursor
        double phase;                 // before the click
        std::vector<int> taken;
        const char* sound;            // nullptr: none
        double destination;
    };
    const std::vector<Case> cases = {
        {"pieces 1 and 4 at once, one chime",
         {{"Indice1", 400, 300, {}}, {"Indice4", 400, 300, {}}}, 0, {1, 4}, kChime, 0},
        {"piece 2 with a place code: taken, and the footsteps",
         {{"Indice2", 400, 300, {{"Action", 40}}}}, 0, {2}, kFootsteps, 40},
        {"piece 3 alone is no click", {{"Indice3", 400, 300, {}}}, 0, {}, nullptr, 0},
        {"piece 3 over a free member with a code",
         {{"Indice3", 400, 300, {}}, {"ZoneAction", 400, 300, {{"Action", 1001}}}}, 0, {3}, kChime, 0},
        {"a locked piece is refused", {{"Indice1", 400, 300, {{"Verrouille", 1}}}}, 0, {}, kCancel, 0},
        {"an inert piece does nothing", {{"Indice4", 400, 300, {{"Verrouille", 2}}}}, 0, {}, nullptr, 0},
        {"a piece without a code does nothing", {{"Indice2", 400, 300, {{"Action", 0}}}}, 0, {}, nullptr, 0},
        {"a locked zone under a free piece: taken, the refusal heard",
         {{"Indice1", 400, 300, {}}, {"ZoneAction", 400, 300, {{"Action", 1001}, {"Verrouille", 1}}}},
         0, {1}, kCancel, 0},
        {"during a fade", {{"Indice1", 400, 300, {}}}, 1, {}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        for (const Placed& p : c.objects) place(p);
        click(430, 330, c.phase);
        for (int k = 1; k <= 10; ++k) {
            bool want = std::find(c.taken.begin(), c.taken.end(), k) != c.taken.end();
            EXPECT_EQ(num(piece(k)), want ? 2 : 0) << k;
        }
        if (c.sound) EXPECT_TRUE(playedNow(c.sound));
        else EXPECT_FALSE(anySoundNow());
        EXPECT_EQ(num("actionDestination"), c.destination);
        // The hit itself deletes nothing.
        for (const Placed& p : c.objects) EXPECT_GE(count(p.object), 1u) << p.object;
    }
}

TEST_F(PiecesTest, AHeldButtonTakesThePieceAgainEveryFifthOfASecond) {
    place({"Indice2", 400, 300, {}});
    game->setMouse(430, 330);
    game->step();
    game->setButton(true);
    int chimes = 0;
    for (int i = 0; i < 27; ++i) {
        game->step();
        if (playedNow(kChime)) ++chimes;
    }
    EXPECT_EQ(chimes, 3);  // frames 0, 13 and 26 of the hold
    EXPECT_EQ(num("indice2"), 2);
}

TEST_F(PiecesTest, CodesTakeAndRevealPiecesFiveToTen) {
    struct Case {
        Placed carrier;
        int taken;           // 0: none
        const char* sound;   // nullptr: none
        double destination;  // 0: stay
        const char* revealed;
        double rx, ry, rcode;
    };
    const Case cases[] = {
        {{"ZoneAction", 400, 300, {{"Action", 11161}}}, 0, kBook, 0, nullptr, 0, 0, 0},
        {{"Indice5", 400, 300, {{"Action", 11162}}}, 5, kChime, 0, nullptr, 0, 0, 0},
        {{"Indice6", 400, 300, {{"Action", 101229}}}, 6, kChime, 112, nullptr, 0, 0, 0},
        {{"ZoneAction", 400, 300, {{"Action", 11212}}}, 0, nullptr, 0, "Indice7", 200, 400, 11219},
        {{"Indice7", 400, 300, {{"Action", 11219}}}, 7, kChime, 120, nullptr, 0, 0, 0},
        {{"IndiceCouche", 400, 300, {{"Action", 11330}}}, 0, kPose, 0, "Indice8", 200, 50, 11331},
        {{"Indice8", 400, 300, {{"Action", 11331}}}, 8, kChime, 0, nullptr, 0, 0, 0},
        {{"Indice9", 400, 300, {{"Action", 11539}}}, 9, kChime, 0, nullptr, 0, 0, 0},
        {{"Indice10", 400, 300, {{"Action", 11619}}}, 10, kChime, 160, nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carrier.vars.begin()->value);
        fresh();
        sceneVar("FlammeAction") = 3;
        place(c.carrier);
        click(430, 330);
        for (int k = 1; k <= 10; ++k) EXPECT_EQ(num(piece(k)), k == c.taken ? 2 : 0) << k;
        if (c.sound) EXPECT_TRUE(playedNow(c.sound));
        else EXPECT_FALSE(anySoundNow());
        EXPECT_EQ(num("actionDestination"), c.destination);
        EXPECT_EQ(num("phaseTransition"), c.destination > 0 ? 2 : 0);
        const bool keepsCarrier = c.carrier.vars.begin()->value == 11161;
        EXPECT_EQ(count(c.carrier.object), keepsCarrier ? 1u : 0u);
        const bool cover = std::string(c.carrier.object) == "IndiceCouche";
        EXPECT_EQ(sceneNum("FlammeAction"), cover ? 2 : 3);
        if (c.revealed) {
            auto made = game->objects(c.revealed);
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0]->GetX(), c.rx);
            EXPECT_EQ(made[0]->GetY(), c.ry);
            EXPECT_EQ(made[0]->GetLayer(), "Interaction");
            EXPECT_EQ(num(made[0], "Action"), c.rcode);
        }
        // Only the kamishibai zone breaks the picture.
        EXPECT_EQ(xol::animation(game->objects("Decor").front()),
                  c.carrier.vars.begin()->value == 11212 ? 9 : 1);
    }
}

// A revealed piece is not in the lists of the click that showed it: even
// lying under the cursor, it is taken by the next click only.
TEST_F(PiecesTest, ARevealedPieceIsTakenByALaterClick) {
    place({"ZoneAction", 200, 400, {{"Action", 11212}}});
    click(230, 430);
    ASSERT_EQ(count("Indice7"), 1u);
    EXPECT_EQ(count("ZoneAction"), 0u);
    EXPECT_EQ(num("indice7"), 0);
    game->run(kDebounce);
    click(230, 430);
    EXPECT_EQ(num("indice7"), 2);
    EXPECT_EQ(count("Indice7"), 0u);
    EXPECT_EQ(num("actionDestination"), 120);
    EXPECT_TRUE(playedNow(kChime));
}

TEST_F(PiecesTest, RevealsLookOnlyAtTheClickedInstances) {
    // An Indice8 elsewhere does not hold the cover's piece back; one under
    // the cursor carrying the cover's code does.
    place({"Indice8", 600, 50, {}});
    place({"IndiceCouche", 400, 300, {{"Action", 11330}}});
    click(430, 330);
    EXPECT_EQ(count("Indice8"), 2u);
    EXPECT_EQ(count("IndiceCouche"), 0u);

    fresh();
    place({"IndiceCouche", 400, 300, {{"Action", 11330}}});
    place({"Indice8", 400, 300, {{"Action", 11330}}});
    click(430, 330);
    EXPECT_EQ(count("Indice8"), 1u);
    EXPECT_EQ(count("IndiceCouche"), 1u);
    EXPECT_FALSE(anySoundNow());
}

TEST_F(PiecesTest, TwoCarriersOfOneCodeAreBothTaken) {
    place({"Indice9", 400, 300, {{"Action", 11539}}});
    place({"Indice9", 410, 310, {{"Action", 11539}}});
    place({"Indice9", 600, 50, {{"Action", 11539}}});  // not clicked
    click(430, 330);
    EXPECT_EQ(num("indice9"), 2);
    EXPECT_EQ(count("Indice9"), 1u);
    EXPECT_TRUE(playedNow(kChime));
}

TEST_F(PiecesTest, ALockedCarrierSetsOffNoCode) {
    place({"Indice10", 400, 300, {{"Action", 11619}, {"Verrouille", 1}}});
    click(430, 330);
    EXPECT_EQ(num("indice10"), 0);
    EXPECT_EQ(count("Indice10"), 1u);
    EXPECT_EQ(num("actionDestination"), 0);
    EXPECT_TRUE(playedNow(kCancel));
}

}  // namespace
}  // namespace xoltest
