// The portrait gallery close-up (reached from room 40): seven portraits are
// hung in their frames in the order the list shows, each frame's caption
// under the cursor; a hidden spot by portrait 5 then brings poem piece 2,
// and once it is taken the scene fades back to room 40.
#include <string>

#include "frame/events.h"
#include "sheets/routing/routing.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "sheets/clicks/clicks.h"
#include "sheets/catalogue/objects.h"
#include "scenes/gallery/names.h"
#include "sheets/catalogue/sounds.h"

namespace xol::gallery {
namespace {

// The numeroTableau of the spot zone.
constexpr double kSpotIndex = 10;

// The pulse step of portrait 5.
constexpr SceneVar pasPulsationTableau = scenevar::Gallery::pasPulsationTableau;

// Shared by both uses of a click, hanging a portrait and taking the hidden spot. A press counts
// only once kClickSeconds have passed on this timer, and counting it resets the timer, so a button
// held down gives at most one click per 0.1 seconds.
const char* const kClickTimer = "Clic";
constexpr double kClickSeconds = 0.1;

// One row per frame: where its click zone goes, how large it is, and the caption in each language.
struct Frame {
    double x, y;
    double scale;  // 0: the type's own
    const char* french;
    const char* english;
};
// The row number is the portrait's number: it becomes the zone's numeroTableau, the end of the
// created object's name and the list animation that asks for it. Reordering rows therefore changes
// which portrait hangs where, and row numbers must stay below kSpotIndex, or the zone would count
// as the hidden spot.
constexpr Frame kFrames[] = {
    {120, 240, 0, "Zoologiste et auteur de -Ornithologie-", "Zoologist and author of -Ornithologie-"},
    {280, 220, 1.5, "Juge, archeologue, specialiste de Francois Dravo",
     "Judge, archeologist, expert about Francois Dravo"},
    {195, 230, 1.1, "Mediateur pendant les guerres de religion", "Negotiator during the French Religious Wars"},
    {390, 210, 1.8, "Poete, soldat, ennemi des Huguenots et Jesuites", "Poet, soldier, enemy of Huguenots and Jesuits"},
    {50, 245, 1.0, "Ami de Vaudrelm, et -Pellix- de son siecle", "Vaudrelm' friend, and -Pellix- of his century"},
    {510, 200, 2.0, "Avocat et fondateur de l'algebre nouvelle", "Lawyer and founder of the new algebra"},
    {660, 190, 2.1, "Celebre auteur de Gargantua et Pantagruel", "Famous author of Gargantua and Pantagruel"},
};

// The types hangPortrait may create by a name built at run time, so a new portrait needs an entry
// here as well as a row in kFrames.
constexpr ObjectName kPortraits[] = {obj::Tableau0::name, obj::Tableau1::name, obj::Tableau2::name,
                                         obj::Tableau3::name, obj::Tableau4::name, obj::Tableau5::name,
                                         obj::Tableau6::name};

double index(Obj<obj::TableauAction> o) { return var(o, obj::TableauAction::numeroTableau).GetValue(); }

// Acts on the scene's first frame only. Frame zones, list and caption box are all made here; the
// hidden spot is left to hiddenSpot, which makes it once every portrait hangs.
void setUp(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    e.game(gv::phaseTransition) = 1;
    e.game(gv::musiqueDemandee) = music::kWelcome;
    e.game(gv::lieuActuel) = 0;
    e.game(gv::modeCurseur) = 1;
    e.game(gv::interfaceVisible) = 0;
    {
        Event decor(e);
        decor.create(obj::Decor::name, 0, 0, "Decor");
    }
    clicks::placeArrow(e, 650, 500, "Interaction", 40, 140);
    const double langue = e.game(gv::langue).GetValue();
    for (std::size_t k = 0; k < std::size(kFrames); ++k) {
        const Frame& f = kFrames[k];
        Event zone(e);
        auto made = zone.create<obj::TableauAction>(f.x, f.y, "Interaction");
        if (f.scale != 0) setScale(made, f.scale);
        // Row 3, for example, gets numeroTableau 3, which later matches list animation 3 and gives
        // the name Tableau3.
        zone.pick<obj::TableauAction>().each(
            [&](auto o) { var(o, obj::TableauAction::numeroTableau) = static_cast<double>(k); });
        Event same(zone);
        auto zones = same.pick<obj::TableauAction>();
        // Narrows to the zone numbered in this step, so a caption lands on its own frame. A langue
        // other than 0 or 1 leaves the caption unset.
        if (zones.keep([&](auto o) { return index(o) == static_cast<double>(k); })) {
            if (langue == 0)
                zones.each([&](auto o) { var(o, obj::TableauAction::legendeTableau).SetString(f.french); });
            if (langue == 1)
                zones.each([&](auto o) { var(o, obj::TableauAction::legendeTableau).SetString(f.english); });
        }
    }
    {
        Event panel(e);
        auto list = panel.create<obj::TableauxListe>(0, 330, "Interaction");
        // The list starts at portrait 6 and counts down, so the hanging order is 6, 5, 4, 3, 2, 1,
        // 0.
        setAnimation(list, 6);
        panel.create(obj::Encarts::name, 55, 15, "Interaction");
        panel.create(obj::TableauTexte::name, 80, 40, "Interaction");
        RuntimeObject* box = panel.first(obj::Encarts::name);
        // Puts the caption text one layer above its box so the box can't cover it; without a box
        // the text goes to layer 1.
        const int z = box ? box->GetZOrder() + 1 : 1;
        panel.pick<obj::TableauTexte>().each([&](RuntimeObject& o) { o.SetZOrder(z); });
    }
    {
        Event hide(e);
        List all = hide.objects(obj::TableauAction::name);
        for (RuntimeObject* one : all)
            if (hide.game(gv::niveauDebug).GetValue() == 0) setOpacity(one, 0);
    }
}

// Gets the zones under the cursor from the click and narrows them step by step: the list must
// still be visible, and the zone's number must equal the list's animation. A click on the wrong
// frame returns before anything changes.
void hangPortrait(Within click) {
    Event listShown(click);
    auto lists = listShown.pick<obj::TableauxListe>();
    if (!lists.keep([](RuntimeObject& o) { return opacity(o) > 0; })) return;
    Event expected(listShown);
    const double wanted = animation(expected.first(obj::TableauxListe::name));
    auto zones = expected.pick<obj::TableauAction>();
    if (!zones.keep([](auto o) { return index(o) < kSpotIndex; })) return;
    if (!zones.keep([&](auto o) { return index(o) == wanted; })) return;
    // Read while the zone still exists, since it is deleted below. Zone 6 gives "Tableau6".
    const std::string name = "Tableau" + GDpriv::CommonInstructions::ToString(index(zones.first()));
    {
        ObjectListsMap portraits;
        for (const ObjectName& p : kPortraits) portraits[p] = &expected.forCreation(p);
        CreateObjectFromGroupOnScene(expected.scene(), portraits, name, 0, 0, "");
    }
    // Without its zone a filled frame takes no more clicks and shows no caption.
    deletePicked(expected, zones);
    expected.game(gv::effetSonore) = sound::kPut;
    {
        // This must come before the step down. In the other order a list at animation 1 would drop
        // to 0 and be hidden by the same click, and portrait 0 could not be hung.
        Event last(expected);
        auto l = last.pick<obj::TableauxListe>();
        if (l.keep([](RuntimeObject& o) { return animation(o) == 0; }))
            l.each([](RuntimeObject& o) { setOpacity(o, 0); });
    }
    {
        Event next(expected);
        auto l = next.pick<obj::TableauxListe>();
        if (l.keep([](RuntimeObject& o) { return animation(o) != 0; }))
            l.each([](RuntimeObject& o) { setAnimation(o, animation(o) - 1); });
    }
}

// Works only once the list is hidden, and only on the zone numbered kSpotIndex. It removes that
// zone and brings out the piece unless one is already there, so the piece and its sound come once.
void spotClick(Within click) {
    Event listHidden(click);
    auto lists = listHidden.pick<obj::TableauxListe>();
    if (!lists.keep([](RuntimeObject& o) { return opacity(o) == 0; })) return;
    Event spot(listHidden);
    auto zones = spot.pick<obj::TableauAction>();
    if (!zones.keep([](auto o) { return index(o) == kSpotIndex; })) return;
    {
        Event gone(spot);
        if (gone.count(obj::TableauAction::name) > 0) deletePicked(gone, obj::TableauAction::name);
    }
    {
        Event piece(spot);
        if (piece.count(obj::Indice2::name) == 0) {
            piece.create(obj::Indice2::name, 200, 400, "Interaction");
            piece.game(gv::effetSonore) = sound::kReveal;
        }
    }
}

// Runs every frame. Caption and click each get their own event, so narrowing the zones to real
// frames for the caption doesn't take the hidden spot away from spotClick.
void frames(RuntimeContext& ctx) {
    {
        Event over(ctx);
        if (over.collide(obj::Curseur::name, obj::TableauAction::name)) {
            {
                Event caption(over);
                auto zones = caption.pick<obj::TableauAction>();
                if (zones.keep([](auto o) { return index(o) < kSpotIndex; })) {
                    // A reference into the zone's own variable, used up before the click below can
                    // delete that zone.
                    const std::string& legend = var(zones.first(), obj::TableauAction::legendeTableau).GetString();
                    caption.pick<obj::TableauTexte>().each([&](RuntimeObject& o) {
                        if (auto* t = text(&o)) t->SetString(legend);
                    });
                    caption.pick<obj::Encarts>().each([](RuntimeObject& o) { setOpacity(o, 255); });
                }
            }
            {
                Event click(over);
                if (MouseButtonPressed(click.scene(), "Left") &&
                    TimerElapsedTime(click.scene(), kClickSeconds, kClickTimer)) {
                    ResetTimer(click.scene(), kClickTimer);
                    // Both handlers see every click; the list's opacity decides which one acts.
                    // After the last portrait hangs, spotClick already finds the list hidden, but
                    // the picked zone is number 0 and not 10, so it does nothing.
                    hangPortrait(click);
                    spotClick(click);
                }
            }
        }
    }
    {
        Event off(ctx);
        if (off.collide(obj::Curseur::name, obj::TableauAction::name, true)) {
            Event shown(off);
            auto texts = shown.pick<obj::TableauTexte>();
            // An empty text means the caption has been cleared already, so the box and text are
            // changed once on leaving a frame and not on every frame after.
            if (texts.keep([](RuntimeObject& o) { return text(&o) && !text(&o)->GetString().empty(); })) {
                shown.pick<obj::Encarts>().each([](RuntimeObject& o) { setOpacity(o, 0); });
                texts.each([](RuntimeObject& o) { text(&o)->SetString(""); });
            }
        }
    }
    {
        Event visibility(ctx);
        // With niveauDebug 0 this is 0 and the zones are invisible; with 1 it is 255 and they show
        // fully. Testing it each frame lets a change of level take effect at once, and covers the
        // spot zone made after setUp.
        const double hidden = 255 * visibility.game(gv::niveauDebug).GetValue();
        auto zones = visibility.pick<obj::TableauAction>();
        if (zones.keep([&](RuntimeObject& o) { return opacity(o) != hidden; }))
            zones.each([&](RuntimeObject& o) { setOpacity(o, hidden); });
    }
}

// Waits for the hidden list, the sign that all seven portraits hang. Until the piece is out or
// taken, it keeps the spot in place and portrait 5 pulsing; once the piece is taken, it leaves the
// room.
void hiddenSpot(RuntimeContext& ctx) {
    Event allHung(ctx);
    auto lists = allHung.pick<obj::TableauxListe>();
    if (!lists.keep([](RuntimeObject& o) { return opacity(o) == 0; })) return;
    {
        Event waiting(allHung);
        if (waiting.count(obj::Indice2::name) == 0 && waiting.game(gv::indice(2)).GetValue() < 2) {
            {
                Event spot(waiting);
                // The count of zones is 0 only after the last frame's zone is gone and before the
                // spot exists, so the spot is made once.
                if (spot.count(obj::TableauAction::name) == 0 && spot.count(obj::Tableau5::name) == 1) {
                    auto made = spot.create<obj::TableauAction>(500, 150, "Interaction");
                    var(made, obj::TableauAction::numeroTableau) = kSpotIndex;
                    var(made, obj::TableauAction::legendeTableau).SetString("");
                    setScale(made, 3);
                }
            }
            {
                Event pulse(waiting);
                // A reference to the scene variable, so the sign change below lasts into the next
                // frame.
                gd::Variable& step = sceneVar(pulse, pasPulsationTableau);
                changeOpacity(pulse.pick<obj::Tableau5>(), step.GetValue());
                Event turn(pulse);
                // Turns the pulse round outside 50 to 250. With a step of -5, an opacity of 45
                // makes the step 5, and the next frame is back at 50. The step is applied per
                // frame, not per second.
                if (turn.pick<obj::Tableau5>().keep([](RuntimeObject& o) { return opacity(o) < 50 || opacity(o) > 250; }))
                    step = step.GetValue() * -1;
            }
        }
    }
    {
        Event out(allHung);
        // setUp sets phaseTransition to 1, so leaving waits until it is back to 0.
        if (out.game(gv::indice(2)).GetValue() == 2 && out.game(gv::phaseTransition).GetValue() == 0) {
            // The pulse may have stopped at a dim value, so the portrait is made opaque before the
            // scene leaves.
            out.pick<obj::Tableau5>().each([](RuntimeObject& o) { setOpacity(o, 255); });
            routing::moveTo(out, 40);
        }
    }
}

// frames comes before hiddenSpot, so the click that hides the list is noticed in the same frame,
// while the new spot can't be hit until the next one.
void ownEvents(RuntimeContext& ctx) {
    setUp(ctx);
    frames(ctx);
    hiddenSpot(ctx);
}

}  // namespace
}  // namespace xol::gallery

XOL_EXPORT int GDSceneEventsS49_45SalleExpoTableaux(RuntimeContext* ctx) {
    return xol::runInGame(ctx, xol::gallery::ownEvents);
}
