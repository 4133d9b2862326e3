// The computer-uses close-up at the multimedia door (from room 60): twelve
// tiles flip between blanks and words naming good and bad uses of a
// computer; ten good choices open the door, five bad ones fail, and either
// way a sign shows before the way back to room 60.
#include <iterator>

#include "frame/events.h"
#include "sheets/routing/routing.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "sheets/clicks/clicks.h"
#include "sheets/catalogue/objects.h"
#include "scenes/tiles/names.h"
#include "sheets/catalogue/sounds.h"

namespace xol::tiles {
namespace {

// Tiles dealt; in the cycle, "this tile has flipped".
constexpr SceneVar compteurTuiles = scenevar::Tiles::compteurTuiles;
constexpr SceneVar bonsChoix = scenevar::Tiles::bonsChoix;
constexpr SceneVar mauvaisChoix = scenevar::Tiles::mauvaisChoix;

// Both limits are tested with >=, and scoreBars stops redrawing as soon as either one is reached.
constexpr double kGoodToWin = 10, kBadToLose = 5;
constexpr int kLastWordFace = 8;  // faces 0 to 8 carry a word, 9 to 13 are blank
// A word whose time runs out turns to this face, so a blank comes between two words on the same
// tile.
constexpr double kBlankAfterWord = 13;
// Turns the missing part of the good bar's scale into a shift in x, so the bar moves left as it
// grows.
constexpr double kBarWidth = 232;

const char* const kClickTimer = "ClicTile";
constexpr double kClickSeconds = 0.25;
// The paused state of this timer doubles as the flag that the game is undecided: setUp pauses it
// and endTrigger lets it run.
const char* const kEndTimer = "finDuMinijeu";
constexpr double kEndSeconds = 2;

struct Use {
    const char* french;
    const char* english;  // nullptr: the French word in both languages
};
// By word number; numbers above 5 are good uses.
constexpr Use kUses[] = {
    {"MENACE", "THREAT"},     {"COMMERCE", "RESELLING"}, {"INSULTE", "INSULT"},   {"RACISME", "RACISM"},
    {"PIRATAGE", "PIRACY"},   {"PORNO", "PORN"},         {"ANNONCE", "AUCTION"},  {"MUSIQUE", "MUSIC"},
    {"PHOTO", "PICTURE"},     {"DESSIN", "DRAWING"},     {"YOUTUBE", nullptr},    {"VOYAGE", "TRAVEL"},
    {"COURRIEL", "EMAIL"},    {"FACEBOOK", nullptr},     {"RECHERCHE", "RESEARCH"}, {"REDACTION", nullptr},
    {"REDACTION", nullptr},
};
// Word 5, PORNO, is the last that counts against the player; word 6, ANNONCE, is the first good
// one.
constexpr double kLastBadUse = 5;
// The draw's bound: a word number of the table, all of them (Random's bound
// is taken).
constexpr double kLastUse = static_cast<double>(std::size(kUses) - 1);

template <class T, class Owner>
double num(Obj<T> o, const ObjectVar<Owner>& v) {
    return var(o, v).GetValue();
}

template <class T>
void setText(const Pick<T>& texts, const std::string& s) {
    texts.each([&](RuntimeObject& o) {
        if (auto* t = text(&o)) t->SetString(s);
    });
}

// Gives a tile whose value was just set to -1 a word of the table.
void drawWord(Event& e, Obj<obj::Tile> tile) {
    // The draw runs from 0 to 16, both ends included, which matches the seventeen rows of kUses.
    const double w = GDpriv::MathematicalTools::floor(GDpriv::CommonInstructions::Random(kLastUse));
    // The countdown field holds the word number for a moment here: tileCycle writes a new
    // countdown over it before leaving the tile, and deal does so when it fills the label.
    var(tile, obj::Tile::compteARebours) = w;
    // The caller has already stored -1, so bad words need no write: word 5 leaves -1, word 6 gives
    // 1.
    if (w > kLastBadUse) var(tile, obj::Tile::valeurMot) = 1;
    const Use& use = kUses[toInt(w)];
    // French goes in first, so a row without an English word keeps it when langue is 1.
    var(tile, obj::Tile::mot).SetString(use.french);
    if (e.game(gv::langue).GetValue() == 1 && use.english) var(tile, obj::Tile::mot).SetString(use.english);
}

// Frames until the tile turns, from 100 to 280 in steps of 3; a draw of 20 gives 160.
double newCountdown() { return 100 + 3 * GDpriv::CommonInstructions::Random(60); }

// Lays twelve tiles on a grid of four columns and three rows. Since 4 and 3 share no factor,
// twelve successive counts hit twelve different cells: count 5 gives column 1, row 2, at x 240, y
// 350.
void deal(Within start) {
    for (int pass = 0; pass < 12; ++pass) {
        Event one(start);
        const double c = sceneVar(one, compteurTuiles).GetValue();
        auto tile = one.create<obj::Tile>(75 + 165 * GDpriv::MathematicalTools::mod(c, 4),
                                         30 + 160 * GDpriv::MathematicalTools::mod(c, 3), "");
        // Faces 0 to 12 can be drawn here, so nine draws in thirteen start with a word.
        setAnimation(tile, GDpriv::MathematicalTools::floor(GDpriv::CommonInstructions::Random(12)));
        // drawWord relies on this -1. A tile dealt blank keeps it too, so tileClick counts a click
        // on that blank as a bad choice.
        var(tile, obj::Tile::valeurMot) = -1;
        var(tile, obj::Tile::numeroTuile) = c;
        auto* s = sprite(tile);
        auto label = one.create<obj::TileText>((s ? s->GetPointX("") : 0) + 10, (s ? s->GetPointY("") : 0) + 50, "");
        if (label) label->SetZOrder((tile ? tile->GetZOrder() : 0) + 5);
        // This number is the sole link between a label and its tile; tileCycle finds the label by
        // comparing it with numeroTuile.
        var(label, obj::TileText::tuileAssociee) = var(tile, obj::Tile::numeroTuile).GetValue();
        // Advanced before the null test below, so a tile that could not be created still uses up
        // its cell.
        sceneVar(one, compteurTuiles) = sceneVar(one, compteurTuiles).GetValue() + 1;
        if (!tile) continue;
        if (animation(tile) <= kLastWordFace)
            drawWord(one, tile);
        else
            var(tile, obj::Tile::mot).SetString("");
        // The label and the first countdown are set together, and only while the label is still
        // empty.
        if (text(label) && text(label)->GetString().empty()) {
            text(label)->SetString(var(tile, obj::Tile::mot).GetString());
            var(tile, obj::Tile::compteARebours) = newCountdown();
        }
    }
}

// Runs on the scene's first frame only. The score background is made first because its point and
// z-order place both bars.
void setUp(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    // ownEvents does nothing past setUp until this variable is back at 0, so no tile turns or
    // takes a click during the arrival.
    e.game(gv::phaseTransition) = 1;
    e.game(gv::musiqueDemandee) = music::kMultimedia;
    e.game(gv::inutilisee19) = 0;
    e.game(gv::lieuActuel) = 0;
    e.game(gv::modeCurseur) = 1;
    e.game(gv::interfaceVisible) = 0;
    e.create(obj::Decor::name, 0, 0, "Decor");
    RuntimeObject* back = e.create(obj::ScoreFond::name, 75, 525, "");
    auto* b = sprite(back);
    const double px = b ? b->GetPointX("") : 0, py = b ? b->GetPointY("") : 0;
    const int z = back ? back->GetZOrder() : 0;
    if (RuntimeObject* good = e.create(obj::ScoreBon::name, px, py + 5, "")) good->SetZOrder(z + 5);
    if (RuntimeObject* bad = e.create(obj::ScoreMauvais::name, px + 250, py + 5, "")) bad->SetZOrder(z + 5);
    if (RuntimeObject* front = e.create(obj::Foreground::name, 0, 0, "Interaction"))
        front->SetZOrder(front->GetZOrder() + 50);
    PauseTimer(e.scene(), kEndTimer);
    clicks::placeArrow(e, 600, 520, "Interaction", 60, 180);
    {
        Event dealing(e);
        deal(dealing);
    }
}

void scoreBars(Within gate) {
    Event bars(gate);
    const double good = sceneVar(bars, bonsChoix).GetValue(), bad = sceneVar(bars, mauvaisChoix).GetValue();
    // Once a limit is reached the bars stay as last drawn, so the scales below are computed for at
    // most 9 good and 4 bad choices.
    if (!(good < kGoodToWin && bad < kBadToLose)) return;
    auto* back = sprite(bars.first(obj::ScoreFond::name));
    const double p = back ? back->GetPointX("") : 0;
    bars.pick<obj::ScoreBon>().each([&](RuntimeObject& o) {
        auto* s = sprite(&o);
        if (!s) return;
        // The added 0.1 keeps a sliver visible at zero: 0 good choices give 0.1, 9 give about
        // 0.92.
        s->SetScaleX(single(good / 11 + 0.1));
        // At scale 0.1 the bar stands 208.8 to the right of the background's point, at 0.92 about
        // 19, so it grows leftwards.
        o.SetX(single(p + (1 - s->GetScaleX()) * kBarWidth));
    });
    bars.pick<obj::ScoreMauvais>().each([&](RuntimeObject& o) {
        if (auto* s = sprite(&o)) s->SetScaleX(single(bad / 6 + 0.1));
        // The bad bar keeps a fixed x and only its scale changes, from 0.1 with no bad choice to
        // about 0.77 with four.
        o.SetX(single(p + 235));
    });
}

void endTrigger(Within gate) {
    Event trigger(gate);
    // Letting the timer run makes this test fail on later frames, so the closing sound is
    // requested once.
    if (!TimerPaused(trigger.scene(), kEndTimer)) return;
    if (sceneVar(trigger, bonsChoix).GetValue() >= kGoodToWin) {
        UnPauseTimer(trigger.scene(), kEndTimer);
        trigger.game(gv::effetSonore) = sound::kLockOpen;
    }
    if (sceneVar(trigger, mauvaisChoix).GetValue() >= kBadToLose) {
        UnPauseTimer(trigger.scene(), kEndTimer);
        trigger.game(gv::effetSonore) = sound::kCancel;
    }
}

// One sign of the end: shown once, counted down, then the way back.
template <class Sign>
void sign(Within end, bool success) {
    {
        // Creation is guarded by the count because this runs again on each frame after the delay;
        // without it signs would pile up.
        Event show(end);
        if (show.count(Sign::name) == 0) {
            RuntimeObject* made = show.create(Sign::name, 75, 50, "");
            setScale(made, 0.8);
        }
    }
    Event shown(end);
    if (shown.count(Sign::name) == 0) return;
    // One step per frame, from the value the sign object starts with.
    shown.pick<Sign>().each([](auto o) { var(o, obj::Sign::decompteSortie) = num(o, obj::Sign::decompteSortie) - 1; });
    Event over(shown);
    auto done = over.pick<Sign>();
    // Nothing more happens until the countdown reaches 0; then the sign goes, the move to room 60
    // is asked for, and the result is recorded.
    if (!done.keep([](auto o) { return num(o, obj::Sign::decompteSortie) <= 0; })) return;
    deletePicked(over, done.list());
    routing::moveTo(over, 60);
    if (success)
        over.game(gv::porteMultimediaOuverte) = 1;
    else
        over.game(gv::effetSonore) = sound::kCancel;
}

// Waits two seconds after endTrigger, clears the board, then lets the sign for the result run.
// With the tiles gone, ownEvents stops before tileClick, so the two counts no longer change.
void end(Within gate) {
    Event end(gate);
    if (!TimerElapsedTime(end.scene(), kEndSeconds, kEndTimer)) return;
    for (ObjectName name : {obj::Tile::name, obj::TileText::name}) {
        end.pickAll(name);
        deletePicked(end, name);
    }
    {
        Event success(end);
        if (sceneVar(success, bonsChoix).GetValue() >= kGoodToWin) sign<obj::OK>(success, true);
    }
    {
        Event failure(end);
        if (sceneVar(failure, mauvaisChoix).GetValue() >= kBadToLose) sign<obj::Denied>(failure, false);
    }
}

void tileClick(Within present) {
    Event click(present);
    if (!(click.collide(obj::Curseur::name, obj::Tile::name) &&
          TimerElapsedTime(click.scene(), kClickSeconds, kClickTimer) && MouseButtonPressed(click.scene(), "Left")))
        return;
    // Restarted on an accepted click, so a button held down on a tile counts at most once per
    // quarter of a second.
    ResetTimer(click.scene(), kClickTimer);
    // The sign lets one test serve both kinds: valeurMot 1 times 1, or -1 times -1, is above 0.
    struct Choice {
        double sign;
        SceneVar count;
        double sound;
    };
    constexpr Choice kChoices[] = {{1, bonsChoix, sound::kBookFall}, {-1, mauvaisChoix, sound::kCancel}};
    for (const Choice& c : kChoices) {
        Event choice(click);
        auto tiles = choice.pick<obj::Tile>();
        if (!tiles.keep([&](auto o) { return num(o, obj::Tile::valeurMot) * c.sign > 0; })) continue;
        // Adds one per click and kind, however many tiles the cursor touches.
        sceneVar(choice, c.count) = sceneVar(choice, c.count).GetValue() + 1;
        // tileCycle runs next, takes this to -1 and turns the tile in the same frame.
        tiles.each([](auto o) { var(o, obj::Tile::compteARebours) = 0; });
        choice.game(gv::effetSonore) = c.sound;
    }
}

void tileCycle(Within present) {
    Event cycle(present);
    // A copy is needed because the pick list is cut down to a single tile inside the loop.
    auto all = cycle.copyOf(cycle.pick<obj::Tile>());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Obj<obj::Tile> tile = all[i];
        Event turn(cycle);
        turn.pick<obj::Tile>().list().assign(1, tile.get());
        // compteurTuiles has finished its work as the dealing counter and serves here as a flag,
        // cleared for each tile.
        gd::Variable& flipped = sceneVar(turn, compteurTuiles);
        flipped = 0;
        var(tile, obj::Tile::compteARebours) = num(tile, obj::Tile::compteARebours) - 1;
        auto texts = turn.allLive<obj::TileText>();
        const double number = num(tile, obj::Tile::numeroTuile);
        // A tile without a matching label still counts down but does not turn.
        if (!texts.keep([&](auto t) { return num(t, obj::TileText::tuileAssociee) == number; }))
            continue;
        // A countdown of 100 therefore turns the tile on the hundredth frame.
        if (num(tile, obj::Tile::compteARebours) > 0) continue;
        if (animation(tile) <= kLastWordFace && flipped.GetValue() == 0) {
            setAnimation(tile, kBlankAfterWord);
            // Face 13 also passes the test for blanks below; the flag keeps the tile from turning
            // twice in one frame.
            flipped = 1;
            var(tile, obj::Tile::mot).SetString("");
            setText(texts, var(tile, obj::Tile::mot).GetString());
        }
        if (animation(tile) > kLastWordFace && flipped.GetValue() == 0) {
            // Unlike the deal, this draw includes face 13, so nine draws in fourteen show a word
            // and the others stay blank.
            setAnimation(tile, GDpriv::MathematicalTools::floor(GDpriv::CommonInstructions::Random(13)));
            flipped = 1;
            // Back to bad before drawWord, which writes a value for good words only.
            var(tile, obj::Tile::valeurMot) = -1;
            if (animation(tile) <= kLastWordFace) {
                drawWord(turn, tile);
                setText(texts, var(tile, obj::Tile::mot).GetString());
            }
        }
        var(tile, obj::Tile::compteARebours) = newCountdown();
    }
}

// The bars and the end test come before the clicks, so a choice made in this frame shows, or ends
// the game, on the next one.
void ownEvents(RuntimeContext& ctx) {
    setUp(ctx);
    Event gate(ctx);
    if (gate.game(gv::phaseTransition).GetValue() != 0) return;
    scoreBars(gate);
    endTrigger(gate);
    end(gate);
    Event present(gate);
    if (present.count(obj::Tile::name) <= 0) return;
    tileClick(present);
    tileCycle(present);
}

}  // namespace
}  // namespace xol::tiles

XOL_EXPORT int GDSceneEventsS61_45MultimediaMiniJeu(RuntimeContext* ctx) {
    return xol::runInGame(ctx, xol::tiles::ownEvents);
}
