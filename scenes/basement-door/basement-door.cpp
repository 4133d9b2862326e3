// The basement door (place 99): the ten poem pieces are set out on the door.
// With one missing the board is cleared again; with all ten they light one by
// one, each adding a letter slot, and the player forms the hidden first name
// by clicking them. The right name opens the door; the found documents can be
// looked at by hovering their icons.
#include <iterator>
#include <string>

#include "frame/events.h"
#include "sheets/routing/routing.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "sheets/clicks/clicks.h"
#include "sheets/documents/documents.h"
#include "sheets/catalogue/objects.h"
#include "scenes/basement-door/names.h"
#include "sheets/catalogue/sounds.h"

namespace xol::door {
namespace {

// Holds one of the phases below. The tick and the click handling both branch on it, so it alone
// decides which of them acts.
constexpr SceneVar phasePorte = scenevar::BasementDoor::phasePorte;
// Set to 1 once a piece has lit in the running tick; still 0 after the whole row means that none
// was left to light.
constexpr SceneVar lettreAllumee = scenevar::BasementDoor::lettreAllumee;
// Letters given since the last erasing; 11 marks a wrong name already judged.
constexpr SceneVar nbreLettres = scenevar::BasementDoor::nbreLettres;
// Seconds between two ticks, read anew on each frame, so that the set-out can change the pace.
constexpr SceneVar periodePoeme = scenevar::BasementDoor::periodePoeme;
// How many of the letters given stood at a right place; the name is right at 10.
constexpr SceneVar nbreLettresJustes = scenevar::BasementDoor::nbreLettresJustes;

// Phases of the door.
constexpr double kNothing = 0, kMissing = 1, kToClear = 2, kLighting = 3, kNaming = 4, kCleared = 5;

// Animations of a piece. Unlit serves twice: before the lighting, and again once the player has
// used the piece's letter. The lit look therefore means free to click.
constexpr double kUnlit = 0, kLitLook = 1, kMissingLook = 2;
constexpr double kBackTo = 90;
const char* const kTick = "clicPoeme";
const char* const kClickTimer = "toucheChaines";
constexpr double kClickSeconds = 1;
// Seconds an incomplete board stays in view before it is cleared, and seconds between two pieces
// lighting.
constexpr double kMissingPeriod = 2, kLightingPeriod = 0.7;

// Pieces are numbered from 1 to 10 here and in the tables, while the catalogue's array starts at
// 0; any other number would read outside it.
const ObjectName& piece(int k) { return obj::kPoemPieces[k - 1].name; }
TypeOf<obj::PoemPiece> pieceType(int k) { return obj::kPoemPieces[k - 1]; }

// Where the set-out lays the pieces, in creation order.
struct Place {
    int piece;
    double x, y;
};
constexpr Place kPlaces[] = {
    {1, 50, 50},   {6, 200, 40},   {4, 350, 35},  {8, 85, 180},  {10, 200, 140},
    {2, 390, 90},  {3, 75, 280},   {9, 270, 285}, {7, 390, 200}, {5, 450, 280},
};

// The lighting order, with the look every flame of the row takes.
struct Light {
    int piece;
    double flameAnimation, flameOpacity;
};
// One row is used per tick, from the top. A row's position also gives the number of flames
// expected once it is lit.
constexpr Light kLights[] = {
    {10, 0, 150}, {9, 2, 180}, {8, 1, 150}, {7, 4, 180}, {6, 3, 150},
    {5, 2, 180},  {4, 4, 150}, {3, 1, 150}, {2, 0, 150}, {1, 3, 150},
};

// The letter each piece gives, its slot picture (its place in the name) and
// the places where it counts as right.
const char* const kName = "florestine";
struct Letter {
    int piece;
    const char* letter;
    double slotAnimation;
    // Places counted from 1. The name has two e's, at 5 and 10, so pieces 7 and 9 each accept both
    // places.
    double right, alsoRight;  // 0: none
};
constexpr Letter kLetterRows[] = {
    {1, "t", 7, 7, 0},  {2, "s", 6, 6, 0}, {3, "r", 4, 4, 0},   {4, "i", 8, 8, 0},   {5, "l", 2, 2, 0},
    {6, "o", 3, 3, 0},  {8, "f", 1, 1, 0}, {7, "e", 5, 5, 10},  {9, "e", 10, 10, 5}, {10, "n", 9, 9, 0},
};
constexpr double kNameLength = 10;

// The row of letter slots under the door.
constexpr double kSlotY = 500;
// Slots are counted from 1 and lie 62 apart: slot 1 is at 20, slot 2 at 82, slot 11 at 640. Slots
// are later found again by comparing their x with this result for equality, so creation and search
// must both use it.
constexpr double slotX(double slot) { return 20 + 62 * (slot - 1); }
// Ten letters, and a last slot for the sign that erases them.
constexpr double kSlots = 11;
constexpr double kEraseSign = 11;
constexpr double kEraseFlameAnimation = 2, kEraseFlameOpacity = 150;

// The found documents' icons in the door's bag: the inventory's, at these heights.
constexpr double kIconY[] = {50, 60, 70, 55, 65, 75, 45};
// The heights are read by the document's index, so a document added without a height must not
// compile.
static_assert(std::size(kIconY) == std::size(documents::kDocuments));
// Indices into kDocuments, in the order the viewer tries them.
constexpr int kViewOrder[] = {4, 3, 2, 1, 0, 5, 6};

double phase(Event& e) { return sceneVar(e, phasePorte).GetValue(); }


// The pieces as one group of lists, for collisions against all ten at once.
GroupPick<obj::PoemPiece> pieces(Event& e) { return e.together<obj::PoemPiece>(obj::kPoemPieces); }

// Lays the icons once: any icon already there ends the call. Their depth is counted from that of
// the InterfaceInvent object.
void icons(Within start) {
    Event e(start);
    if (e.count(obj::InventaireIndice::name) != 0) return;
    const int base = zOf(e.first(obj::InterfaceInvent::name));
    int index = 0;
    for (const documents::Document& d : documents::kDocuments) {
        Event icon(e);
        if (documents::found(icon, d)) {
            icon.create(obj::InventaireIndice::name, d.iconX, kIconY[index], "Interface");
            icon.pick<obj::InventaireIndice>().each([&](RuntimeObject& o) {
                o.SetZOrder(base + static_cast<int>(d.iconZ));
                setAnimation(o, index);
            });
        }
        // Counts documents not found too, so that height and animation stay tied to the document:
        // with the first one missing, the second still gets height 60 and animation 1.
        ++index;
    }
}

void setUp(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    e.game(gv::phaseTransition) = 1;
    e.game(gv::musiqueDemandee) = music::kCommon;
    e.game(gv::lieuActuel) = 0;
    e.game(gv::inutilisee19) = 0;
    e.game(gv::modeCurseur) = 1;
    e.game(gv::interfaceVisible) = 0;
    {
        Event door(e);
        door.create(obj::Decor::name, 0, 0, "Decor");
        // The variable is set when the right name is given, so a later visit skips this animation.
        if (door.game(gv::porteSousSolOuverte).GetValue() == 0)
            door.pick<obj::Decor>().each([](RuntimeObject& o) { setAnimation(o, 1); });
    }
    clicks::placeArrow(e, 700, 350, "Interaction", kBackTo, 90);
    icons(e);
}

// Lights at most one piece per tick. The first tick lights piece 10 with a slot at 20, the tenth
// lights piece 1 with a slot at 578; the eleventh finds nothing unlit, adds the erasing sign at
// 640 and hands over to the naming.
void lightingStep(Event& board) {
    sceneVar(board, lettreAllumee) = 0;
    int k = 0;
    for (const Light& l : kLights) {
        ++k;
        Event e(board);
        auto unlit = e.pick(pieceType(l.piece));
        if (!unlit.keep([](RuntimeObject& o) { return animation(o) == kUnlit; })) continue;
        // Stops the pieces further down the row from lighting in the same tick.
        if (sceneVar(e, lettreAllumee).GetValue() != 0) continue;
        unlit.each([&](auto o) {
            var(o, obj::Indice1::Action) = 0;
            var(o, obj::Indice1::Verrouille) = 0;
            e.game(gv::effetSonore) = sound::kPut;
            sceneVar(e, lettreAllumee) = 1;
            setAnimation(o, kLitLook);
        });
        Event slot(e);
        const double n = slot.count(obj::FlammeLettre::name);
        // The k-th row brings the flames up to k, so a row already served adds no second slot.
        if (n >= k) continue;
        auto flames = slot.pick<obj::FlammeLettre>();
        slot.create(obj::FlammeLettre::name, slotX(n + 1), kSlotY, "");
        flames.each([&](RuntimeObject& o) {
            setAnimation(o, l.flameAnimation);
            setOpacity(o, l.flameOpacity);
        });
        // Counted again now that the new flame exists, so the letter picture lands on that flame's
        // slot.
        const double m = slot.count(obj::FlammeLettre::name);
        slot.create(obj::LettreFlamme::name, slotX(m), kSlotY, "");
        slot.pick<obj::LettreFlamme>().each([](RuntimeObject& o) { setOpacity(o, 255); });
    }
    Event end(board);
    if (sceneVar(end, lettreAllumee).GetValue() != 0) return;
    sceneVar(end, phasePorte) = kNaming;
    end.create(obj::Prenom::name, 850, 700, "Interaction");
    // Lifts the name's text above the tenth interface object, by 50 on top of its depth.
    const int raise = zOf(end.first(obj::InterfaceIndice10::name)) + 50;
    end.pick<obj::Prenom>().each([&](RuntimeObject& o) { o.SetZOrder(o.GetZOrder() + raise); });
    Event erase(end);
    const double n = erase.count(obj::FlammeLettre::name);
    if (n >= kSlots) return;
    auto flames = erase.pick<obj::FlammeLettre>();
    erase.create(obj::FlammeLettre::name, slotX(n + 1), kSlotY, "");
    flames.each([](RuntimeObject& o) {
        setOpacity(o, kEraseFlameOpacity);
        setAnimation(o, kEraseFlameAnimation);
    });
    const double m = erase.count(obj::FlammeLettre::name);
    // Keeps the erasing sign in front of its flame.
    const int z = zOf(erase.first(obj::FlammeLettre::name)) + 10;
    erase.create(obj::LettreFlamme::name, slotX(m), kSlotY, "");
    erase.pick<obj::LettreFlamme>().each([&](RuntimeObject& o) {
        setAnimation(o, kEraseSign);
        setOpacity(o, 255);
        o.SetZOrder(z);
    });
}

// The phase set here matches no branch of the tick, so the emptied door is not set out again.
void removal(Event& board) {
    sceneVar(board, phasePorte) = kCleared;
    deletePicked(board, obj::Prenom::name);
    for (const auto& [name] : obj::kPoemPieces) deletePicked(board, name);
}

// Lays all ten pieces whether found or not, marks those missing, then picks the phase and pace of
// the coming ticks. The missing phase lasts only within this call: it turns at once into the one
// that waits for the clearing.
void setOut(Event& empty) {
    for (const Place& p : kPlaces) empty.create(piece(p.piece), p.x, p.y, "Interaction");
    for (TypeOf<obj::PoemPiece> type : obj::kPoemPieces)
        empty.pick(type).each([](auto o) { var(o, obj::Indice1::Verrouille) = 2; });
    for (const auto& [name] : obj::kPoemPieces)
        empty.pickAny(name).each([](RuntimeObject& o) { setScale(o, 0.9); });
    empty.game(gv::effetSonore) = sound::kClue;
    sceneVar(empty, phasePorte) = kNothing;
    for (int k = 1; k <= 10; ++k) {
        // A piece counts as found from 2 on; a single lower value is enough to refuse the whole
        // board.
        if (empty.game(gv::indice(k)).GetValue() >= 2) continue;
        empty.pickAny(piece(k)).each([](RuntimeObject& o) { setAnimation(o, kMissingLook); });
        sceneVar(empty, phasePorte) = kMissing;
    }
    if (phase(empty) == kMissing) {
        ResetTimer(empty.scene(), kTick);
        empty.game(gv::effetSonore) = sound::kKeys;
        sceneVar(empty, phasePorte) = kToClear;
        sceneVar(empty, periodePoeme) = kMissingPeriod;
    }
    if (phase(empty) == kNothing) {
        empty.game(gv::effetSonore) = sound::kClue;
        sceneVar(empty, phasePorte) = kLighting;
        sceneVar(empty, periodePoeme) = kLightingPeriod;
    }
}

// The board is treated before the empty door. In the other order, pieces just set out would be lit
// or cleared in the same tick, instead of one period later.
void tick(RuntimeContext& ctx) {
    Event e(ctx);
    if (!TimerElapsedTime(e.scene(), sceneVar(e, periodePoeme).GetValue(), kTick)) return;
    ResetTimer(e.scene(), kTick);
    {
        Event board(e);
        if (board.count(obj::Indice1::name) > 0) {
            if (phase(board) == kLighting) lightingStep(board);
            if (phase(board) == kToClear) removal(board);
        }
    }
    {
        Event empty(e);
        if (empty.count(obj::Indice1::name) == 0 && phase(empty) == kNothing) setOut(empty);
    }
}

// A free piece grows under the cursor; every piece off the cursor is at rest.
void hover(Event& naming) {
    for (const auto& [name] : obj::kPoemPieces) {
        List all = Event(naming).objects(name);
        // Each instance is tested alone, by narrowing the list to it, so that one piece's
        // collision does not decide for another of the same name. A used piece does not grow, but
        // keeps its size until the cursor leaves it.
        for (RuntimeObject* one : all) {
            {
                Event off(naming);
                off.objects(name) = List{one};
                if (off.collide(obj::Curseur::name, name, true))
                    off.pickAny(name).each([](RuntimeObject& o) { setScale(o, 0.9); });
            }
            {
                Event on(naming);
                on.objects(name) = List{one};
                if (on.pickAny(name).keep([](RuntimeObject& o) { return animation(o) == kLitLook; }) &&
                    on.collide(obj::Curseur::name, name))
                    on.pickAny(name).each([](RuntimeObject& o) { setScale(o, 1.0); });
            }
        }
    }
}

void pieceClick(Within click) {
    Event e(click);
    auto touched = pieces(e);
    if (!e.collide(obj::Curseur::name, touched)) return;
    // Noted before the free pieces turn unlit below; read afterwards, it would take this very
    // click for a second use.
    bool usedBefore = false;
    touched.each([&](RuntimeObject& o) {
        if (animation(o) == kUnlit) usedBefore = true;
    });
    {
        Event free(e);
        auto freeOnes = pieces(free);
        if (freeOnes.keep([](RuntimeObject& o) { return animation(o) == kLitLook; })) {
            free.game(gv::effetSonore) = sound::kBookFall;
            freeOnes.each([](RuntimeObject& o) { setAnimation(o, kUnlit); });
            // Counts before the rows are read, so the value is already the place of the new
            // letter. It rises by one per click, even where several pieces overlap.
            sceneVar(free, nbreLettres) = sceneVar(free, nbreLettres).GetValue() + 1;
            for (const Letter& row : kLetterRows) {
                Event letter(free);
                if (letter.objects(piece(row.piece)).empty() || !letter.collide(obj::Curseur::name, piece(row.piece)))
                    continue;
                letter.pick<obj::Prenom>().each([&](RuntimeObject& o) {
                    if (auto* t = text(&o)) t->SetString(t->GetString() + row.letter);
                });
                const double n = sceneVar(letter, nbreLettres).GetValue();
                auto slots = letter.pick<obj::LettreFlamme>();
                // The third letter, for example, goes to the slot at x 144.
                if (slots.keep([&](RuntimeObject& o) { return o.GetX() == slotX(n); }))
                    slots.each([&](RuntimeObject& o) { setAnimation(o, row.slotAnimation); });
                // An "o" from piece 6 given third matches its place 3 and counts; given fourth it
                // does not. Zero stands for no second place and is passed over.
                for (double place : {row.right, row.alsoRight})
                    if (place > 0 && sceneVar(letter, nbreLettres).GetValue() == place)
                        sceneVar(letter, nbreLettresJustes) = sceneVar(letter, nbreLettresJustes).GetValue() + 1;
            }
        }
    }
    if (usedBefore) e.game(gv::effetSonore) = sound::kCancel;
}

void erase(Within click) {
    Event e(click);
    if (!e.collide(obj::Curseur::name, obj::LettreFlamme::name)) return;
    e.game(gv::effetSonore) = sound::kCancel;
    Event sign(e);
    auto touched = sign.pick<obj::LettreFlamme>();
    // Any slot picture under the cursor gives the sound, but only the sign goes on to erase.
    if (!touched.keep([](RuntimeObject& o) { return animation(o) == kEraseSign; })) return;
    sign.pick<obj::Prenom>().each([](RuntimeObject& o) {
        if (auto* t = text(&o)) t->SetString("");
    });
    sceneVar(sign, nbreLettres) = 0;
    sceneVar(sign, nbreLettresJustes) = 0;
    // Widens the pick from the sign back to all slots, so that the next line blanks the whole row,
    // the sign with it.
    sign.pickAll(obj::LettreFlamme::name);
    touched.each([](RuntimeObject& o) { setAnimation(o, 0); });
    for (const auto& [name] : obj::kPoemPieces) {
        sign.pickAll(name);
        sign.pickAny(name).each([](RuntimeObject& o) { setAnimation(o, kLitLook); });
    }
    Event last(sign);
    // The sign was blanked with the others and is put back on the last slot: 11 flames give x 640.
    const double x = slotX(last.count(obj::FlammeLettre::name));
    auto slots = last.pick<obj::LettreFlamme>();
    if (slots.keep([&](RuntimeObject& o) { return o.GetX() == x; }))
        slots.each([](RuntimeObject& o) { setAnimation(o, kEraseSign); });
}

// Runs after the erasing, so a click on the sign is judged with both counts at 0.
void judge(Within click) {
    {
        Event right(click);
        if (sceneVar(right, nbreLettresJustes).GetValue() == kNameLength) {
            right.game(gv::effetSonore) = sound::kClue;
            // Ends the naming; the pieces still on the door keep the tick from setting them out
            // anew.
            sceneVar(right, phasePorte) = kNothing;
            routing::moveTo(right, kBackTo);
            right.game(gv::prenomTrouve).SetString(kName);
            right.game(gv::porteSousSolOuverte) = 1;
        }
    }
    {
        Event wrong(click);
        if (sceneVar(wrong, nbreLettres).GetValue() == kNameLength &&
            sceneVar(wrong, nbreLettresJustes).GetValue() != kNameLength) {
            wrong.game(gv::effetSonore) = sound::kKeys;
            // Moves the count to 11 so that later clicks do not judge the same name again. The
            // erasing sign brings it back to 0.
            sceneVar(wrong, nbreLettres) = sceneVar(wrong, nbreLettres).GetValue() + 1;
            sceneVar(wrong, nbreLettresJustes) = 0;
        }
    }
}

void naming(RuntimeContext& ctx) {
    Event e(ctx);
    if (phase(e) != kNaming) return;
    hover(e);
    Event click(e);
    if (!TimerElapsedTime(click.scene(), kClickSeconds, kClickTimer)) return;
    if (!MouseButtonPressed(click.scene(), "Left")) return;
    // Restarts even when the click hits nothing. A button held down therefore acts again after
    // each second.
    ResetTimer(click.scene(), kClickTimer);
    pieceClick(click);
    erase(click);
    judge(click);
}

void viewer(RuntimeContext& ctx) {
    {
        Event open(ctx);
        if (open.count(obj::IndiceCache::name) == 0 && open.collide(obj::InventaireIndice::name, obj::Curseur::name)) {
            open.game(gv::effetSonore) = sound::kReveal;
            const double langue = open.game(gv::langue).GetValue();
            for (int index : kViewOrder) {
                Event view(open);
                if (!documents::found(view, documents::kDocuments[index])) continue;
                if (RuntimeObject* shown = documents::createView(view, index)) setFrame(shown, toInt(langue));
            }
        }
    }
    {
        Event close(ctx);
        // Tested on an Event of its own, apart from the one whose picks are deleted. A view opened
        // just above stays, since the cursor is still on an icon.
        if (close.count(obj::IndiceCache::name) > 0 &&
            !Event(close).collide(obj::InventaireIndice::name, obj::Curseur::name))
            deletePicked(close, obj::IndiceCache::name);
    }
}

// The tick comes before the naming, so the frame that ends the lighting already answers the
// cursor.
void ownEvents(RuntimeContext& ctx) {
    setUp(ctx);
    tick(ctx);
    naming(ctx);
    viewer(ctx);
}

}  // namespace
}  // namespace xol::door

// The runtime finds this function by its name, the prefix and then the scene's name with each '-'
// written _45: S99-SousSol-Porte0MiniJeu. Renaming either side alone breaks the link.
XOL_EXPORT int GDSceneEventsS99_45SousSol_45Porte0MiniJeu(RuntimeContext* ctx) {
    return xol::runInGame(ctx, xol::door::ownEvents);
}
