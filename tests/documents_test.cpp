// The documents, the floor-map item and the pen, clicked through the host in
// the ground-floor rooms: reveal and take of each document, the map item of
// room 20, the pen of room 70, and what the handlers leave alone.
#include "fixture.h"

#include <initializer_list>

#include "frame/events.h"

namespace xoltest {
namespace {

struct Var {
    const char* name;
    double value;
};

constexpr const char* kPose = "Pose-sonquarry";           // sound 16
constexpr const char* kCoin = "PieceRoule-sonquarry";     // sound 9
constexpr const char* kCancel = "XOL-Cancel.wav";         // sound 2
constexpr const char* kFootsteps = "sonquarry__footsteps.wav";
constexpr const char* kFlags[] = {"AeuDeuxEnfants", "AmanDeLaPerfidie", "Deborah",  "Etymologie",
                                  "Kamishibai",     "PremiereTragedie", "Wikipedia"};
// 0.2 s at 1/64 s.
constexpr int kRepeat = 13;

class DocumentsTest : public GameTest {
protected:
    // Builds a room of Pieces1 and waits until its fade-in is over and the
    // click debounce runs free.
    void room(int number, std::initializer_list<Var> vars = {}) {
        for (const Var& v : vars) game->var(v.name) = v.value;
        game->var("piecesAllerA") = number;
        game->setMouse(5, 5);
        enter("Pieces1");
        game->run(26 + kRepeat + 2);
        ASSERT_EQ(num("phaseTransition"), 0);
    }
    gd::Variable& flamme() { return sceneVar("FlammeAction"); }
    double flag(const char* child) { return num(std::string("indicesCaches/") + child); }
    double flagsSet() {
        double n = 0;
        for (const char* f : kFlags) n += flag(f);
        return n;
    }
    void clearClickables() {
        game->step([](RuntimeContext& ctx) {
            for (const auto& m : ctx.GetGroupMembers("ObjetsCliquables"))
                for (RuntimeObject* o : ctx.GetObjectsRawPointers(m)) o->DeleteFromScene(*ctx.scene);
        });
        game->run(kRepeat);
    }
    RuntimeObject* place(const std::string& name, double x, double y, std::initializer_list<Var> vars) {
        RuntimeObject* made = nullptr;
        game->step([&](RuntimeContext& ctx) {
            RuntimeObjList list;
            CreateObjectOnScene(*ctx.scene, {{name, &list}}, x, y, "Interaction");
            made = list.back();
            for (const Var& v : vars) var(made, v.name) = v.value;
        });
        return made;
    }
    bool playedNow(const std::string& file) const {
        for (const auto& l : game->trace())
            if (l.frame == game->frame() && l.text.find("play \"" + file) != std::string::npos) return true;
        return false;
    }
    bool anySoundNow() const { return playedNow(""); }
    RuntimeSpriteObject* first(const std::string& name) {
        auto list = game->objects(name);
        return list.empty() ? nullptr : dynamic_cast<RuntimeSpriteObject*>(list.front());
    }
};

// ---------------------------------------------------------------- documents

TEST_F(DocumentsTest, EachDocumentIsRevealedInTheLanguageThenTaken) {
    struct Case {
        int number;
        double reveal, take, x, y, langue;
    };
    const Case cases[] = {
        {0, 6140, 6240, 200, 200, 0}, {1, 6071, 6171, 400, 300, 1}, {2, 6137, 6237, 350, 200, 0},
        {3, 6154, 6254, 300, 100, 1}, {4, 6061, 6062, 200, 200, 0}, {5, 6234, 6334, 200, 200, 1},
        {6, 6021, 6022, 300, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kFlags[c.number]);
        fresh();
        room(60, {{"langue", c.langue}});
        clearClickables();
        flamme() = 3;
        place("ZoneAction", 60, 60, {{"Action", c.reveal}});

        click(70, 70);
        EXPECT_TRUE(playedNow(kPose));
        EXPECT_EQ(count("ZoneAction"), 0u);
        RuntimeSpriteObject* view = first("IndiceCache");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(count("IndiceCache"), 1u);
        EXPECT_EQ(view->GetX(), c.x);
        EXPECT_EQ(view->GetY(), c.y);
        EXPECT_EQ(view->GetLayer(), "Interaction");
        EXPECT_EQ(view->GetCurrentAnimation(), c.number);
        EXPECT_EQ(view->GetSprite(), c.langue);
        EXPECT_EQ(num(view, "Action"), c.take);
        EXPECT_EQ(num(view, "Verrouille"), 0);
        EXPECT_EQ(flagsSet(), 0);
        EXPECT_EQ(flamme().GetValue(), 3);

        game->run(kRepeat);
        click(c.x + 10, c.y + 10);
        EXPECT_TRUE(playedNow(kCoin));
        EXPECT_FALSE(playedNow(kPose));
        EXPECT_EQ(count("IndiceCache"), 0u);
        EXPECT_EQ(flag(kFlags[c.number]), 1);
        EXPECT_EQ(flagsSet(), 1);
        EXPECT_EQ(flamme().GetValue(), 2);
    }
}

// Each handler deletes only its own kind of object and reads only the code;
// the bounds of the documents' range are strict; a locked zone is refused.
TEST_F(DocumentsTest, HandlersActOnTheCodeAndDeleteOnlyTheirOwnObjects) {
    struct Case {
        const char* what;
        const char* object;
        double code, lock;
        std::size_t zones, views;  // left after the click
        double flamme;             // from 5
        const char* flagSet;       // nullptr: none
        double stylo, carte;
        const char* sound;  // nullptr: none
    };
    const Case cases[] = {
        {"below the range", "ZoneAction", 6000, 0, 1, 0, 5, nullptr, 0, 0, nullptr},
        {"above the range", "ZoneAction", 7000, 0, 1, 0, 5, nullptr, 0, 0, nullptr},
        {"a code of no document", "ZoneAction", 6500, 0, 1, 0, 5, nullptr, 0, 0, nullptr},
        {"a take code on a zone", "ZoneAction", 6022, 0, 1, 0, 4, "Wikipedia", 0, 0, kCoin},
        {"a reveal code on a view", "IndiceCache", 6021, 0, 0, 2, 5, nullptr, 0, 0, kPose},
        {"the pen's code on a zone", "ZoneAction", 10701, 0, 1, 0, 4, nullptr, 1, 0, nullptr},
        {"the map code on a view", "IndiceCache", 6029, 0, 0, 1, 4, nullptr, 0, 1, kCoin},
        {"a locked zone", "ZoneAction", 6029, 1, 1, 0, 5, nullptr, 0, 0, kCancel},
        {"an inert zone", "ZoneAction", 6021, 2, 1, 0, 5, nullptr, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        room(60);
        clearClickables();
        flamme() = 5;
        place(c.object, 60, 60, {{"Action", c.code}, {"Verrouille", c.lock}});

        click(70, 70);
        EXPECT_EQ(count("ZoneAction"), c.zones);
        EXPECT_EQ(count("IndiceCache"), c.views);
        EXPECT_EQ(flamme().GetValue(), c.flamme);
        EXPECT_EQ(flagsSet(), c.flagSet ? 1 : 0);
        if (c.flagSet) { EXPECT_EQ(flag(c.flagSet), 1); }
        EXPECT_EQ(num("stylo"), c.stylo);
        EXPECT_EQ(num("carteTrouve"), c.carte);
        if (c.sound)
            EXPECT_TRUE(playedNow(c.sound));
        else
            EXPECT_FALSE(anySoundNow());
        if (c.views == 2) {  // the clicked view keeps its code, the new one shows Wikipedia
            auto views = game->objects("IndiceCache");
            EXPECT_EQ(num(views[0], "Action"), 6021);
            EXPECT_EQ(num(views[1], "Action"), 6022);
            EXPECT_EQ(xol::animation(views[1]), 6);
        }
    }
}

// Room 71 places its zone while the document is not taken; once it is, the
// room neither places it nor counts it.
TEST_F(DocumentsTest, ADocumentTakenInItsRoomIsGoneOnTheNextVisit) {
    room(71);
    EXPECT_EQ(flamme().GetValue(), 1);
    click(375, 145);  // the zone at (350, 120)
    EXPECT_EQ(count("IndiceCache"), 1u);
    game->run(kRepeat);
    click(420, 320);  // the view at (400, 300)
    EXPECT_EQ(flag("AmanDeLaPerfidie"), 1);
    EXPECT_EQ(flamme().GetValue(), 0);

    room(71);
    EXPECT_EQ(count("ZoneAction"), 0u);
    EXPECT_EQ(count("IndiceCache"), 0u);
    EXPECT_EQ(flamme().GetValue(), 0);
}

// A view over an arrow: the move starts and the take still happens; the
// take's sound, requested later in the frame, replaces the footsteps.
TEST_F(DocumentsTest, TakingAViewOverAnArrowMovesAndPlaysTheTakeSound) {
    room(60);
    clearClickables();
    place("ZoneAction", 60, 60, {{"Action", 6021}});
    click(70, 70);
    game->run(kRepeat);
    place("Direction", 310, 210, {{"Action", 40}});
    click(320, 220);
    EXPECT_EQ(num("actionDestination"), 40);
    EXPECT_EQ(num("phaseTransition"), 2);
    EXPECT_EQ(flag("Wikipedia"), 1);
    EXPECT_EQ(count("IndiceCache"), 0u);
    EXPECT_TRUE(playedNow(kCoin));
    EXPECT_FALSE(playedNow(kFootsteps));
}

// ------------------------------------------------------------ map and pen

TEST_F(DocumentsTest, TheMapItemIsTakenOnceInRoom20) {
    room(20);
    EXPECT_EQ(flamme().GetValue(), 1);
    EXPECT_EQ(first("Decor")->GetSprite(), 1);
    game->var("planAffiche") = 1;

    game->setMouse(215, 200);  // the zone at (190, 154), 50 x 100
    game->step();
    game->setButton(true);
    game->step();
    const long taken = game->frame();
    EXPECT_TRUE(playedNow(kCoin));
    EXPECT_EQ(first("Decor")->GetSprite(), 0);
    EXPECT_EQ(count("ZoneAction"), 0u);
    EXPECT_EQ(num("carteTrouve"), 1);
    EXPECT_EQ(num("planAffiche"), 0);
    EXPECT_EQ(flamme().GetValue(), 0);

    game->run(3 * kRepeat);  // held: the zone is gone, nothing repeats
    game->setButton(false);
    EXPECT_EQ(flamme().GetValue(), 0);
    for (const auto& l : game->trace())
        if (l.frame > taken) { EXPECT_EQ(l.text.find(kCoin), std::string::npos) << l.text; }

    room(20);
    EXPECT_EQ(count("ZoneAction"), 0u);
    EXPECT_EQ(first("Decor")->GetSprite(), 0);
    EXPECT_EQ(flamme().GetValue(), 0);
}

TEST_F(DocumentsTest, ThePenIsTakenOnceInRoom70WithoutASound) {
    room(70);
    EXPECT_EQ(flamme().GetValue(), 1);
    game->setMouse(500, 340);  // the pen at (480, 328), 60 x 30
    game->step();
    game->setButton(true);
    game->step();
    EXPECT_FALSE(anySoundNow());
    EXPECT_EQ(count("StyloTable"), 0u);
    EXPECT_EQ(num("stylo"), 1);
    EXPECT_EQ(flamme().GetValue(), 0);

    game->run(3 * kRepeat);
    game->setButton(false);
    EXPECT_EQ(flamme().GetValue(), 0);

    room(70);
    EXPECT_EQ(count("StyloTable"), 0u);
    EXPECT_EQ(flamme().GetValue(), 0);
}

}  // namespace
}  // namespace xoltest
