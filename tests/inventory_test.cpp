// The on-screen bar, the inventory panel with its teleports, the document
// preview and the floor map, driven through the rooms of Pieces1.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frame/events.h"
#include "tests/fixture.h"

namespace {

using xoltest::GameTest;
using Values = std::vector<std::pair<const char*, double>>;
using Entry = int (*)(RuntimeContext*);

constexpr const char* kPanelSound = "sonquarry__LivreTombe.wav";  // also the preview's
constexpr int kCheckFrames = 32;                                  // 0.5 s at 1/64 s

struct Spot {
    double x, y;
};
// The mouse on the bag and inside the panel's area; left of the area; inside
// the area away from the bag.
constexpr Spot kOnBag{680, 520}, kOnBagLeft{650, 520}, kInArea{700, 300}, kOutside{400, 300};

class InventoryTest : public GameTest {
protected:
    // Builds a room of Pieces1 and lets its fade-in end.
    void room(int number, const Values& before = {}, bool settle = true) {
        for (const auto& [name, value] : before) game->var(name) = value;
        game->var("piecesAllerA") = number;
        enter("Pieces1");
        if (settle) game->run(30);
    }
    RuntimeSpriteObject* obj(const std::string& name, std::size_t i = 0) {
        auto list = game->objects(name);
        return i < list.size() ? dynamic_cast<RuntimeSpriteObject*>(list[i]) : nullptr;
    }
    void mouse(Spot s) { game->setMouse(s.x, s.y); }
    // Runs exactly one period of the panel's check.
    void check() { game->run(kCheckFrames); }
    void openPanel() {
        mouse(kOnBag);
        check();
        mouse(kInArea);
    }
    void click(double x, double y) {
        game->setMouse(x, y);
        game->setButton(true);
        game->step();
        game->setButton(false);
    }
    // One frame of the room with the test's own events first.
    void frameWith(const std::function<void(RuntimeContext&)>& before) {
        auto entry = reinterpret_cast<Entry>(game->symbol(host::entryName("Pieces1")));
        game->step([&](RuntimeContext& ctx) {
            before(ctx);
            entry(&ctx);
        });
    }
};

// Everything the bar is made of, as built in the first frame of a room with
// nothing left to do.
TEST_F(InventoryTest, BarIsBuiltInTheFirstFrame) {
    room(80, {{"volumeSonore", 70}, {"indice1", 2}, {"indice9", 1}, {"indice10", 2}}, false);
    struct Want {
        const char* name;
        double x, y;
        int z;
        double scale, opacity;
        int animation;
    };
    const Want wants[] = {
        {"Interface", 0, 0, 1, 1, 255, 0},
        {"InterfaceInvent", 630, 490, 5, 1, 255, 0},
        {"LueurIndication", -20, 470, 6, 0.7, 150, 0},  // already at rest: FlammeAction 0
        {"Save", 671, 552, 4, 0.5, 200, 7},
        {"Quit", 720, 545, 4, 0.35, 200, 0},
        {"InterfaceIndice10", 103, 520, 4, 1, 255, 2},
        {"InterfaceIndice9", 158, 520, 4, 1, 255, 1},
        {"InterfaceIndice1", 213, 520, 4, 1, 255, 2},
        {"InterfaceIndice2", 268, 520, 4, 1, 255, 0},
        {"InterfaceIndice3", 323, 520, 4, 1, 255, 0},
        {"InterfaceIndice4", 378, 520, 4, 1, 255, 0},
        {"InterfaceIndice5", 433, 520, 4, 1, 255, 0},
        {"InterfaceIndice6", 488, 520, 4, 1, 255, 0},
        {"InterfaceIndice7", 543, 520, 4, 1, 255, 0},
        {"InterfaceIndice8", 598, 520, 4, 1, 255, 0},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(count(w.name), 1u);
        RuntimeSpriteObject* o = obj(w.name);
        EXPECT_EQ(o->GetLayer(), "Interface");
        EXPECT_DOUBLE_EQ(o->GetX(), w.x);
        EXPECT_DOUBLE_EQ(o->GetY(), w.y);
        EXPECT_EQ(o->GetZOrder(), w.z);
        EXPECT_DOUBLE_EQ(o->GetScaleX(), w.scale);
        EXPECT_DOUBLE_EQ(o->GetOpacity(), w.opacity);
        EXPECT_EQ(o->GetCurrentAnimation(), w.animation);
    }
    // A second frame builds nothing more.
    game->step();
    EXPECT_EQ(count("Interface"), 1u);
    EXPECT_EQ(count("Save"), 1u);
}

TEST_F(InventoryTest, GlowRestsOnceWhenNothingIsLeftToDo) {
    room(70);  // the pen is left to take
    ASSERT_EQ(sceneNum("FlammeAction"), 1);
    RuntimeSpriteObject* glow = obj("LueurIndication");
    EXPECT_DOUBLE_EQ(glow->GetX(), -25);
    EXPECT_DOUBLE_EQ(glow->GetY(), 430);
    EXPECT_DOUBLE_EQ(glow->GetOpacity(), 255);

    sceneVar("FlammeAction") = 0;
    game->step();
    EXPECT_DOUBLE_EQ(glow->GetX(), -20);
    EXPECT_DOUBLE_EQ(glow->GetY(), 470);
    EXPECT_DOUBLE_EQ(glow->GetOpacity(), 150);
    EXPECT_DOUBLE_EQ(glow->GetScaleX(), 0.7);

    // Something new to do, then nothing again: the glow stays where it rests.
    sceneVar("FlammeAction") = 2;
    game->step();
    sceneVar("FlammeAction") = 0;
    game->run(2);
    EXPECT_DOUBLE_EQ(glow->GetX(), -20);
    EXPECT_DOUBLE_EQ(glow->GetY(), 470);
    EXPECT_DOUBLE_EQ(glow->GetOpacity(), 150);
}

TEST_F(InventoryTest, VolumeIconAndSlotsFollowTheirVariables) {
    room(80, {{"volumeSonore", 70}});
    ASSERT_EQ(obj("Save")->GetCurrentAnimation(), 7);
    // The volume button wraps 70 to 0; the icon shows it in the same frame.
    game->run(16);  // the click's debounce starts with the first idle frame
    click(683, 564);
    EXPECT_EQ(num("volumeSonore"), 0);
    EXPECT_EQ(obj("Save")->GetCurrentAnimation(), 0);

    const double states[] = {1, 2, 0};
    for (double s : states) {
        game->var("indice6") = s;
        game->step();
        EXPECT_EQ(obj("InterfaceIndice6")->GetCurrentAnimation(), s);
    }
}

TEST_F(InventoryTest, SwitchingTheInterfaceOffRemovesTheGroupAndOnBuildsAFreshBar) {
    room(80, {{"nbreNuagesVoulu", 2}, {"carteTrouve", 1}});
    openPanel();
    // Each cloud's sprite is drawn at random among the four.
    ASSERT_EQ(count("Nuages1") + count("Nuages2") + count("Nuages3") + count("Nuages4"), 2u);
    ASSERT_EQ(count("PlanEtages"), 1u);
    ASSERT_EQ(obj("Interface")->GetCurrentAnimation(), 1);
    ASSERT_GT(count("InterfaceInvBouton"), 0u);

    game->var("interfaceVisible") = 0;
    game->step();
    for (const char* name : {"Interface", "InterfaceIndice1", "InterfaceIndice10", "InterfaceInvent",
                             "InterfaceInvBouton", "InterfaceInvFond", "Nuages1", "Nuages2", "Nuages3",
                             "Nuages4", "Quit", "Save",
                             "LueurIndication"})
        EXPECT_EQ(count(name), 0u) << name;
    // The map went with the group; with no bar left, planAffiche keeps 1 and
    // the map sheet, later in the frame, lays a fresh pair.
    EXPECT_EQ(num("planAffiche"), 1);
    EXPECT_EQ(count("PlanEtages"), 1u);
    EXPECT_EQ(count("PlanEtagesJoueur"), 1u);

    // Negative: neither built nor removed.
    game->var("interfaceVisible") = -1;
    game->run(2);
    EXPECT_EQ(count("Interface"), 0u);

    game->var("interfaceVisible") = 1;
    game->step();
    ASSERT_EQ(count("Interface"), 1u);
    EXPECT_EQ(obj("Interface")->GetCurrentAnimation(), 0);
    EXPECT_DOUBLE_EQ(obj("LueurIndication")->GetY(), 470);
}

TEST_F(InventoryTest, RemovalNeedsTheBarItself) {
    room(80);
    game->var("interfaceVisible") = 0;
    frameWith([](RuntimeContext& ctx) {
        for (RuntimeObject* o : ctx.GetObjectsRawPointers("Interface")) o->DeleteFromScene(*ctx.scene);
    });
    ASSERT_EQ(count("Interface"), 0u);
    game->run(2);
    EXPECT_EQ(count("Quit"), 1u);
    EXPECT_EQ(count("Save"), 1u);
}

TEST_F(InventoryTest, PanelOpensWithTeleportsIconsAndPen) {
    room(80, {{"teleport/phono", 1},
              {"teleport/rdc", 1},
              {"indicesCaches/Deborah", 1},
              {"indicesCaches/Wikipedia", 1},
              {"indicesCaches/Etymologie", 2},
              {"stylo", 1}});
    const int before = plays(kPanelSound);
    openPanel();
    EXPECT_EQ(obj("Interface")->GetCurrentAnimation(), 1);
    EXPECT_EQ(plays(kPanelSound), before + 1);

    RuntimeSpriteObject* panel = obj("InterfaceInvFond");
    ASSERT_NE(panel, nullptr);
    EXPECT_DOUBLE_EQ(panel->GetX(), 655);
    EXPECT_DOUBLE_EQ(panel->GetY(), 210);
    EXPECT_EQ(panel->GetZOrder(), 6);

    struct Button {
        double x, y, code, lock;
        int animation;
    };
    // The panel's unnamed point is its position: (655, 210).
    const Button buttons[] = {
        {710, 265, 5153, 0, 5},  // sound library: unlocked
        {680, 307, 5132, 1, 0},
        {680, 348, 5111, 1, 0},
        {710, 390, 5030, 0, 2},  // ground floor: unlocked
        {680, 430, 5092, 1, 0},
    };
    ASSERT_EQ(count("InterfaceInvBouton"), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        RuntimeSpriteObject* b = obj("InterfaceInvBouton", i);
        EXPECT_DOUBLE_EQ(b->GetX(), buttons[i].x);
        EXPECT_DOUBLE_EQ(b->GetY(), buttons[i].y);
        EXPECT_EQ(num(b, "Action"), buttons[i].code);
        EXPECT_EQ(num(b, "Verrouille"), buttons[i].lock);
        EXPECT_EQ(b->GetCurrentAnimation(), buttons[i].animation);
        EXPECT_EQ(b->GetZOrder(), 11);
        EXPECT_DOUBLE_EQ(b->GetOpacity(), 180);
    }

    // Only documents whose child is exactly 1.
    ASSERT_EQ(count("InventaireIndice"), 2u);
    struct Icon {
        double x, y;
        int z, animation;
    };
    const Icon icons[] = {{675, 210, 7, 2}, {715, 215, 8, 6}};
    for (std::size_t i = 0; i < 2; ++i) {
        RuntimeSpriteObject* icon = obj("InventaireIndice", i);
        EXPECT_DOUBLE_EQ(icon->GetX(), icons[i].x);
        EXPECT_DOUBLE_EQ(icon->GetY(), icons[i].y);
        EXPECT_EQ(icon->GetZOrder(), icons[i].z);
        EXPECT_EQ(icon->GetCurrentAnimation(), icons[i].animation);
    }
    RuntimeSpriteObject* pen = obj("StyloInterface");
    ASSERT_NE(pen, nullptr);
    EXPECT_DOUBLE_EQ(pen->GetX(), 680);
    EXPECT_DOUBLE_EQ(pen->GetY(), 210);
    EXPECT_DOUBLE_EQ(pen->GetScaleX(), 0.8);
    EXPECT_EQ(pen->GetZOrder(), 15);

    // Still on the bag at the next check: no second opening.
    mouse(kOnBag);
    check();
    EXPECT_EQ(plays(kPanelSound), before + 1);
    EXPECT_EQ(count("InterfaceInvFond"), 1u);

    // Leaving the area closes the panel at the next check.
    mouse(kOutside);
    check();
    EXPECT_EQ(obj("Interface")->GetCurrentAnimation(), 0);
    EXPECT_EQ(plays(kPanelSound), before + 2);
    for (const char* name : {"InterfaceInvFond", "InterfaceInvBouton", "InventaireIndice", "StyloInterface"})
        EXPECT_EQ(count(name), 0u) << name;
}

TEST_F(InventoryTest, PanelOpenedLeftOfItsAreaClosesInTheSameCheck) {
    room(80);
    const int before = plays(kPanelSound);
    mouse(kOnBagLeft);
    check();
    EXPECT_EQ(obj("Interface")->GetCurrentAnimation(), 0);
    EXPECT_EQ(count("InterfaceInvFond"), 0u);
    EXPECT_EQ(count("InterfaceInvBouton"), 0u);
    EXPECT_EQ(plays(kPanelSound), before + 1);
}

TEST_F(InventoryTest, FreeTeleportMovesAndLockedOneRefuses) {
    struct Case {
        const char* unlocked;
        double x, y;  // on the button
        double destination;
        const char* sound;
    };
    const Case cases[] = {
        {"teleport/rdc", 770, 408, 30, "sonquarry__footsteps.wav"},
        {"teleport/rdc", 740, 283, 0, "XOL-Cancel.wav"},  // the sound library's, locked
    };
    for (const Case& c : cases) {
        fresh();
        room(80, {{c.unlocked, 1}});
        openPanel();
        const int before = plays(c.sound);
        click(c.x, c.y);
        EXPECT_EQ(num("actionDestination"), c.destination) << c.sound;
        EXPECT_EQ(plays(c.sound), before + 1) << c.sound;
    }
}

// Each teleport unlocked alone frees its own button only, which shows its
// floor's picture, stands 30 to the right, and leads to its place with the
// footsteps; the others answer with the refusal.
TEST_F(InventoryTest, EachTeleportFreesItsOwnButtonWhichLeadsToItsPlace) {
    struct Teleport {
        const char* child;
        double y;  // the button's, as the panel places it
        double code;
        int animation;
        double place;
    };
    const Teleport teleports[] = {
        {"teleport/phono", 265, 5153, 5, 153},   {"teleport/adulte", 307, 5132, 4, 132},
        {"teleport/jeunesse", 348, 5111, 3, 111}, {"teleport/rdc", 390, 5030, 2, 30},
        {"teleport/SousSol", 430, 5092, 1, 92},
    };
    for (const Teleport& t : teleports) {
        SCOPED_TRACE(t.child);
        fresh();
        room(80, {{t.child, 1}});
        openPanel();
        ASSERT_EQ(count("InterfaceInvBouton"), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            RuntimeSpriteObject* b = obj("InterfaceInvBouton", i);
            const bool free = teleports[i].child == t.child;
            EXPECT_EQ(num(b, "Action"), teleports[i].code) << i;
            EXPECT_EQ(num(b, "Verrouille"), free ? 0 : 1) << i;
            EXPECT_EQ(b->GetCurrentAnimation(), free ? teleports[i].animation : 0) << i;
            EXPECT_DOUBLE_EQ(b->GetX(), free ? 710 : 680) << i;
            EXPECT_DOUBLE_EQ(b->GetY(), teleports[i].y) << i;
        }
        // A locked one refuses; the free one moves.
        const Teleport& locked = &t == &teleports[0] ? teleports[1] : teleports[0];
        int refusals = plays("XOL-Cancel.wav");
        click(680 + 15, locked.y + 10);
        EXPECT_EQ(num("actionDestination"), 0);
        EXPECT_EQ(plays("XOL-Cancel.wav"), refusals + 1);
        game->run(16);
        const int steps = plays("sonquarry__footsteps.wav");
        click(710 + 15, t.y + 10);
        EXPECT_EQ(num("actionDestination"), t.place);
        EXPECT_EQ(num("phaseTransition"), 2);
        EXPECT_EQ(plays("sonquarry__footsteps.wav"), steps + 1);
    }
}

TEST_F(InventoryTest, PreviewShowsEveryFoundDocumentUntilThePanelCloses) {
    room(80, {{"indicesCaches/Deborah", 1},
              {"indicesCaches/Wikipedia", 1},
              {"indicesCaches/Etymologie", 1},
              {"langue", 1}});
    openPanel();
    const int before = plays(kPanelSound);
    game->setMouse(690, 225);  // on the Deborah icon
    check();
    struct View {
        double x, y;
        int z, animation;
    };
    const View views[] = {{25, 280, 35, 2}, {280, 105, 32, 3}, {310, 300, 30, 6}};
    ASSERT_EQ(count("IndiceCache"), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        RuntimeSpriteObject* v = obj("IndiceCache", i);
        EXPECT_EQ(v->GetLayer(), "Interface");
        EXPECT_DOUBLE_EQ(v->GetX(), views[i].x);
        EXPECT_DOUBLE_EQ(v->GetY(), views[i].y);
        EXPECT_EQ(v->GetZOrder(), views[i].z);
        EXPECT_EQ(v->GetCurrentAnimation(), views[i].animation);
        EXPECT_EQ(v->GetSprite(), 1);
        EXPECT_EQ(num(v, "Action"), 0);
    }
    EXPECT_EQ(plays(kPanelSound), before + 1);

    check();  // still on the icon: nothing more
    EXPECT_EQ(count("IndiceCache"), 3u);
    EXPECT_EQ(plays(kPanelSound), before + 1);

    mouse(kOutside);
    check();
    EXPECT_EQ(count("IndiceCache"), 0u);
}

TEST_F(InventoryTest, RevealedDocumentBlocksThePreviewAndOutlivesThePanel) {
    room(80, {{"indicesCaches/Deborah", 1}, {"langue", 1}});
    frameWith([](RuntimeContext& ctx) {
        RuntimeObjList list;
        CreateObjectOnScene(*ctx.scene, {{"IndiceCache", &list}}, 100, 100, "Interaction");
        var(list.back(), "Action") = 6071;
    });
    openPanel();
    const int before = plays(kPanelSound);
    game->setMouse(690, 225);
    check();
    ASSERT_EQ(count("IndiceCache"), 1u);
    EXPECT_EQ(obj("IndiceCache")->GetLayer(), "Interaction");
    EXPECT_EQ(obj("IndiceCache")->GetSprite(), 1);
    EXPECT_EQ(plays(kPanelSound), before);
    mouse(kOutside);
    check();
    EXPECT_EQ(count("InterfaceInvFond"), 0u);  // closed
    ASSERT_EQ(count("IndiceCache"), 1u);        // the document still lies in the room
    EXPECT_EQ(obj("IndiceCache")->GetLayer(), "Interaction");
}

// The map and its marker for a place, before the find (map switched on) and
// after it (panel open, no document view).
TEST_F(InventoryTest, MapShowsTheFloorAndMarksThePlace) {
    struct Case {
        double place, found;
        int animation;
        double x, y;  // the marker
    };
    const Case cases[] = {
        {90, 0, 1, 40, 200},   {39, 0, 2, 40, 200},   {62, 0, 2, 40, 200},  {91, 0, 1, 405, 335},
        {30, 0, 2, 510, 355},  {133, 0, 4, 505, 360}, {119, 0, 3, 295, 320}, {155, 0, 5, 540, 220},
        {155, 1, 5, 490, 240}, {161, 1, 5, 175, 415}, {49, 1, 2, 150, 235},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        fresh();
        room(80, {{"carteTrouve", c.found}});
        mouse(kInArea);
        frameWith([&](RuntimeContext& ctx) {
            ctx.GetGameVariables().Get("lieuActuel") = c.place;
            ctx.GetGameVariables().Get("planAffiche") = 1;
            if (c.found == 1)
                for (RuntimeObject* o : ctx.GetObjectsRawPointers("Interface")) xol::setAnimation(o, 1);
        });
        ASSERT_EQ(count("PlanEtages"), 1u);
        ASSERT_EQ(count("PlanEtagesJoueur"), 1u);
        RuntimeSpriteObject* map = obj("PlanEtages");
        RuntimeSpriteObject* marker = obj("PlanEtagesJoueur");
        EXPECT_DOUBLE_EQ(map->GetX(), 40);
        EXPECT_DOUBLE_EQ(map->GetY(), 200);
        EXPECT_EQ(map->GetLayer(), "Interface");
        EXPECT_EQ(map->GetCurrentAnimation(), c.animation);
        EXPECT_EQ(map->GetZOrder(), 5);
        EXPECT_EQ(marker->GetZOrder(), 10);
        EXPECT_DOUBLE_EQ(marker->GetX(), c.x);
        EXPECT_DOUBLE_EQ(marker->GetY(), c.y);
    }
}

// Every place the map marks, before and after the map item is found: its
// floor's picture, and the marker moved from (40, 200) by the place's offset
// (place 155's offset changes with the find; room 20 switches the map off
// before the find).
TEST_F(InventoryTest, EveryPlaceOfTheMapMarksItsSpot) {
    struct Marked {
        int floor;
        double place, dx, dy;
    };
    const Marked spots[] = {
        {1, 91, 365, 135},  {1, 92, 395, 120},  {1, 93, 445, 140},  {1, 94, 470, 85},   {1, 95, 510, 135},
        {2, 10, 500, 60},   {2, 20, 430, 60},   {2, 30, 470, 155},  {2, 40, 110, 35},   {2, 49, 110, 35},
        {2, 50, 365, 165},  {2, 51, 350, 130},  {2, 60, 100, 205},  {2, 70, 370, 215},  {2, 71, 255, 215},
        {2, 80, 85, 150},   {2, 81, 65, 145},   {2, 82, 65, 130},   {2, 83, 65, 115},   {2, 84, 115, 115},
        {2, 85, 185, 120},  {2, 86, 185, 155},  {3, 100, 400, 120}, {3, 110, 345, 130}, {3, 111, 445, 170},
        {3, 112, 445, 70},  {3, 113, 520, 70},  {3, 115, 455, 200}, {3, 116, 350, 225}, {3, 117, 255, 210},
        {3, 118, 100, 205}, {3, 119, 255, 120}, {3, 120, 160, 45},  {4, 130, 302, 110}, {4, 131, 345, 130},
        {4, 132, 465, 160}, {4, 133, 465, 160}, {4, 134, 465, 105}, {4, 135, 465, 60},  {4, 136, 470, 200},
        {4, 137, 360, 190}, {4, 138, 310, 190}, {4, 139, 175, 205}, {4, 140, 90, 205},  {4, 141, 260, 75},
        {4, 142, 350, 215}, {5, 150, 305, 110}, {5, 151, 345, 130}, {5, 152, 390, 170}, {5, 153, 490, 140},
        {5, 160, 135, 215}, {5, 161, 135, 215}, {5, 159, 435, 200}, {5, 158, 520, 200}, {5, 157, 520, 100},
        {5, 156, 510, 10},  {5, 155, 500, 20},  {5, 154, 485, 200},
        // Places inside a floor's range without a row: the floor's picture,
        // the marker at its base.
        {1, 90, 0, 0},      {1, 96, 0, 0},      {1, 99, 0, 0},      {2, 39, 0, 0},      {2, 62, 0, 0},
        {2, 89, 0, 0},      {3, 114, 0, 0},     {3, 129, 0, 0},     {4, 149, 0, 0},
    };
    // The panel open (after the find) or closed, and the map wanted.
    auto show = [&](double place, double found, int panel) {
        frameWith([&](RuntimeContext& ctx) {
            ctx.GetGameVariables().Get("lieuActuel") = place;
            ctx.GetGameVariables().Get("planAffiche") = found == 1 ? 1 : panel;
            for (RuntimeObject* o : ctx.GetObjectsRawPointers("Interface")) xol::setAnimation(o, panel);
        });
    };
    for (const double found : {0.0, 1.0}) {
        fresh();
        room(80, {{"carteTrouve", found}});
        mouse(kInArea);
        for (Marked s : spots) {
            SCOPED_TRACE(std::to_string(s.place) + (found == 1 ? " after the find" : " before the find"));
            if (found == 1 && s.place == 155) s.dx = 450, s.dy = 40;
            show(s.place, found, 1);
            if (found == 0 && s.place == 20) {
                EXPECT_EQ(count("PlanEtages"), 0u);
                EXPECT_EQ(num("planAffiche"), 0);
                continue;
            }
            ASSERT_EQ(count("PlanEtages"), 1u);
            ASSERT_EQ(count("PlanEtagesJoueur"), 1u);
            EXPECT_EQ(obj("PlanEtages")->GetCurrentAnimation(), s.floor);
            EXPECT_DOUBLE_EQ(obj("PlanEtagesJoueur")->GetX(), 40 + s.dx);
            EXPECT_DOUBLE_EQ(obj("PlanEtagesJoueur")->GetY(), 200 + s.dy);
            show(s.place, found, 0);  // off again
            ASSERT_EQ(count("PlanEtages"), 0u);
        }
    }
}

TEST_F(InventoryTest, NoMapOutsideAPlaceOrWithAnUnknownFindState) {
    const Values cases[] = {
        {{"carteTrouve", 0}, {"lieuActuel", 0}},
        {{"carteTrouve", 2}, {"lieuActuel", 80}},
    };
    for (const Values& c : cases) {
        fresh();
        room(80);
        frameWith([&](RuntimeContext&) {
            for (const auto& [name, value] : c) game->var(name) = value;
            game->var("planAffiche") = 1;
        });
        EXPECT_EQ(count("PlanEtages"), 0u);
    }
}

TEST_F(InventoryTest, EnteringRoom20SwitchesTheMapOffBeforeTheFind) {
    room(20, {{"planAffiche", 1}}, false);
    EXPECT_EQ(num("planAffiche"), 0);
    EXPECT_EQ(count("PlanEtages"), 0u);
    EXPECT_EQ(count("PlanEtagesJoueur"), 0u);
    game->run(5);
    EXPECT_EQ(count("PlanEtages"), 0u);
}

TEST_F(InventoryTest, BeforeTheFindTheMapIgnoresThePanel) {
    room(80, {{"planAffiche", 1}}, false);
    ASSERT_EQ(count("PlanEtages"), 1u);
    game->run(30);
    openPanel();
    EXPECT_EQ(count("PlanEtages"), 1u);
    mouse(kOutside);
    check();
    EXPECT_EQ(count("PlanEtages"), 1u);
    EXPECT_EQ(num("planAffiche"), 1);
}

TEST_F(InventoryTest, AfterTheFindTheMapFollowsThePanelAndGivesWayToViews) {
    room(80, {{"carteTrouve", 1}, {"indicesCaches/Kamishibai", 1}});
    EXPECT_EQ(count("PlanEtages"), 0u);
    openPanel();
    EXPECT_EQ(num("planAffiche"), 1);
    ASSERT_EQ(count("PlanEtages"), 1u);
    EXPECT_DOUBLE_EQ(obj("PlanEtagesJoueur")->GetX(), 40 + 85);  // room 80
    EXPECT_DOUBLE_EQ(obj("PlanEtagesJoueur")->GetY(), 200 + 150);

    game->setMouse(710, 230);  // on the Kamishibai icon
    check();
    ASSERT_EQ(count("IndiceCache"), 1u);
    EXPECT_EQ(num("planAffiche"), 0);
    EXPECT_EQ(count("PlanEtages"), 0u);
    EXPECT_EQ(count("PlanEtagesJoueur"), 0u);

    mouse(kOutside);
    check();
    EXPECT_EQ(count("PlanEtages"), 0u);
    openPanel();
    EXPECT_EQ(count("PlanEtages"), 1u);
    mouse(kOutside);
    check();
    EXPECT_EQ(num("planAffiche"), 0);
    EXPECT_EQ(count("PlanEtages"), 0u);
}

// A panel that opens again while its icons and pen are still there (its bar
// shown closed by another rule, which play never does) builds them only once.
TEST_F(InventoryTest, ThePanelsIconsAndPenAreBuiltOnlyOnce) {
    room(80, {{"indicesCaches/Deborah", 1}, {"indicesCaches/Wikipedia", 1}, {"stylo", 1}});
    openPanel();
    ASSERT_EQ(obj("Interface")->GetCurrentAnimation(), 1);
    ASSERT_EQ(count("InventaireIndice"), 2u);
    ASSERT_EQ(count("StyloInterface"), 1u);
    const int before = plays(kPanelSound);
    frameWith([&](RuntimeContext&) { obj("Interface")->SetCurrentAnimation(0); });
    mouse(kOnBag);
    check();
    EXPECT_EQ(plays(kPanelSound), before + 1);  // it opened again
    EXPECT_EQ(obj("Interface")->GetCurrentAnimation(), 1);
    EXPECT_EQ(count("InventaireIndice"), 2u);
    EXPECT_EQ(count("StyloInterface"), 1u);
    EXPECT_DOUBLE_EQ(obj("InventaireIndice", 0)->GetX(), 675);
    EXPECT_DOUBLE_EQ(obj("InventaireIndice", 1)->GetX(), 715);
}

}  // namespace
