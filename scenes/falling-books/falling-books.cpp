// The falling-books close-up: books of two kinds lie on the floor and more
// fall every 5 s; each landed book dragged onto the shelf zone of its kind is
// shelved; once every book is shelved, the hidden object gives poem piece 6.
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "frame/verbs.h"
#include "sheets/variables/variables.h"
#include "sheets/pieces/pieces.h"
#include "sheets/clicks/clicks.h"
#include "sheets/catalogue/objects.h"
#include "scenes/falling-books/names.h"
#include "sheets/catalogue/sounds.h"
#include "sheets/catalogue/scene-variables.h"

namespace xol::fallingbooks {

namespace {

using GDpriv::CommonInstructions::Random;

// Runs the book game in two stages split by livresTousRanges. While it is 0, drop adds books,
// landing stops them, shelving hides those brought to their zone, and shelvedCheck compares hidden
// books with all books. Once it is 1, the books are deleted and the reward under them can be
// clicked for the piece. A book's state lives on the book itself: niveauArret tells whether it has
// landed, and opacity 0 means shelved. Both stages wait for phaseTransition to be 0.
constexpr SceneVar livresTousRanges = scenevar::FallingBooks::livresTousRanges;
constexpr SceneVar compteurLivres = scenevar::FallingBooks::compteurLivres;
constexpr SceneVar tirageLivre = scenevar::FallingBooks::tirageLivre;
constexpr SceneVar nbreLivresRanges = scenevar::FallingBooks::nbreLivresRanges;

const std::string kDrag = "Déplaçable";
const std::string kPlay = "Interaction";

// niveauArret has three uses: 0 on a book just created, 1 once landed, and from 200 to 270 the
// height at which a falling book is to stop.
constexpr double kLanded = 1;
constexpr int kStartBooks = 10;
constexpr double kMaxPerKind = 10;
const char* const kDropTimer = "chutebb";
constexpr double kDropSeconds = 5;
const char* const kShelvedTimer = "attenteVerifLivresRanges";
constexpr double kShelvedSeconds = 2;

// The two kinds of book: the draw Random(100) picks the first up to 50.
struct Kind {
    TypeOf<obj::Book> type;
    bool (*drawn)(double);
};
// The two tests cover every draw without overlap, so each draw names one kind. Random(100)
// includes 0 and 100, which gives the first kind 51 values and the second 50.
constexpr Kind kKinds[] = {
    {TypeOf<obj::Book>::of<obj::bb03>(), [](double d) { return d <= 50; }},
    {TypeOf<obj::Book>::of<obj::bb36>(), [](double d) { return d > 50; }},
};

// The shelf zones: left, then right.
struct Shelf {
    // The code goes into the zone's Action, and shelving matches it with the book's rayonCible.
    double x, y, direction, code;
};
constexpr Shelf kShelves[] = {
    {65, 320, 45, 101221},
    {560, 320, -45, 101222},
};

// ---- Start ----

void startBooks(Event& start) {
    while (sceneVar(start, compteurLivres).GetValue() < kStartBooks) {
        Event pass(start);
        gd::Variable& counter = sceneVar(pass, compteurLivres);
        // Counted before the book is made, so the loop ends after ten passes even if a creation
        // fails.
        counter = counter.GetValue() + 1;
        sceneVar(pass, tirageLivre) = Random(100);
        const double draw = sceneVar(pass, tirageLivre).GetValue();
        for (const Kind& k : kKinds) {
            if (!k.drawn(draw)) continue;
            Event made(pass);
            auto book = made.create(k.type, 275 + Random(90), 200 + Random(70), kPlay);
            if (!book || var(book, obj::Book::niveauArret).GetValue() != 0) continue;
            var(book, obj::Book::niveauArret) = kLanded;
            setScale(book, 0.3);
            setOpacity(book, 180 + Random(50));
            // The running count serves as Z order, so the starting books stack from 1 to 10 with
            // later ones on top.
            book->SetZOrder(toInt(sceneVar(made, compteurLivres).GetValue()));
        }
    }
}

void start(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    // Must come before startBooks, whose loop runs only while this count is below 10.
    sceneVar(e, compteurLivres) = 0;
    sceneVar(e, sheetvar::FlammeAction) = 0;
    e.game(gv::phaseTransition) = 1;
    e.game(gv::lieuActuel) = 0;
    e.game(gv::musiqueDemandee) = music::kYouth;
    e.game(gv::modeCurseur) = 1;
    e.game(gv::interfaceVisible) = 0;
    {
        Event picture(e);
        setAnimation(picture.create(obj::Decor::name, 0, 0, "Decor"), 1);
    }
    clicks::placeArrow(e, 350, 550, kPlay, 112, 180);
    for (const Shelf& shelf : kShelves) {
        Event zone(e);
        auto z = zone.create<obj::ZoneAction>(shelf.x, shelf.y, kPlay);
        // Only a zone whose Action is still 0 is set up, so one that already has a code keeps it.
        if (!z || var(z, obj::ZoneAction::Action).GetValue() != 0) continue;
        if (auto* s = sprite(z)) {
            s->SetScaleX(4);
            s->SetScaleY(3);
        }
        var(z, obj::ZoneAction::Verrouille) = 2;
        var(z, obj::ZoneAction::Action) = shelf.code;
        if (auto* s = sprite(z)) s->SetDirection(shelf.direction);
    }
    {
        Event reward(e);
        auto r = reward.create<obj::bbindice>(370, 225, kPlay);
        // Places the reward below the books, whose Z orders start at 1, so they cover it where
        // they overlap.
        if (r && var(r, obj::bbindice::etatBbindice).GetValue() == 0) r->SetZOrder(-5);
    }
    startBooks(e);
    pieces::hintRefresh(e);
}

// ---- Play ----

void drop(Within play) {
    Event e(play);
    RuntimeScene& scene = e.scene();
    if (!TimerElapsedTime(scene, kDropSeconds, kDropTimer)) return;
    ResetTimer(scene, kDropTimer);
    sceneVar(e, tirageLivre) = Random(100);
    gd::Variable& counter = sceneVar(e, compteurLivres);
    // Goes up even when the drawn kind is full and no book falls. It sets the stacking order and
    // is not the number of books present.
    counter = counter.GetValue() + 1;
    for (const Kind& k : kKinds) {
        Event kind(e);
        // Shelved books still count here because they are hidden, not deleted. Each kind therefore
        // stops at 10, and at most 20 books have to be shelved.
        if (!(kind.count(k.type.name) < kMaxPerKind) || !k.drawn(sceneVar(kind, tirageLivre).GetValue())) continue;
        kind.create(k.type.name, 270 + Random(90), 0, kPlay);
        Event top(kind);
        auto books = top.pick(k.type);
        // Singles out the book just created, at height 0, so that books already falling or landed
        // keep their own level and force.
        if (!books.keep([](RuntimeObject& b) { return b.GetY() == 0; })) continue;
        const int z = toInt(sceneVar(top, compteurLivres).GetValue());
        books.each([&](auto b) {
            // Draws the stopping height, 200 to 270. At 150 pixels a second the fall lasts from
            // about 1.3 s to 1.8 s.
            var(b, obj::Book::niveauArret) = 200 + Random(70);
            setScale(b, 0.3);
            setOpacity(b, 180 + Random(50));
            b->AddForce(0, 150, 1);
            b->SetZOrder(z);
            // No dragging during the fall; landing turns it back on.
            b->ActivateAutomatism(kDrag, false);
        });
    }
}

// Stops the falling books of one kind at their level and makes them draggable. Once its force is
// cleared a book no longer passes the first test, so each fall is ended once.
void landing(Within play, const Kind& k) {
    Event e(play);
    auto falling = e.pick(k.type);
    if (!falling.keep([](RuntimeObject& b) { return !b.IsStopped(); })) return;
    if (!falling.keep([](auto b) { return var(b, obj::Book::niveauArret).GetValue() != kLanded; })) return;
    {
        Event atLevel(e);
        auto books = atLevel.pick(k.type);
        if (books.keep([](auto b) {
                const double level = var(b, obj::Book::niveauArret).GetValue();
                // A window of 5 on either side, since a moving book seldom hits its level exactly:
                // for level 230, any height between 225 and 235 will do.
                return b->GetY() > level - 5 && b->GetY() < level + 5;
            }))
            books.each([](auto b) { var(b, obj::Book::niveauArret) = kLanded; });
    }
    {
        // Catches a book that jumped over its window. At 150 pixels a second, a frame longer than
        // about 0.07 s can cross all 10 pixels; below 270, the lowest level drawn, the book lands
        // anyway.
        Event low(e);
        auto books = low.pick(k.type);
        if (books.keep([](RuntimeObject& b) { return b.GetY() > 270; }))
            books.each([](auto b) { var(b, obj::Book::niveauArret) = kLanded; });
    }
    Event still(e);
    auto books = still.pick(k.type);
    if (books.keep([](auto b) { return var(b, obj::Book::niveauArret).GetValue() == kLanded; }))
        books.each([](RuntimeObject& b) {
            b.ClearForce();
            b.ActivateAutomatism(kDrag, true);
        });
}

// Hides the landed books of one kind that touch the zone with their code. Contact is enough, as
// the mouse button is not tested. Opacity 0 then keeps a shelved book from being handled and
// sounded again.
void shelving(Within play, const Kind& k) {
    Event e(play);
    auto loose = e.pick(k.type);
    if (!loose.keep([](auto b) { return var(b, obj::Book::niveauArret).GetValue() == kLanded; })) return;
    if (!loose.keep([](RuntimeObject& b) { return opacity(b) > 0; })) return;
    Event onShelf(e);
    if (!onShelf.collide(k.type.name, obj::ZoneAction::name)) return;
    // Taken from the first touching book of this kind. A zone with another code drops out below,
    // and with no zone left the books stay as they are.
    const double target = var(onShelf.pick(k.type).first(), obj::Book::rayonCible).GetValue();
    if (!onShelf.pick<obj::ZoneAction>().keep(
            [&](auto z) { return var(z, obj::ZoneAction::Action).GetValue() == target; }))
        return;
    onShelf.game(gv::effetSonore) = sound::kBookFall;
    onShelf.pick(k.type).each([](RuntimeObject& b) { setOpacity(b, 0); });
}

void shelvedCheck(Within play) {
    Event e(play);
    RuntimeScene& scene = e.scene();
    if (!TimerElapsedTime(scene, kShelvedSeconds, kShelvedTimer)) return;
    ResetTimer(scene, kShelvedTimer);
    gd::Variable& shelved = sceneVar(e, nbreLivresRanges);
    // Counted afresh at each check, so the total cannot drift from what is on screen.
    shelved = 0;
    double books = 0;
    for (const Kind& k : kKinds) {
        Event kind(e);
        kind.pick(k.type).each([&](RuntimeObject& b) {
            if (opacity(b) == 0) shelved = shelved.GetValue() + 1;
        });
        books += kind.count(k.type.name);
    }
    // Falling books are in the total but not hidden, so they hold the game open: with ten books
    // shelved and an eleventh on its way down, 10 does not equal 11.
    if (shelved.GetValue() == books) sceneVar(e, livresTousRanges) = 1;
}

// ---- Solved ----

void booksCleared(Within solved) {
    for (const Kind& k : kKinds) {
        Event e(solved);
        if (e.count(k.type.name) > 0) deletePicked(e, k.type.name);
    }
}

// Clearing revelationEnAttente makes this happen once, when the backdrop changes from animation 1,
// set at the start, to animation 0.
void rewardReveal(Within solved) {
    Event e(solved);
    auto pending = e.pick<obj::bbindice>();
    if (!pending.keep([](auto r) { return var(r, obj::bbindice::revelationEnAttente).GetValue() == 1; })) return;
    pending.each([](auto r) { var(r, obj::bbindice::revelationEnAttente) = 0; });
    e.pick<obj::Decor>().each([](RuntimeObject& d) { setAnimation(d, 0); });
}

void rewardClick(Within solved) {
    Event e(solved);
    if (!e.collide(obj::Curseur::name, obj::bbindice::name)) return;
    if (!MouseButtonPressed(e.scene(), "Left")) return;
    // Deleting the reward also ends this step: with nothing left to touch, a held button cannot
    // make a second piece.
    deletePicked(e, obj::bbindice::name);
    if (auto piece = e.create<obj::Indice6>(250, 400, kPlay)) var(piece, obj::Indice6::Action) = 101229;
}

void game(RuntimeContext& ctx) {
    Event e(ctx);
    if (e.game(gv::phaseTransition).GetValue() != 0) return;
    {
        Event play(e);
        if (sceneVar(play, livresTousRanges).GetValue() == 0) {
            drop(play);
            // Landing goes first for both kinds because shelving accepts landed books only.
            for (const Kind& k : kKinds) landing(play, k);
            for (const Kind& k : kKinds) shelving(play, k);
            shelvedCheck(play);
        }
    }
    Event solved(e);
    // Read again after the play stage, so the frame in which shelvedCheck succeeds already clears
    // the books and shows the reward.
    if (sceneVar(solved, livresTousRanges).GetValue() != 1) return;
    booksCleared(solved);
    rewardReveal(solved);
    rewardClick(solved);
}

void ownEvents(RuntimeContext& ctx) {
    start(ctx);
    game(ctx);
}

}  // namespace

}  // namespace xol::fallingbooks

XOL_EXPORT int GDSceneEventsS122_45JeunesseBB1_45MiniJeu(RuntimeContext* ctx) {
    return xol::runInGame(ctx, xol::fallingbooks::ownEvents);
}
