// The scene Pieces2: rooms 110 to 160, built from piecesAllerA in the first
// frame; then, every frame, the youth books, the adult books and the record
// sleeves.
#include "frame/events.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "scenes/rooms-common/builder.h"
#include "sheets/clicks/clicks.h"
#include "scenes/rooms-upper/cards.h"
#include "sheets/catalogue/objects.h"
#include "scenes/rooms-upper/names.h"
#include "sheets/catalogue/sounds.h"
#include "sheets/catalogue/scene-variables.h"

namespace xol::rooms::upper {
namespace {

// Runs the scene's own events each frame, choosing by the room number in piecesAllerA which books
// or sleeves can be found, taken and put away. Progress lives in game variables, while the scale
// and opacity of the objects on screen mark how far a taken adult book or sleeve has got. Finished
// steps lower the shared FlammeAction count and sounds are requested by writing effetSonore.
// ownEvents builds the room first, then calls the three sections, whose room ranges do not
// overlap.
bool leftDown(Event& e) { return MouseButtonPressed(e.scene(), "Left"); }

// Must run once per finished step, so callers pair it with a change that stops their condition
// from holding again, such as a new state or a deleted object.
void oneLessToDo(Event& e) { sceneVar(e, sheetvar::FlammeAction) -= 1; }

// ---- Youth books ----
struct YouthBook {
    const char* child;  // of jeunesseLivres
    ObjectName lying;
    ObjectName carried;
    double x, y;
};
// In the order of their pick-up.
inline constexpr YouthBook youthBooks[] = {
    {"Roman", obj::RomanCouche::name, obj::LivreArangerRoman::name, 280, 370},
    {"BD", obj::BDcouche::name, obj::LivreArangerBD::name, 480, 370},
    {"Theatre", obj::TheatreCouche::name, obj::LivreArangerTheatre::name, 380, 370},
    {"Encyclopedie", obj::EncycloCouche::name, obj::LivreArangerEncyclopedie::name, 150, 370},
};
// The carried books are shown in this order.
inline constexpr int carriedOrder[] = {3, 0, 2, 1};

// The book is an index into youthBooks, and the mark separates two shelves that share a room.
struct Shelf {
    double room;
    int book;
    double mark;  // rayonLivre of the accepting zone; 0: any zone
};
// Room 115 takes Roman (0) in a zone marked 1 and BD (1) in a zone marked 2; room 118 takes
// Encyclopedie (3) and room 119 Theatre (2) in whichever zone is pressed.
inline constexpr Shelf shelves[] = {{115, 0, 1}, {115, 1, 2}, {118, 3, 0}, {119, 2, 0}};
// Each shelf room appears once although 115 has two shelves, so that no shelf is tried twice in a
// frame. A room added to shelves must be added here too, or its shelves are not reached.
inline constexpr double shelfRooms[] = {115, 118, 119};

// The child's value is the book's state: 0 still lying, 1 carried, 2 shelved.
gd::Variable& youthBook(Event& e, int book) { return e.game(gv::jeunesseLivres).GetChild(youthBooks[book].child); }

// Puts a carried book away when the cursor presses a zone that accepts it. A mark of 0 skips the
// rayonLivre filter.
void shelve(Within e, const Shelf& s) {
    Event sub(e);
    auto zones = sub.pick<obj::ZoneAction>();
    if (sub.collide(obj::Curseur::name, obj::ZoneAction::name) && youthBook(sub, s.book).GetValue() == 1 &&
        leftDown(sub) && (s.mark == 0 || zones.keep([&](auto o) {
                              return var(o, obj::ZoneAction::rayonLivre).GetValue() == s.mark;
                          }))) {
        // This is the second count for the same book; picking it up in youthSection was the first.
        oneLessToDo(sub);
        // State 2 fails both the pick-up test for 0 and the carried test for 1, so the book can
        // neither be taken again nor redrawn.
        youthBook(sub, s.book) = 2;
        // Counts the books still to shelve; at 0 youthSection stops showing carried books.
        sub.game(gv::jeunesseLivresEnPlace) -= 1;
        deletePicked(sub, zones);
        deletePicked(sub, sub.objects(youthBooks[s.book].carried));
        sub.game(gv::effetSonore) = sound::kPut;
    }
}

void youthSection(RuntimeContext& ctx) {
    Event e(ctx);
    const double room = e.game(gv::piecesAllerA).GetValue();
    // Room 110 is left out and 120 is included.
    if (!(room > 110 && room <= 120)) return;
    for (int b = 0; b < 4; ++b) {
        Event sub(e);
        const YouthBook& book = youthBooks[b];
        // The state test keeps a book that is already carried or shelved from being counted again.
        if (clicks::pressedOver(sub, book.lying) && youthBook(sub, b).GetValue() == 0) {
            youthBook(sub, b) = 1;
            deletePicked(sub, book.lying);
            oneLessToDo(sub);
            sub.game(gv::effetSonore) = sound::kPut;
        }
    }
    for (double shelfRoom : shelfRooms) {
        Event sub(e);
        // Without a zone in the room there is nothing to press, so the shelves are skipped.
        if (sub.game(gv::piecesAllerA).GetValue() == shelfRoom && !sub.objects(obj::ZoneAction::name).empty())
            for (const Shelf& s : shelves)
                if (s.room == shelfRoom) shelve(sub, s);
    }
    {
        // The desk of room 116 opens on poem piece 5.
        Event sub(e);
        if (clicks::pressedOver(sub, obj::Indice5Bureau::name) && sub.count(obj::Indice5Bureau::name) == 1) {
            // Removing the desk leaves nothing to press in later frames, so the piece is created
            // and counted once.
            deletePicked(sub, obj::Indice5Bureau::name);
            sub.create(obj::Indice5::name, 300, 50, "Interaction");
            oneLessToDo(sub);
            sub.pick<obj::Indice5>().each([](auto o) { var(o, obj::Indice5::Action) = 11162; });
        }
    }
    {
        // Room 120 keeps the kamishibai document once piece 7 is taken.
        Event sub(e);
        if (sub.game(gv::piecesAllerA).GetValue() == 120) {
            Event taken(sub);
            if (taken.game(gv::indice7).GetValue() >= 2) {
                {
                    Event open(taken);
                    // Flag 0 puts the piece in place and flag 1, below, takes it away; another
                    // value does neither.
                    if (open.game(gv::indicesCaches).GetChild(documents::kKamishibai.flag).GetValue() == 0) {
                        Event make(open);
                        // This runs every frame, so the count keeps a second piece from being laid
                        // over the first.
                        if (make.count(obj::MorceauKami::name) == 0) {
                            make.create(obj::MorceauKami::name, 370, 320, "Interaction");
                            RuntimeObject* piece = make.first(obj::MorceauKami::name);
                            RuntimeSpriteObject* sp = sprite(piece);
                            // The press zone is placed at a point of the new piece, or at 0, 0
                            // when the piece is not a sprite.
                            make.create(obj::ZoneAction::name, sp ? sp->GetPointX("") : 0, sp ? sp->GetPointY("") : 0,
                                        "Interaction");
                            Event code(make);
                            auto zones = code.pick<obj::ZoneAction>();
                            // Only zones whose Action is still 0 get the reveal code; a zone that
                            // already has a code keeps it.
                            if (zones.keep([](auto o) {
                                    return var(o, obj::ZoneAction::Action).GetValue() == 0;
                                }))
                                zones.each([](auto o) { var(o, obj::ZoneAction::Action) = documents::kKamishibai.revealCode; });
                        }
                    }
                }
                {
                    Event done(taken);
                    if (done.game(gv::indicesCaches).GetChild(documents::kKamishibai.flag).GetValue() == 1) {
                        Event gone(done);
                        if (gone.count(obj::MorceauKami::name) > 0)
                            deletePicked(gone, obj::MorceauKami::name);
                    }
                }
            }
        }
    }
    {
        // The carried books, in every youth room but the entrance.
        Event sub(e);
        if (sub.game(gv::jeunesseLivresEnPlace).GetValue() > 0) {
            // The indices 3, 0, 2, 1 give x positions 150, 280, 380, 480, so the books are created
            // from left to right. Running after pick-up and shelving, the loop already sees this
            // frame's states.
            for (int b : carriedOrder) {
                Event show(sub);
                const YouthBook& book = youthBooks[b];
                // Creates a carried book only while none is there, since the state stays 1 for
                // many frames.
                if (youthBook(show, b).GetValue() == 1 && show.count(book.carried) == 0) {
                    show.create(book.carried, book.x, book.y, "Decor");
                    RuntimeObject* decor = show.first(obj::Decor::name);
                    // Lifts the book 100 above the first Decor object: a decor at 5 gives 105, and
                    // no decor gives 100.
                    const int z = (decor ? decor->GetZOrder() : 0) + 100;
                    show.pickAny(book.carried).each([&](RuntimeObject& o) {
                        o.SetZOrder(z);
                        setOpacity(o, 180);
                    });
                }
            }
        }
    }
}

// ---- Adult books ----
struct AdultBook {
    double room;
    // Child of adulteLivres, 0 until the book is found and 1 afterwards.
    const char* child;
    // The Action value a zone must hold to reveal this book.
    double code;
    double x, y;
    double animation;
};
// In the order of the rooms' events.
inline constexpr AdultBook adultBooksFound[] = {
    {139, "DictionnaireLangueFrancaise", 13400, 300, 200, 1},
    {138, "VizizQuentevalLatin", 13401, 400, 100, 4},
    {136, "ProtestantsDanslOuest", 13402, 420, 200, 2},
    {135, "VizizQuenteval1810", 13403, 300, 200, 3},
    {134, "DudevuruMorvex", 13404, 100, 50, 0},
};

// A press finds one adult book at most this often.
const char* const kAdultClickTimer = "clicLivreAdulte";
constexpr double kAdultClickSeconds = 0.5;

// Returns 0 for an object that is not a sprite, which matches neither scale test in adultBook.
double scaleX(RuntimeObject& o) {
    RuntimeSpriteObject* sp = sprite(&o);
    return sp ? sp->GetScaleX() : 0;
}

// Takes a book from hidden zone to finished, with its scale as the marker: exactly 0.5 means shown
// and waiting, above 0.5 means taken and in flight.
void adultBook(Within room, const AdultBook& b) {
    {
        Event click(room);
        if (leftDown(click) && TimerElapsedTime(click.scene(), kAdultClickSeconds, kAdultClickTimer)) {
            // The button can stay down over many frames, so the timer restarts on each accepted
            // press, even one that hits nothing.
            ResetTimer(click.scene(), kAdultClickTimer);
            {
                Event find(click);
                auto zones = find.pick<obj::ZoneAction>();
                gd::Variable& state = find.game(gv::adulteLivres).GetChild(b.child);
                // Testing the state first keeps a found book from being created again.
                if (state.GetValue() == 0 && find.collide(obj::Curseur::name, obj::ZoneAction::name) &&
                    zones.keep([&](auto o) {
                        return var(o, obj::ZoneAction::Action).GetValue() == b.code;
                    })) {
                    deletePicked(find, zones);
                    find.create(obj::LivresAdulte::name, b.x, b.y, "Interaction");
                    auto shown = find.pick<obj::LivresAdulte>();
                    shown.each([&](RuntimeObject& o) { setAnimation(o, b.animation); });
                    shown.each([](auto o) { var(o, obj::LivresAdulte::Action) = -1; });
                    // 0.5 is exact in binary floating point, so the equality test on the waiting
                    // book below holds. A value such as 0.1 could fail it after a conversion.
                    shown.each([](RuntimeObject& o) { setScale(o, 0.5); });
                    find.game(gv::effetSonore) = sound::kBookFall;
                    state = 1;
                }
            }
            {
                Event take(click);
                auto books = take.pick<obj::LivresAdulte>();
                if (take.collide(obj::Curseur::name, obj::LivresAdulte::name) &&
                    books.keep([](RuntimeObject& o) { return scaleX(o) == 0.5; })) {
                    take.game(gv::effetSonore) = sound::kClue;
                    // The small step to 0.51 ends the waiting state, so the book cannot be taken
                    // twice, and starts the flight below in this same frame.
                    books.each([](RuntimeObject& o) { setScale(o, 0.51); });
                }
            }
        }
    }
    {
        // A sent book grows and fades, then counts as done.
        Event flight(room);
        auto books = flight.pick<obj::LivresAdulte>();
        if (books.keep([](RuntimeObject& o) { return scaleX(o) > 0.5; }) &&
            books.keep([](RuntimeObject& o) { return opacity(o) > 0; }) &&
            flight.count(obj::LivresAdulte::name) > 0) {
            books.each([](RuntimeObject& o) {
                if (auto* sp = sprite(&o)) sp->ChangeScale(0.01, "+");
                // From a full 255, 25 frames leave 5 and the 26th reaches the end.
                setOpacity(o, opacity(o) - 10);
            });
            Event gone(flight);
            auto faded = gone.pick<obj::LivresAdulte>();
            // Has to follow the fade in the same frame: the outer filter wants opacity above 0, so
            // a faded book left until the next frame would not be counted or deleted.
            if (faded.keep([](RuntimeObject& o) { return opacity(o) <= 0; })) {
                oneLessToDo(gone);
                deletePicked(gone, faded);
            }
        }
    }
}

void adultSection(RuntimeContext& ctx) {
    Event e(ctx);
    // Room 137 passes this check but has no entry in the table, so nothing happens there.
    if (!(e.game(gv::piecesAllerA).GetValue() >= 134 && e.game(gv::piecesAllerA).GetValue() <= 139)) return;
    for (const AdultBook& b : adultBooksFound) {
        Event room(e);
        if (room.game(gv::piecesAllerA).GetValue() == b.room) adultBook(room, b);
    }
}

// ---- Record sleeves ----
struct Sleeve {
    double room;
    // Child of phonoAlbums, set to 1 when the sleeve is taken.
    const char* child;
    double x, y;
    double animation;
};
inline constexpr Sleeve sleeves[] = {
    {155, "MaitreDesMysteres", 200, 150, 3}, {156, "CommentCasDanse", 300, 100, 1},
    {157, "LoveIsBlue", 375, 250, 2},        {158, "BloodySerenade", 100, 250, 0},
    {159, "PiccoloSaxo", 350, 300, 4},
};

// Works like adultBook, but with opacity as the marker: 255 is a waiting sleeve, anything lower is
// one already taken.
void sleeve(Within room, const Sleeve& s) {
    {
        Event pick(room);
        if (leftDown(pick)) {
            {
                Event touch(pick);
                if (touch.collide(obj::Curseur::name, obj::ZoneAction::name)) {
                    touch.game(gv::effetSonore) = sound::kBookFall;
                    // With the zone gone, a button held down does not create a second sleeve.
                    deletePicked(touch, obj::ZoneAction::name);
                    touch.create(obj::AlbumsPochette::name, s.x, s.y, "Interaction");
                    touch.pick<obj::AlbumsPochette>().each([&](RuntimeObject& o) { setAnimation(o, s.animation); });
                }
            }
            {
                Event take(pick);
                auto shown = take.pick<obj::AlbumsPochette>();
                // Only a fully opaque sleeve can be taken, so the sound and the album entry are
                // written once.
                if (shown.keep([](RuntimeObject& o) { return opacity(o) == 255; }) &&
                    take.collide(obj::Curseur::name, obj::AlbumsPochette::name)) {
                    take.game(gv::effetSonore) = sound::kClue;
                    // Drops 255 to 250, which is what lets the fade below pick the sleeve up.
                    changeOpacity(shown, -5);
                    take.game(gv::phonoAlbums).GetChild(s.child) = 1;
                }
            }
        }
    }
    {
        Event fade(room);
        if (fade.pick<obj::AlbumsPochette>().keep([](RuntimeObject& o) { return opacity(o) < 255; })) {
            {
                Event step(fade);
                auto fading = step.pick<obj::AlbumsPochette>();
                // Opacity falls from 250 by 5 a frame; the 49th step goes from 10 to 5, which the
                // removal test below 10 then catches in the same frame.
                if (fading.keep([](RuntimeObject& o) { return opacity(o) >= 10; }))
                    fading.each([](RuntimeObject& o) {
                        setOpacity(o, opacity(o) - 5);
                        if (auto* sp = sprite(&o)) sp->ChangeScale(0.01, "+");
                        // Over those 49 steps the sleeve drifts 98 units left and up while it
                        // grows.
                        o.SetXY(o.GetX() - 2, o.GetY() - 2);
                    });
            }
            {
                Event gone(fade);
                auto faded = gone.pick<obj::AlbumsPochette>();
                if (faded.keep([](RuntimeObject& o) { return opacity(o) < 10; })) {
                    oneLessToDo(gone);
                    deletePicked(gone, faded);
                }
            }
        }
    }
}

void soundLibrary(RuntimeContext& ctx) {
    Event e(ctx);
    // Both ends are excluded; rooms 151 to 154 pass but match no sleeve.
    if (!(e.game(gv::piecesAllerA).GetValue() > 150 && e.game(gv::piecesAllerA).GetValue() < 160)) return;
    for (const Sleeve& s : sleeves) {
        Event room(e);
        if (room.game(gv::piecesAllerA).GetValue() == s.room) sleeve(room, s);
    }
}

void ownEvents(RuntimeContext& ctx) {
    // Comes first so that the sections find the room's objects already there in the opening frame.
    firstFrame(ctx, upperCards::cards);
    youthSection(ctx);
    adultSection(ctx);
    soundLibrary(ctx);
}

}  // namespace
}  // namespace xol::rooms::upper

// Hands ownEvents to runInGame as a callback and returns its result unchanged.
XOL_EXPORT int GDSceneEventsPieces2(RuntimeContext* ctx) { return xol::runInGame(ctx, xol::rooms::upper::ownEvents); }
