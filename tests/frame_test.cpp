// The scene frame: event evaluation, the prologue, the routing scene and the
// reset of the progress variables, driven frame by frame through the host.
#include "fixture.h"

#include <cmath>

#include "frame/events.h"
#include "sheets/variables/variables.h"
#include "sheets/catalogue/objects.h"

using xol::Event;
using xol::List;

namespace xoltest {
namespace {

// Adds nothing to the fixture: each test gets a game and a working folder made in SetUp and
// removed in TearDown, so variables and files left by one test do not reach the next.
class FrameTest : public GameTest {};

// --- the routing scene ---

TEST_F(FrameTest, RoutingSceneSendsRoomsBelow110ToPieces1AndTheOthersToPieces2) {
    // The rows sit around the limit: 110 itself goes to Pieces2, while 109.5 still goes to
    // Pieces1, so the room is compared as a fraction and not rounded first. Zero and -1 count as
    // below the limit too.
    struct Case { double room; const char* scene; };
    for (Case c : {Case{100, "Pieces1"}, {110, "Pieces2"}, {160, "Pieces2"}, {0, "Pieces1"},
                   {-1, "Pieces1"}, {109.5, "Pieces1"}, {10, "Pieces1"}}) {
        SCOPED_TRACE(c.room);
        game->var("piecesAllerA") = c.room;
        enter("SceneNoire");
        EXPECT_EQ(game->sceneName(), "SceneNoire");  // the change waits for the end of the call
        game->step();
        EXPECT_EQ(game->sceneName(), c.scene);
    }
}

// The prologue would set niveauDebug to 0 and sansCodeDll to 0 or 1, so finding 4 and 7 unchanged
// shows that it did not run. The second half then calls the scene's entry by hand in a frame that
// is not its first.
TEST_F(FrameTest, RoutingSceneActsOnlyInItsFirstFrameAndRunsNoPrologue) {
    game->var("piecesAllerA") = 30;
    game->var("niveauDebug") = 4;
    game->var("sansCodeDll") = 7;
    enter("SceneNoire");
    EXPECT_EQ(num("niveauDebug"), 4);
    EXPECT_EQ(num("sansCodeDll"), 7);

    auto entry = reinterpret_cast<int (*)(RuntimeContext*)>(game->symbol("GDSceneEventsSceneNoire"));
    game->start("SceneNoire");
    game->step([](RuntimeContext&) {});  // a first frame that requests nothing
    game->step([&](RuntimeContext& ctx) { EXPECT_EQ(entry(&ctx), 0); });
    // A scene change only shows in the step after the one that requests it, so without this extra
    // step the name below would read SceneNoire even if the entry had asked for a change.
    game->step();
    EXPECT_EQ(game->sceneName(), "SceneNoire");
}

// --- the prologue ---

TEST_F(FrameTest, PrologueClearsTheDebugLevelAndFollowsCodeDllAtEachSceneStart) {
    // The fixture's working folder starts without Code.dll, which gives 1 at the first start. The
    // file is then added while the scene runs, and only the second enter turns the variable to 0.
    game->var("niveauDebug") = 3;
    enter("S31-AccueilHorloge");
    EXPECT_EQ(num("niveauDebug"), 0);
    EXPECT_EQ(num("sansCodeDll"), 1);
    touch("Code.dll");
    game->step();
    EXPECT_EQ(num("sansCodeDll"), 1);  // only a scene start tests the file
    enter("S31-AccueilHorloge");
    EXPECT_EQ(num("sansCodeDll"), 0);
}

TEST_F(FrameTest, PrologueHidesActionZonesFromTheNextFrameOn) {
    enter("S31-AccueilHorloge");
    RuntimeObject* seen = nullptr;
    // A function handed to step stands in for the scene's own events. The zone therefore keeps its
    // opacity of 40 through this frame, and the plain step that follows is the first to run the
    // prologue on it.
    game->step([&](RuntimeContext& ctx) {
        Event e(ctx);
        seen = e.create("ZoneAction", 10, 10, "");
        xol::setOpacity(seen, 40);
    });
    EXPECT_EQ(xol::opacity(seen), 40);
    game->step();
    EXPECT_EQ(xol::opacity(game->objects("ZoneAction").front()), 0);
}

// --- the reset ---

TEST_F(FrameTest, ResetAssignsTheProgressVariablesOnceAndKeepsTheRest) {
    // The variables to be reset get values other than those expected afterwards, such as 70
    // against 50 for volumeSonore, so an assignment that is left out shows. langue, lieuActuel and
    // phaseTransition hold values the reset has to keep.
    game->var("remiseAZero") = 1;
    game->var("langue") = 1;
    game->var("lieuActuel") = 42;
    game->var("indice3") = 2;
    game->var("volumeSonore") = 70;
    game->var("piecesAllerA") = -1;
    game->var("teleport/rdc") = 1;
    game->var("horlogesSections/Jeunesse") = 9999;
    game->var("porteSousSolOuverte") = 1;
    game->var("indicesCaches/Wikipedia") = 1;
    game->var("phonoComplete") = 1;
    game->var("planAffiche") = 1;
    game->var("prenomTrouve") = std::string("JULIETTE");
    game->var("phaseTransition") = 2;
    // The function is looked up by its mangled C++ name, which includes the parameter type:
    // renaming it or changing its parameter makes the lookup fail. The return type is not part of
    // that name, so the cast has to match it by hand.
    auto reset = reinterpret_cast<void (*)(RuntimeContext*)>(
        game->symbol("_Z39GDExternalEventsRemiseAzeroDesVariablesP14RuntimeContext"));
    ASSERT_NE(reset, nullptr);
    game->start("S31-AccueilHorloge");
    game->step([&](RuntimeContext& ctx) { reset(&ctx); });
    struct Row { const char* name; double value; };
    for (Row r : {Row{"horlogeAccueil", 800}, {"piecesAllerA", 0}, {"indice3", 0}, {"indice1", 0},
                  {"volumeSonore", 50}, {"jeunesseLivresEnPlace", 4}, {"teleport/rdc", 0},
                  {"teleport/SousSol", 0}, {"horlogesSections/Jeunesse", 800},
                  {"horlogesSections/Adulte", 800}, {"adulteLivres/DudevuruMorvex", 0},
                  {"remiseAZero", 0}, {"porteSousSolOuverte", 0}, {"indicesCaches/Wikipedia", 0},
                  {"phonoComplete", 0}, {"planAffiche", 0}, {"langue", 1},
                  {"lieuActuel", 42}, {"phaseTransition", 2}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(num(r.name), r.value);
    }
    // The type is checked apart from the content: the reset has to leave an empty text here, not a
    // number.
    EXPECT_TRUE(game->var("prenomTrouve").IsText());
    EXPECT_EQ(str("prenomTrouve"), "");
    EXPECT_EQ(str("idJoueur"), "");
}

TEST_F(FrameTest, ResetDoesNothingWithoutARequest) {
    game->var("indice3") = 2;
    game->var("remiseAZero") = 0;
    game->start("S31-AccueilHorloge");
    auto reset = reinterpret_cast<void (*)(RuntimeContext*)>(
        game->symbol("_Z39GDExternalEventsRemiseAzeroDesVariablesP14RuntimeContext"));
    ASSERT_NE(reset, nullptr);
    game->step([&](RuntimeContext& ctx) { reset(&ctx); });
    EXPECT_EQ(num("indice3"), 2);
    // A fraction counts as a request. The first call takes it and sets remiseAZero to 0, indice3
    // is then put back to 2, and the second call must leave that 2 alone. The final 0 in
    // remiseAZero proves that the first call did act.
    game->var("remiseAZero") = 0.5;
    game->step([&](RuntimeContext& ctx) {
        reset(&ctx);
        ctx.GetGameVariables().Get(xol::gv::indice3.index) = 2;
        reset(&ctx);  // a second call in the same frame finds no request
    });
    EXPECT_EQ(num("indice3"), 2);
    EXPECT_EQ(num("remiseAZero"), 0);
}

// --- event evaluation ---

TEST_F(FrameTest, GroupReadTakesTheFirstMemberInDeclaredOrder) {
    enter("Pieces1");
    // No instance made below holds -1, so the test also fails if the read never happens.
    double code = -1;
    game->step([&](RuntimeContext& ctx) {
        Event make(ctx);
        // The arrow is made before the zone, and with a different value, so reading in order of
        // creation would give 40 and reading in the group's order gives 30.
        var(make.create("Direction", 100, 100, "Interaction"), "Action") = 40;
        var(make.create("ZoneAction", 100, 100, "Interaction"), "Action") = 30;
        Event click(ctx);
        auto g = click.group<xol::obj::ObjetsCliquables>();
        // Drops members whose Action is 0, the default of a zone, so that such an instance cannot
        // be the first one read.
        g.keep([](auto o) { return xol::var(o, xol::obj::ObjetsCliquables::Action).GetValue() > 0; });
        code = xol::var(g.first(), xol::obj::ObjetsCliquables::Action).GetValue();
    });
    EXPECT_EQ(code, 30);  // ZoneAction comes before Direction in the group
}

TEST_F(FrameTest, SubEventsWorkOnCopiesAndCreationAsFirstUseStartsEmpty) {
    enter("Pieces1");
    game->step([&](RuntimeContext& ctx) {
        Event seed(ctx);
        seed.create("ZoneAction", 0, 0, "");
        seed.create("ZoneAction", 0, 0, "");

        Event parent(ctx);
        // Kept as a reference to the parent's own list, so that the size check after both
        // sub-events would see anything they added or removed.
        List& zones = parent.objects("ZoneAction");
        EXPECT_EQ(zones.size(), 2u);
        {
            Event first(parent);
            RuntimeObject* made = first.create("ZoneAction", 5, 5, "");
            EXPECT_EQ(first.objects("ZoneAction").size(), 3u);  // the parent's two and the new one
            EXPECT_EQ(num(made, "Action"), 0);                    // the type's default
        }
        {
            Event second(parent);
            EXPECT_EQ(second.objects("ZoneAction").size(), 2u);  // the sibling's instance is not here
            // Empties the second sub-event's copy. The parent still counts two zones afterwards.
            second.pickAny("ZoneAction").keep([](RuntimeObject&) { return false; });
        }
        EXPECT_EQ(zones.size(), 2u);  // nothing narrowed in a sub-event reaches the parent

        Event fresh(ctx);  // a top-level event whose first use creates
        fresh.create("ZoneAction", 1, 1, "");
        EXPECT_EQ(fresh.objects("ZoneAction").size(), 1u);
        Event all(ctx);
        // Two zones from the seed, one from the first sub-event and one from the event above make
        // four. The narrowing in the second sub-event only emptied a list and deleted no instance.
        EXPECT_EQ(all.objects("ZoneAction").size(), 4u);  // fetches see this frame's creations
    });
}

#ifdef XOL_CHECK_POSITIONS
// Built only when XOL_CHECK_POSITIONS is defined. EXPECT_DEATH runs its statement in a child
// process, so this process goes on after each expected stop. The call before them has the matching
// name and must pass.
TEST_F(FrameTest, ACheckBuildStopsOnAVariableReadAtAnotherTypesPosition) {
    enter("Pieces1");
    game->step([&](RuntimeContext& ctx) {
        Event e(ctx);
        RuntimeObject* zone = e.create("ZoneAction", 0, 0, "");
        // Position 2 of a zone is its Action; an image's angle is declared there too.
        xol::checkPosition(zone->GetVariables(), 2, "Action", zone->GetName());
        EXPECT_DEATH(xol::checkPosition(zone->GetVariables(), 2, "angleImage", zone->GetName()),
                     "angleImage declared at position 2, but ZoneAction holds \"Action\" there");
        EXPECT_DEATH(xol::checkPosition(ctx.GetGameVariables(), 2, "indice10", "game variables"),
                     "holds \"phaseTransition\"");
    });
}

TEST_F(FrameTest, ACheckBuildStopsOnAPickNarrowedWhileASubEventOfItsEventIsOpen) {
    enter("Pieces1");
    game->step([&](RuntimeContext& ctx) {
        Event seed(ctx);
        seed.create("ZoneAction", 0, 0, "");
        Event parent(ctx);
        // Both handles are taken before the sub-event opens. They stay tied to the parent's lists,
        // which is why narrowing through them inside the block is refused.
        auto zones = parent.pick<xol::obj::ZoneAction>();
        auto clickables = parent.group<xol::obj::ObjetsCliquables>();
        {
            Event sub(parent);
            auto own = sub.pick<xol::obj::ZoneAction>();
            EXPECT_FALSE(own.keep([](RuntimeObject&) { return false; }));  // the sub-event's own list
            EXPECT_DEATH(zones.keep([](RuntimeObject&) { return false; }),
                         "the list of ZoneAction narrowed while a sub-event of its event is open");
            EXPECT_DEATH(clickables.keep([](RuntimeObject&) { return false; }),
                         "the list of ObjetsCliquables narrowed while a sub-event of its event is open");
            // The same rule holds when the parent is asked directly, without a handle taken
            // earlier.
            EXPECT_DEATH(parent.groupWhere<xol::obj::ObjetsCliquables>([](RuntimeObject&) { return false; }),
                         "the list of ObjetsCliquables narrowed while a sub-event of its event is open");
        }
        // Still one zone: the sub-event emptied only its own list, and the refused calls ran in
        // child processes.
        EXPECT_EQ(zones.size(), 1u);
        EXPECT_TRUE(zones.keep([](RuntimeObject&) { return true; }));  // closed: the parent narrows again
    });
}
#endif

TEST_F(FrameTest, AnEmptyListReadsZeroAndThePlaceholder) {
    enter("Pieces1");
    game->step([&](RuntimeContext& ctx) {
        Event e(ctx);
        EXPECT_EQ(e.first("Direction"), nullptr);
        EXPECT_EQ(xol::opacity(e.first("Direction")), 0);
        auto arrow = e.pick<xol::obj::Direction>().first();
        // With no arrow in the list, the write lands in the shared placeholder. The next access
        // clears it, so the 12 is not read back as if an arrow held it.
        xol::var(arrow, xol::obj::Direction::Action) = 12;
        EXPECT_EQ(xol::var(arrow, xol::obj::Direction::Action).GetValue(), 0);
        EXPECT_EQ(e.count("NoSuchObject"), 0);
        EXPECT_EQ(e.sceneVar("neverSet").GetValue(), 0);
        EXPECT_EQ(ctx.GetSceneVariables().Get(999u).GetValue(), 0);
        // A child reached through the placeholder stays usable after the
        // next placeholder access, which reads 0 again.
        gd::Variable& child = xol::var(arrow, xol::obj::Direction::Verrouille).GetChild("c");
        child = 5;
        // Another type and another variable, yet the same placeholder: its child "c" reads 0 here
        // although 5 was just stored. The older reference must still accept and return 6.
        auto zone = e.pick<xol::obj::ZoneAction>().first();
        EXPECT_EQ(xol::var(zone, xol::obj::ZoneAction::Action).GetChild("c").GetValue(), 0);
        child = 6;
        EXPECT_EQ(child.GetValue(), 6);
    });
}

TEST_F(FrameTest, NumbersHandedAsIntegersTruncateTowardZeroAndStayInRange) {
    enter("Pieces1");
    game->step([&](RuntimeContext& ctx) {
        Event e(ctx);
        RuntimeObject* arrow = e.create("Direction", 0, 0, "");  // three animations
        struct Case { double value; int shown; };
        // The order of the rows matters, because one arrow serves them all. With animations 0 to
        // 2, 2.9 becomes 2 and -0.5 becomes 0. The huge values select nothing and leave the
        // animation of the row before, so -1e300 still shows 1. A NaN gives 0, not the 1 left
        // before it.
        for (Case c : {Case{2.9, 2}, {1e10, 2}, {-0.5, 0}, {1.0, 1}, {-1e300, 1}, {std::nan(""), 0}}) {
            SCOPED_TRACE(c.value);
            xol::setAnimation(arrow, c.value);
            EXPECT_EQ(xol::animation(arrow), c.shown);
        }
    });
}

TEST_F(FrameTest, SceneJustBeginsHoldsForTheWholeFirstCallAndChangeSceneWaits) {
    game->start("Pieces1");
    game->step([&](RuntimeContext& ctx) {
        EXPECT_TRUE(SceneJustBegins(*ctx.scene));
        ChangeScene(*ctx.scene, "Pieces2");
        EXPECT_TRUE(SceneJustBegins(*ctx.scene));
        ChangeScene(*ctx.scene, "SceneNoire");  // the last request wins
    });
    EXPECT_EQ(game->sceneName(), "Pieces1");
    // The pending change is carried out in this step, before the function runs, so this is already
    // the first frame of SceneNoire. The step after it is the second frame, where the condition no
    // longer holds.
    game->step([&](RuntimeContext& ctx) { EXPECT_TRUE(SceneJustBegins(*ctx.scene)); });
    EXPECT_EQ(game->sceneName(), "SceneNoire");
    game->step([&](RuntimeContext& ctx) { EXPECT_FALSE(SceneJustBegins(*ctx.scene)); });
}

TEST_F(FrameTest, EveryInGameSceneReturnsZeroAndRunsThePrologue) {
    for (const char* scene : {"Langage", "S00-Titre", "Pieces1", "Pieces2", "S9999-Credits", "S31-AccueilHorloge",
                              "S39-BanqueDePretMiniJeu", "S49-SalleExpoTableaux", "S61-MultimediaMiniJeu",
                              "S62-MultimediaPorteOuverte", "S89-PatrimonialeJournaux-MiniJeu",
                              "S95-SousSol-Etagere3", "S99-SousSol-Porte0MiniJeu",
                              "S121-JeunesseSalleAnim-MiniJeu", "S122-JeunesseBB1-MiniJeu",
                              "S153-PhonothequeEcoute", "S161-ReliureBureau"}) {
        SCOPED_TRACE(scene);
        // Set again for each scene, so the 0 read at the end of the round comes from that scene's
        // own prologue and not from an earlier one.
        game->var("niveauDebug") = 2;
        auto entry = reinterpret_cast<int (*)(RuntimeContext*)>(game->symbol(host::entryName(scene)));
        ASSERT_NE(entry, nullptr);
        // Starts the scene without running a frame, so the entry called by hand below runs in the
        // scene's first frame.
        game->start(scene);
        game->step([&](RuntimeContext& ctx) { EXPECT_EQ(entry(&ctx), 0); });
        EXPECT_EQ(num("niveauDebug"), 0);
    }
}

}  // namespace
}  // namespace xoltest
