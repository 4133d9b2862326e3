// The computer-uses close-up at the multimedia door (from room 60): twelve
// tiles flip between blanks and words naming good and bad uses of a
// computer; ten good choices open the door, five bad ones fail, and either
// way a sign shows before the way back to room 60.
#include "frame/events.h"
#include "frame/scene.h"
#include "frame/variables.h"
#include "sheets/clicks/clicks.h"

namespace xol::tiles {
namespace {

// Object variables of a tile.
constexpr unsigned int kWord = 0;       // mot
constexpr unsigned int kNumber = 1;     // numeroTuile
constexpr unsigned int kCountdown = 2;  // compteARebours, in frames
constexpr unsigned int kValue = 3;      // valeurMot: +1 good use, -1 otherwise
// Object variable of a tile's text.
constexpr unsigned int kTile = 0;  // tuileAssociee
// Object variable of the signs.
constexpr unsigned int kSignFrames = 0;  // decompteSortie

// Declared scene variables.
constexpr unsigned int kTileCounter = 1;  // tiles dealt; in the cycle, "this tile has flipped"
constexpr unsigned int kGood = 2;         // bonsChoix
constexpr unsigned int kBad = 3;          // mauvaisChoix

constexpr double kGoodToWin = 10, kBadToLose = 5;
constexpr int kLastWordFace = 8;  // faces 0 to 8 carry a word, 9 to 13 are blank
constexpr double kBlankAfterWord = 13;
constexpr double kBarWidth = 232;

const char* const kClickTimer = "ClicTile";
constexpr double kClickSeconds = 0.25;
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
constexpr double kLastBadUse = 5;

gd::Variable& sceneVar(Event& e, unsigned int index) { return e.ctx().GetSceneVariables().Get(index); }
double num(RuntimeObject& o, unsigned int index) { return var(o, index).GetValue(); }

void remove(Event& e, List& list) {
    Event::each(list, [&](RuntimeObject& o) { o.DeleteFromScene(e.scene()); });
}

void setText(List& texts, const std::string& s) {
    Event::each(texts, [&](RuntimeObject& o) {
        if (auto* t = text(&o)) t->SetString(s);
    });
}

// Gives a tile whose value was just set to -1 a word of the table.
void drawWord(Event& e, RuntimeObject& tile) {
    const double w = GDpriv::MathematicalTools::floor(GDpriv::CommonInstructions::Random(16));
    var(tile, kCountdown) = w;
    if (w > kLastBadUse) var(tile, kValue) = 1;
    const Use& use = kUses[toInt(w)];
    var(tile, kWord).SetString(use.french);
    if (e.game(gv::langue).GetValue() == 1 && use.english) var(tile, kWord).SetString(use.english);
}

double newCountdown() { return 100 + 3 * GDpriv::CommonInstructions::Random(60); }

void deal(Event& start) {
    for (int pass = 0; pass < 12; ++pass) {
        Event one(start);
        const double c = sceneVar(one, kTileCounter).GetValue();
        RuntimeObject* tile =
            one.create("Tile", 75 + 165 * GDpriv::MathematicalTools::mod(c, 4),
                       30 + 160 * GDpriv::MathematicalTools::mod(c, 3), "");
        setAnimation(tile, GDpriv::MathematicalTools::floor(GDpriv::CommonInstructions::Random(12)));
        var(tile, kValue) = -1;
        var(tile, kNumber) = c;
        auto* s = sprite(tile);
        RuntimeObject* label = one.create("TileText", (s ? s->GetPointX("") : 0) + 10,
                                          (s ? s->GetPointY("") : 0) + 50, "");
        if (label) label->SetZOrder((tile ? tile->GetZOrder() : 0) + 5);
        var(label, kTile) = var(tile, kNumber).GetValue();
        sceneVar(one, kTileCounter) = sceneVar(one, kTileCounter).GetValue() + 1;
        if (!tile) continue;
        if (animation(tile) <= kLastWordFace)
            drawWord(one, *tile);
        else
            var(tile, kWord).SetString("");
        if (text(label) && text(label)->GetString().empty()) {
            text(label)->SetString(var(tile, kWord).GetString());
            var(tile, kCountdown) = newCountdown();
        }
    }
}

void setUp(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    e.game(gv::phaseTransition) = 1;
    e.game(gv::musiqueDemandee) = 3;
    e.game(gv::inutilisee19) = 0;
    e.game(gv::lieuActuel) = 0;
    e.game(gv::modeCurseur) = 1;
    e.game(gv::interfaceVisible) = 0;
    e.create("Decor", 0, 0, "Decor");
    RuntimeObject* back = e.create("ScoreFond", 75, 525, "");
    auto* b = sprite(back);
    const double px = b ? b->GetPointX("") : 0, py = b ? b->GetPointY("") : 0;
    const int z = back ? back->GetZOrder() : 0;
    if (RuntimeObject* good = e.create("ScoreBon", px, py + 5, "")) good->SetZOrder(z + 5);
    if (RuntimeObject* bad = e.create("ScoreMauvais", px + 250, py + 5, "")) bad->SetZOrder(z + 5);
    if (RuntimeObject* front = e.create("Foreground", 0, 0, "Interaction")) front->SetZOrder(front->GetZOrder() + 50);
    PauseTimer(e.scene(), kEndTimer);
    clicks::placeArrow(e, 600, 520, "Interaction", 60, 180);
    {
        Event dealing(e);
        deal(dealing);
    }
}

void scoreBars(Event& gate) {
    Event bars(gate);
    const double good = sceneVar(bars, kGood).GetValue(), bad = sceneVar(bars, kBad).GetValue();
    if (!(good < kGoodToWin && bad < kBadToLose)) return;
    auto* back = sprite(bars.first("ScoreFond"));
    const double p = back ? back->GetPointX("") : 0;
    Event::each(bars.objects("ScoreBon"), [&](RuntimeObject& o) {
        auto* s = sprite(&o);
        if (!s) return;
        s->SetScaleX(static_cast<float>(good / 11 + 0.1));
        o.SetX(static_cast<float>(p + (1 - s->GetScaleX()) * kBarWidth));
    });
    Event::each(bars.objects("ScoreMauvais"), [&](RuntimeObject& o) {
        if (auto* s = sprite(&o)) s->SetScaleX(static_cast<float>(bad / 6 + 0.1));
        o.SetX(static_cast<float>(p + 235));
    });
}

void endTrigger(Event& gate) {
    Event trigger(gate);
    if (!TimerPaused(trigger.scene(), kEndTimer)) return;
    if (sceneVar(trigger, kGood).GetValue() >= kGoodToWin) {
        UnPauseTimer(trigger.scene(), kEndTimer);
        trigger.game(gv::effetSonore) = 15;
    }
    if (sceneVar(trigger, kBad).GetValue() >= kBadToLose) {
        UnPauseTimer(trigger.scene(), kEndTimer);
        trigger.game(gv::effetSonore) = 2;
    }
}

// One sign of the end: shown once, counted down, then the way back.
void sign(Event& end, const char* name, bool success) {
    {
        Event show(end);
        if (show.count(name) == 0) {
            RuntimeObject* made = show.create(name, 75, 50, "");
            if (auto* s = sprite(made)) s->ChangeScale(0.8, "=");
        }
    }
    Event shown(end);
    if (shown.count(name) == 0) return;
    Event::each(shown.objects(name), [](RuntimeObject& o) { var(o, kSignFrames) = num(o, kSignFrames) - 1; });
    Event over(shown);
    List& done = over.objects(name);
    if (!Event::keep(done, [](RuntimeObject& o) { return num(o, kSignFrames) <= 0; })) return;
    remove(over, done);
    over.game(gv::phaseTransition) = 2;
    over.game(gv::actionDestination) = 60;
    if (success)
        over.game(gv::porteMultimediaOuverte) = 1;
    else
        over.game(gv::effetSonore) = 2;
}

void end(Event& gate) {
    Event end(gate);
    if (!TimerElapsedTime(end.scene(), kEndSeconds, kEndTimer)) return;
    for (const char* name : {"Tile", "TileText"}) {
        end.pickAll(name);
        remove(end, end.objects(name));
    }
    {
        Event success(end);
        if (sceneVar(success, kGood).GetValue() >= kGoodToWin) sign(success, "OK", true);
    }
    {
        Event failure(end);
        if (sceneVar(failure, kBad).GetValue() >= kBadToLose) sign(failure, "Denied", false);
    }
}

void tileClick(Event& present) {
    Event click(present);
    if (!(click.collide("Curseur", "Tile") && TimerElapsedTime(click.scene(), kClickSeconds, kClickTimer) &&
          MouseButtonPressed(click.scene(), "Left")))
        return;
    ResetTimer(click.scene(), kClickTimer);
    struct Choice {
        double sign;
        unsigned int count;
        double sound;
    };
    constexpr Choice kChoices[] = {{1, kGood, 1}, {-1, kBad, 2}};
    for (const Choice& c : kChoices) {
        Event choice(click);
        List& tiles = choice.objects("Tile");
        if (!Event::keep(tiles, [&](RuntimeObject& o) { return num(o, kValue) * c.sign > 0; })) continue;
        sceneVar(choice, c.count) = sceneVar(choice, c.count).GetValue() + 1;
        Event::each(tiles, [](RuntimeObject& o) { var(o, kCountdown) = 0; });
        choice.game(gv::effetSonore) = c.sound;
    }
}

void tileCycle(Event& present) {
    Event cycle(present);
    List& all = cycle.copyOf(cycle.objects("Tile"));
    for (RuntimeObject* one : all) {
        Event turn(cycle);
        turn.objects("Tile").assign(1, one);
        RuntimeObject& tile = *one;
        gd::Variable& flipped = sceneVar(turn, kTileCounter);
        flipped = 0;
        var(tile, kCountdown) = num(tile, kCountdown) - 1;
        List& texts = turn.allLive("TileText");
        if (!Event::keep(texts, [&](RuntimeObject& t) { return num(t, kTile) == num(tile, kNumber); })) continue;
        if (num(tile, kCountdown) > 0) continue;
        if (animation(tile) <= kLastWordFace && flipped.GetValue() == 0) {
            setAnimation(tile, kBlankAfterWord);
            flipped = 1;
            var(tile, kWord).SetString("");
            setText(texts, var(tile, kWord).GetString());
        }
        if (animation(tile) > kLastWordFace && flipped.GetValue() == 0) {
            setAnimation(tile, GDpriv::MathematicalTools::floor(GDpriv::CommonInstructions::Random(13)));
            flipped = 1;
            var(tile, kValue) = -1;
            if (animation(tile) <= kLastWordFace) {
                drawWord(turn, tile);
                setText(texts, var(tile, kWord).GetString());
            }
        }
        var(tile, kCountdown) = newCountdown();
    }
}

void ownEvents(RuntimeContext& ctx) {
    setUp(ctx);
    Event gate(ctx);
    if (gate.game(gv::phaseTransition).GetValue() != 0) return;
    scoreBars(gate);
    endTrigger(gate);
    end(gate);
    Event present(gate);
    if (present.count("Tile") <= 0) return;
    tileClick(present);
    tileCycle(present);
}

}  // namespace
}  // namespace xol::tiles

XOL_EXPORT int GDSceneEventsS61_45MultimediaMiniJeu(RuntimeContext* ctx) {
    return xol::frame::runInGame(ctx, xol::tiles::ownEvents);
}
