// The loan desk close-up: three dispensers rise with a random kind of
// document; the player lays documents on the desk and takes them away, and
// the library card accepts exactly ten lendable ones, which brings poem
// piece 1 a second later.
#include <string>

#include "frame/events.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "sheets/catalogue/objects.h"
#include "scenes/loan-desk/names.h"
#include "sheets/catalogue/sounds.h"

namespace xol::loanDesk {
namespace {

using GDpriv::CommonInstructions::Random;

// Scene variables.
constexpr SceneVar nbreDocuments = scenevar::LoanDesk::nbreDocuments;
// Counts part of what nbreDocuments already includes. The kinds with a counter are the two the
// card does not accept, and validDesk needs both counts at 0.
constexpr SceneVar nbreJeux = scenevar::LoanDesk::nbreJeux;
constexpr SceneVar nbreJournaux = scenevar::LoanDesk::nbreJournaux;

// A document laid on the desk, by the animation of its dispenser:
// X = x + Random(xRange), Y = y + Random(yRange), scale = scale + Random(20) / 100.
struct Kind {
    ObjectName object;
    double x, xRange, y, yRange;
    double scale;         // 0: left as created
    const SceneVar* counter;  // the count of this kind, nullptr for none
};
constexpr Kind kKinds[] = {
    {obj::BD::name, 0, 0, 50, 100, 0.8, nullptr},
    {obj::CD::name, 200, 20, 80, 50, 0, nullptr},
    {obj::Journal::name, 500, 40, 200, 50, 0.6, &nbreJournaux},
    {obj::Livre::name, 0, 0, 200, 20, 0.6, nullptr},
    {obj::Jeu::name, 450, 50, 0, 20, 0.6, &nbreJeux},
    {obj::Periodique::name, 200, 50, 150, 100, 0.6, nullptr},
};
// Each value is at once the index in kKinds and the animation of the dispenser: 2 is Journal in
// both. Reordering one without the other would lay down a different document from the one shown.
enum : int { BD, CD, Journal, Livre, Jeu, Periodique };
// A click takes away one document of each kind under the cursor, in this order.
constexpr int kRemovalOrder[] = {Periodique, BD, CD, Livre, Journal, Jeu};
// The accepted card clears the desk in this order.
constexpr int kClearingOrder[] = {BD, Journal, Jeu, CD, Livre, Periodique};
constexpr ObjectName kDeskObjects[] = {obj::BD::name,    obj::CD::name,  obj::Journal::name,
                                           obj::Livre::name, obj::Jeu::name, obj::Periodique::name};

constexpr double kDispenserX[] = {80, 270, 460};
// Below the 650 that dispenser tests for, so a new dispenser sets off upwards at its first step.
constexpr double kDispenserY = 700;

// The desk takes a press this often, checks the card's lock this often, and
// gives its piece this long after the card is accepted.
const char* const kClickTimer = "clicDocuments";
constexpr double kClickSeconds = 0.25;
const char* const kLockTimer = "verifCarte";
constexpr double kLockSeconds = 1;
const char* const kRewardTimer = "AffichageIndiceMinijeu";
constexpr double kRewardSeconds = 1;

double countOf(Event& e, SceneVar v) { return sceneVar(e, v).GetValue(); }

bool validDesk(Event& e) {
    return countOf(e, nbreDocuments) == 10 && countOf(e, nbreJournaux) == 0 && countOf(e, nbreJeux) == 0;
}
// Not the plain opposite of validDesk: more than ten documents would satisfy neither. addDocument
// stops at ten, which keeps every desk on one side or the other.
bool invalidDesk(Event& e) {
    return countOf(e, nbreJeux) > 0 || countOf(e, nbreJournaux) > 0 || countOf(e, nbreDocuments) < 10;
}

void setUp(Event& e) {
    e.game(gv::phaseTransition) = 1;
    e.game(gv::musiqueDemandee) = music::kWelcome;
    e.game(gv::inutilisee19) = 0;
    e.game(gv::lieuActuel) = 39;
    e.game(gv::modeCurseur) = 1;
    e.game(gv::interfaceVisible) = 0;
    e.create(obj::Decor::name, 0, 0, "Decor");
    e.create(obj::Direction::name, 650, 550, "Interaction");
    {
        Event arrow(e);
        auto arrows = arrow.pick<obj::Direction>();
        // An Action of 0 marks the arrow just created; one that already has an action is left
        // alone.
        if (arrows.keep([](auto o) { return var(o, obj::Direction::Action).GetValue() == 0; }))
            arrows.each([](auto o) {
                var(o, obj::Direction::Action) = 30;
                setAnimation(o, 1);
                if (auto* s = sprite(o)) s->SetDirection(140);
            });
    }
    Event desk(e);
    // The card stands for the whole setup of the desk: if it exists, neither it nor the dispensers
    // are created again.
    if (desk.count(obj::Carte::name) != 0) return;
    desk.create(obj::Carte::name, 450, 350, "Interaction");
    for (double x : kDispenserX) {
        Event one(desk);
        auto menu = one.create<obj::DocumentsMenu>(x, kDispenserY, "Interaction");
        if (!menu) continue;
        // Random(2) gives 0, 1 or 2, so the pulse step becomes one, two or three times its default
        // and the dispensers need not pulse at the same speed.
        var(menu, obj::DocumentsMenu::pasPulsation) =
            var(menu, obj::DocumentsMenu::pasPulsation).GetValue() * (Random(2) + 1);
        var(menu, obj::DocumentsMenu::etatMenu) = 1;
    }
    desk.pick<obj::DocumentsMenu>().each([](RuntimeObject& o) { setScale(o, 0.8); });
}

// One dispenser's pulse and course: up at the bottom, ready at the top, down
// once used.
void dispenser(Obj<obj::DocumentsMenu> o) {
    // The state runs in a circle: 1 at the bottom means start rising, 2 is rising, 0 is ready at
    // the top. addDocument sets 1 again, which at the top means go down, and the cycle restarts.
    gd::Variable& pulse = var(o, obj::DocumentsMenu::pasPulsation);
    gd::Variable& state = var(o, obj::DocumentsMenu::etatMenu);
    setOpacity(o, opacity(o) + pulse.GetValue());
    // The step changes sign below 180 and above 254, so the opacity swings between about these two
    // values.
    if (opacity(o) < 180) pulse = -pulse.GetValue();
    if (opacity(o) > 254) pulse = -pulse.GetValue();
    if (o->GetY() >= 650 && state.GetValue() == 1) {
        // A dispenser coming back down may have passed 650 and is set exactly on it. A new one
        // standing still at 700 is not moved.
        if (!o->IsStopped()) o->SetY(650);
        setAnimation(o, Random(5));
        // Forces add up. A returning dispenser still carries its downward 150, so it rises at 150,
        // whereas a new one rises at 300.
        o->AddForce(0, -300, 1);
        state = 2;
    }
    if (o->GetY() <= 500) {
        // Asking for movement here and for rest below keeps the two cases apart: a dispenser is
        // stopped once on arrival, and the downward force is added once instead of in every frame.
        if (state.GetValue() == 2 && !o->IsStopped()) {
            o->ClearForce();
            state = 0;
        }
        if (state.GetValue() == 1 && o->IsStopped()) o->AddForce(0, 150, 1);
    }
}

void addDocument(Within click) {
    Event add(click);
    auto menus = add.pick<obj::DocumentsMenu>();
    // Only dispensers waiting at the top give documents; one on its way up or down ignores the
    // click.
    if (!menus.keep([](auto o) { return var(o, obj::DocumentsMenu::etatMenu).GetValue() == 0; }))
        return;
    if (!add.collide(obj::Curseur::name, obj::DocumentsMenu::name)) return;
    {
        Event full(add);
        // Read before the count is raised below. Otherwise the tenth document would also set off
        // the refusal sound.
        if (countOf(full, nbreDocuments) >= 10) full.game(gv::effetSonore) = sound::kCancel;
    }
    Event lay(add);
    if (countOf(lay, nbreDocuments) >= 10) return;
    lay.game(gv::effetSonore) = sound::kBookFall;
    // Raised before the documents are placed, because the Z order below uses the new count.
    sceneVar(lay, nbreDocuments) += 1;
    int animationNumber = 0;
    for (const Kind& k : kKinds) {
        const int shown = animationNumber++;
        Event kind(lay);
        if (!kind.pick<obj::DocumentsMenu>().keep([&](RuntimeObject& o) { return animation(o) == shown; }))
            continue;
        // A range of 0 means a fixed place and draws no random number. For CD, X falls between 200
        // and 220 and Y between 80 and 130.
        const double x = k.x + (k.xRange > 0 ? Random(k.xRange) : 0);
        const double y = k.y + (k.yRange > 0 ? Random(k.yRange) : 0);
        RuntimeObject* doc = kind.create(k.object, x, y, "");
        if (!doc) continue;
        if (k.scale > 0) setScale(doc, k.scale + Random(20) / 100);
        // The first document is raised by 5 and the tenth by 50, so for equal starting orders the
        // later one lies on top.
        doc->SetZOrder(doc->GetZOrder() + toInt(5 * countOf(kind, nbreDocuments)));
        if (k.counter) sceneVar(kind, *k.counter) += 1;
    }
    // Sends the used dispenser down. It starts moving in the next frame, since ownEvents steps the
    // dispensers before it handles the click.
    lay.pick<obj::DocumentsMenu>().each([](auto o) { var(o, obj::DocumentsMenu::etatMenu) = 1; });
}

void removeDocuments(Within click) {
    Event remove(click);
    // Joins the six kinds into one group, so the collision holds if a document of any kind is
    // touched and keeps those under the cursor.
    auto desk = remove.together(kDeskObjects);
    if (!remove.collide(obj::Curseur::name, desk)) return;
    if (countOf(remove, nbreDocuments) <= 0) return;
    remove.game(gv::effetSonore) = sound::kBookFall;
    for (int at : kRemovalOrder) {
        const Kind& k = kKinds[at];
        Event one(remove);
        if (one.objects(k.object).empty()) continue;
        // Leaves one document picked, which matches the single step taken off the counters. With a
        // BD and a Livre under the cursor, two passes succeed and nbreDocuments drops by 2.
        one.pickRandom(k.object);
        if (k.counter) sceneVar(one, *k.counter) -= 1;
        sceneVar(one, nbreDocuments) -= 1;
        deletePicked(one, k.object);
    }
}

void cardClick(Within click) {
    Event card(click);
    if (!card.collide(obj::Curseur::name, obj::Carte::name)) return;
    {
        Event accept(card);
        if (validDesk(accept)) {
            accept.game(gv::effetSonore) = sound::kPut;
            deletePicked(accept, obj::Carte::name);
            deleteEveryInstance(accept, obj::DocumentsMenu::name);
            for (int at : kClearingOrder) deleteEveryInstance(accept, kKinds[at].object);
            // Starts the wait for the piece. The counters are left as they are on purpose of the
            // reward test, which needs nbreDocuments still at 10; for the same reason the refusal
            // below stays silent.
            ResetTimer(accept.scene(), kRewardTimer);
        }
    }
    Event refuse(card);
    if (invalidDesk(refuse)) refuse.game(gv::effetSonore) = sound::kCancel;
}

// The card shows free only while the desk would be accepted.
void cardLock(Within click) {
    Event lock(click);
    // Reached only through an accepted click, so the lock is brought up to date on clicks, and at
    // most once a second.
    if (!TimerElapsedTime(lock.scene(), kLockSeconds, kLockTimer)) return;
    ResetTimer(lock.scene(), kLockTimer);
    {
        Event free(lock);
        auto cards = free.pick<obj::Carte>();
        // Looks at the total alone. With ten documents including a Jeu the card is freed here and
        // locked again by the block below, which is why that block has to come second.
        if (countOf(free, nbreDocuments) == 10 &&
            cards.keep([](auto o) { return var(o, obj::Carte::Verrouille).GetValue() != 0; }))
            cards.each([](auto o) { var(o, obj::Carte::Verrouille) = 0; });
    }
    Event locked(lock);
    auto cards = locked.pick<obj::Carte>();
    if (invalidDesk(locked) &&
        cards.keep([](auto o) { return var(o, obj::Carte::Verrouille).GetValue() != 1; }))
        cards.each([](auto o) { var(o, obj::Carte::Verrouille) = 1; });
}

void ownEvents(RuntimeContext& ctx) {
    {
        Event e(ctx);
        if (SceneJustBegins(e.scene())) setUp(e);
    }
    {
        Event idle(ctx);
        // setUp puts phaseTransition at 1, so dispensers and clicks rest until the transition has
        // brought it back to 0.
        if (idle.game(gv::phaseTransition).GetValue() == 0) {
            {
                Event step(idle);
                step.pick<obj::DocumentsMenu>().each(dispenser);
            }
            Event click(idle);
            RuntimeScene& scene = click.scene();
            if (MouseButtonPressed(scene, "Left") && TimerElapsedTime(scene, kClickSeconds, kClickTimer)) {
                ResetTimer(scene, kClickTimer);
                // The four steps share one click and each opens its own event from it. Laying and
                // removing come before the card, so cardClick and cardLock judge the counts as
                // this click has left them.
                addDocument(click);
                removeDocuments(click);
                cardClick(click);
                cardLock(click);
            }
        }
    }
    Event reward(ctx);
    // A missing card together with a count of 10 means that the desk was accepted. The test for
    // Indice1 limits this to one piece on screen.
    if (TimerElapsedTime(reward.scene(), kRewardSeconds, kRewardTimer) && reward.count(obj::Carte::name) == 0 &&
        reward.count(obj::Indice1::name) == 0 && countOf(reward, nbreDocuments) == 10) {
        auto piece = reward.create<obj::Indice1>(220, 200, "Interaction");
        if (piece) piece->SetZOrder(piece->GetZOrder() + 50);
    }
}

}  // namespace
}  // namespace xol::loanDesk

XOL_EXPORT int GDSceneEventsS39_45BanqueDePretMiniJeu(RuntimeContext* ctx) {
    return xol::runInGame(ctx, xol::loanDesk::ownEvents);
}
