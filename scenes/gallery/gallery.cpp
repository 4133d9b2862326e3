// The portrait gallery close-up (reached from room 40): seven portraits are
// hung in their frames in the order the list shows, each frame's caption
// under the cursor; a hidden spot by portrait 5 then brings poem piece 2,
// and once it is taken the scene fades back to room 40.
#include <string>

#include "frame/events.h"
#include "frame/scene.h"
#include "frame/variables.h"
#include "sheets/clicks/clicks.h"

namespace xol::gallery {
namespace {

// Object variables of a frame zone.
constexpr unsigned int kCaption = 0;  // legendeTableau
constexpr unsigned int kIndex = 1;    // numeroTableau
constexpr double kSpotIndex = 10;

// Declared scene variable: the pulse step of portrait 5.
constexpr unsigned int kPulseStep = 0;

const char* const kClickTimer = "Clic";
constexpr double kClickSeconds = 0.1;

struct Frame {
    double x, y;
    double scale;  // 0: the type's own
    const char* french;
    const char* english;
};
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

const std::string kPortraits[] = {"Tableau0", "Tableau1", "Tableau2", "Tableau3",
                                  "Tableau4", "Tableau5", "Tableau6"};

double index(RuntimeObject& o) { return var(o, kIndex).GetValue(); }

void remove(Event& e, List& list) {
    Event::each(list, [&](RuntimeObject& o) { o.DeleteFromScene(e.scene()); });
}

void setUp(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    e.game(gv::phaseTransition) = 1;
    e.game(gv::musiqueDemandee) = 2;
    e.game(gv::lieuActuel) = 0;
    e.game(gv::modeCurseur) = 1;
    e.game(gv::interfaceVisible) = 0;
    {
        Event decor(e);
        decor.create("Decor", 0, 0, "Decor");
    }
    clicks::placeArrow(e, 650, 500, "Interaction", 40, 140);
    const double langue = e.game(gv::langue).GetValue();
    for (std::size_t k = 0; k < std::size(kFrames); ++k) {
        const Frame& f = kFrames[k];
        Event zone(e);
        RuntimeObject* made = zone.create("TableauAction", f.x, f.y, "Interaction");
        if (f.scale != 0)
            if (auto* s = sprite(made)) s->ChangeScale(f.scale, "=");
        Event::each(zone.objects("TableauAction"), [&](RuntimeObject& o) { var(o, kIndex) = static_cast<double>(k); });
        Event same(zone);
        List& zones = same.objects("TableauAction");
        if (Event::keep(zones, [&](RuntimeObject& o) { return index(o) == static_cast<double>(k); })) {
            if (langue == 0) Event::each(zones, [&](RuntimeObject& o) { var(o, kCaption).SetString(f.french); });
            if (langue == 1) Event::each(zones, [&](RuntimeObject& o) { var(o, kCaption).SetString(f.english); });
        }
    }
    {
        Event panel(e);
        RuntimeObject* list = panel.create("TableauxListe", 0, 330, "Interaction");
        setAnimation(list, 6);
        panel.create("Encarts", 55, 15, "Interaction");
        panel.create("TableauTexte", 80, 40, "Interaction");
        RuntimeObject* box = panel.first("Encarts");
        const int z = box ? box->GetZOrder() + 1 : 1;
        Event::each(panel.objects("TableauTexte"), [&](RuntimeObject& o) { o.SetZOrder(z); });
    }
    {
        Event hide(e);
        List all = hide.objects("TableauAction");
        for (RuntimeObject* one : all)
            if (hide.game(gv::niveauDebug).GetValue() == 0) setOpacity(one, 0);
    }
}

void hangPortrait(Event& click) {
    Event listShown(click);
    List& lists = listShown.objects("TableauxListe");
    if (!Event::keep(lists, [](RuntimeObject& o) { return opacity(o) > 0; })) return;
    Event expected(listShown);
    const double wanted = animation(expected.first("TableauxListe"));
    List& zones = expected.objects("TableauAction");
    if (!Event::keep(zones, [](RuntimeObject& o) { return index(o) < kSpotIndex; })) return;
    if (!Event::keep(zones, [&](RuntimeObject& o) { return index(o) == wanted; })) return;
    const std::string name = "Tableau" + GDpriv::CommonInstructions::ToString(index(*zones.front()));
    {
        ObjectListsMap portraits;
        for (const std::string& p : kPortraits) portraits[p] = &expected.forCreation(p);
        CreateObjectFromGroupOnScene(expected.scene(), portraits, name, 0, 0, "");
    }
    remove(expected, zones);
    expected.game(gv::effetSonore) = 16;
    {
        Event last(expected);
        List& l = last.objects("TableauxListe");
        if (Event::keep(l, [](RuntimeObject& o) { return animation(o) == 0; }))
            Event::each(l, [](RuntimeObject& o) { setOpacity(o, 0); });
    }
    {
        Event next(expected);
        List& l = next.objects("TableauxListe");
        if (Event::keep(l, [](RuntimeObject& o) { return animation(o) != 0; }))
            Event::each(l, [](RuntimeObject& o) { setAnimation(o, animation(o) - 1); });
    }
}

void spotClick(Event& click) {
    Event listHidden(click);
    List& lists = listHidden.objects("TableauxListe");
    if (!Event::keep(lists, [](RuntimeObject& o) { return opacity(o) == 0; })) return;
    Event spot(listHidden);
    List& zones = spot.objects("TableauAction");
    if (!Event::keep(zones, [](RuntimeObject& o) { return index(o) == kSpotIndex; })) return;
    {
        Event gone(spot);
        if (gone.count("TableauAction") > 0) remove(gone, gone.objects("TableauAction"));
    }
    {
        Event piece(spot);
        if (piece.count("Indice2") == 0) {
            piece.create("Indice2", 200, 400, "Interaction");
            piece.game(gv::effetSonore) = 7;
        }
    }
}

void frames(RuntimeContext& ctx) {
    {
        Event over(ctx);
        if (over.collide("Curseur", "TableauAction")) {
            {
                Event caption(over);
                List& zones = caption.objects("TableauAction");
                if (Event::keep(zones, [](RuntimeObject& o) { return index(o) < kSpotIndex; })) {
                    const std::string& legend = var(zones.front(), kCaption).GetString();
                    Event::each(caption.objects("TableauTexte"), [&](RuntimeObject& o) {
                        if (auto* t = text(&o)) t->SetString(legend);
                    });
                    Event::each(caption.objects("Encarts"), [](RuntimeObject& o) { setOpacity(o, 255); });
                }
            }
            {
                Event click(over);
                if (MouseButtonPressed(click.scene(), "Left") &&
                    TimerElapsedTime(click.scene(), kClickSeconds, kClickTimer)) {
                    ResetTimer(click.scene(), kClickTimer);
                    hangPortrait(click);
                    spotClick(click);
                }
            }
        }
    }
    {
        Event off(ctx);
        if (off.collide("Curseur", "TableauAction", true)) {
            Event shown(off);
            List& texts = shown.objects("TableauTexte");
            if (Event::keep(texts, [](RuntimeObject& o) { return text(&o) && !text(&o)->GetString().empty(); })) {
                Event::each(shown.objects("Encarts"), [](RuntimeObject& o) { setOpacity(o, 0); });
                Event::each(texts, [](RuntimeObject& o) { text(&o)->SetString(""); });
            }
        }
    }
    {
        Event visibility(ctx);
        const double hidden = 255 * visibility.game(gv::niveauDebug).GetValue();
        List& zones = visibility.objects("TableauAction");
        if (Event::keep(zones, [&](RuntimeObject& o) { return opacity(o) != hidden; }))
            Event::each(zones, [&](RuntimeObject& o) { setOpacity(o, hidden); });
    }
}

void hiddenSpot(RuntimeContext& ctx) {
    Event allHung(ctx);
    List& lists = allHung.objects("TableauxListe");
    if (!Event::keep(lists, [](RuntimeObject& o) { return opacity(o) == 0; })) return;
    {
        Event waiting(allHung);
        if (waiting.count("Indice2") == 0 && waiting.game(gv::indice(2)).GetValue() < 2) {
            {
                Event spot(waiting);
                if (spot.count("TableauAction") == 0 && spot.count("Tableau5") == 1) {
                    RuntimeObject* made = spot.create("TableauAction", 500, 150, "Interaction");
                    var(made, kIndex) = kSpotIndex;
                    var(made, kCaption).SetString("");
                    if (auto* s = sprite(made)) s->ChangeScale(3, "=");
                }
            }
            {
                Event pulse(waiting);
                gd::Variable& step = pulse.ctx().GetSceneVariables().Get(kPulseStep);
                Event::each(pulse.objects("Tableau5"),
                            [&](RuntimeObject& o) { setOpacity(o, opacity(o) + step.GetValue()); });
                Event turn(pulse);
                if (Event::keep(turn.objects("Tableau5"),
                                [](RuntimeObject& o) { return opacity(o) < 50 || opacity(o) > 250; }))
                    step = step.GetValue() * -1;
            }
        }
    }
    {
        Event out(allHung);
        if (out.game(gv::indice(2)).GetValue() == 2 && out.game(gv::phaseTransition).GetValue() == 0) {
            Event::each(out.objects("Tableau5"), [](RuntimeObject& o) { setOpacity(o, 255); });
            out.game(gv::actionDestination) = 40;
            out.game(gv::phaseTransition) = 2;
        }
    }
}

void ownEvents(RuntimeContext& ctx) {
    setUp(ctx);
    frames(ctx);
    hiddenSpot(ctx);
}

}  // namespace
}  // namespace xol::gallery

XOL_EXPORT int GDSceneEventsS49_45SalleExpoTableaux(RuntimeContext* ctx) {
    return xol::frame::runInGame(ctx, xol::gallery::ownEvents);
}
