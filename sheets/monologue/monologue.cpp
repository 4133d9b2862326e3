// The inner monologue: once per visit of a place, a panel slides down after
// 20 s, the line chosen on entering fades in over it, and at 40 s both go.
#include "sheets/monologue/monologue.h"
#include "frame/verbs.h"

#include <string>

#include "sheets/variables/variables.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/scene-variables.h"

namespace xol::monologue {
namespace {

// Restarted once, when the line is created; the 20 s and the 40 s below are both counted from that
// moment.
const char* const kTimer = "monologueAffichage";
const std::string kLayer = "Transition";
// Added once to a place number so that place keys cannot meet the general keys 1 to 11: place 10
// gives 1010.
constexpr double kPlaceKey = 1000;
constexpr double kShowSeconds = 20;
constexpr double kEndSeconds = 40;
// The panel's y on creation. panel() compares with it exactly to recognise a panel that has not
// started moving, so creation and test must share this value.
constexpr double kPanelRest = -200;
constexpr double kPanelStop = -40;
constexpr double kPanelGone = -220;
constexpr double kFull = 250;

// What a row's condition reads: a game variable (or one of its children) or
// the place's count of things still to do.
enum class Src { game, flame };
enum class Op { eq, ne, lt, gt };

struct Cond {
    Src src;
    GameVar var;
    const char* child;  // nullptr: the variable itself
    Op op;
    double value;
};

struct Row {
    double key;
    Cond conds[5];
    // The unused entries of conds are zero-filled and look like a game condition on an empty
    // variable, so this count must match the conditions written; 0 makes the row unconditional.
    int nConds;
    const char* fr;
    const char* en;
};

// Compares a poem piece with 2, the taken state. Op::lt therefore covers both 0 (not here) and 1
// (lying here), while Op::eq means taken.
constexpr Cond piece(int k, Op op) { return {Src::game, gv::indice(k), nullptr, op, 2}; }
constexpr Cond game(GameVar var, Op op, double v) { return {Src::game, var, nullptr, op, v}; }
constexpr Cond child(GameVar var, const char* name, Op op, double v) { return {Src::game, var, name, op, v}; }
constexpr Cond flame(Op op, double v) { return {Src::flame, {}, nullptr, op, v}; }

const char* const kDoneFr = "J'ai obtenu tout ce qu'il me faut...";
const char* const kDoneEn = "I've already found what I needed here...";

// Place lines: key = 1000 + place; the rows under one key exclude one another.
const Row kRows[] = {
    {1010, {}, 0, "Puisque la sortie est inaccessible, explorons les lieux",
     "Since the exit is blocked, let's explore the surroundings"},
    {1020, {}, 0, "Une rue a l'interieur de la mediatheque ...", "A street inside the library..."},
    {1030, {}, 0, "L'accueil est desert. Ou sont-ils tous passes ?", "The reception is empty. Where is everyone?"},
    {1039, {}, 0, "Des documents empruntables ... Mais lesquels ? Et combien ?..",
     "Some documents to borrow.. But which one? And how many?.."},
    {1040, {flame(Op::gt, 0)}, 1, "Que font ces portraits par terre ?..", "Why those portraits are on the floor?.."},
    {1040, {flame(Op::eq, 0)}, 1, "Il n'y a plus rien ici", "There's nothing left to do here"},
    {1060, {game(gv::porteMultimediaOuverte, Op::eq, 0)}, 1, "Ces ecrans allumes cachent peut-etre quelque chose",
     "Those lit screens may be hiding something"},
    {1060, {game(gv::porteMultimediaOuverte, Op::eq, 1), piece(3, Op::ne)}, 2,
     "Une porte s'est ouverte. Peut-être celle de l'unité centrale ?",
     "A door is opened. Maybe the one to the central unit?"},
    {1060, {game(gv::porteMultimediaOuverte, Op::eq, 1), piece(3, Op::eq)}, 2,
     "J'ai fait le tour de l'espace multimedia", "I'm done with the multimedia space"},
    {1062, {}, 0, "Un morceau de poeme ! Prenons-le !", "A piece of poem! Let's take it!"},
    {1070, {game(gv::stylo, Op::eq, 0)}, 1, "Des journaux partout ... et ce stylo ?",
     "Newspapers everywhere... and what about that pen?"},
    {1083, {piece(4, Op::lt)}, 1, "Ces vieux documents ont sans doute un secret", "These old papers surely hold a secret"},
    {1090, {game(gv::etatNomEcrit, Op::eq, 0), piece(10, Op::eq), piece(7, Op::eq), piece(4, Op::eq), piece(1, Op::eq)},
     5, "Essayons d'ouvrir cette porte ...", "Time to open this door ..."},
    {1090, {game(gv::etatNomEcrit, Op::eq, 0), piece(10, Op::lt), piece(7, Op::lt), piece(4, Op::lt), piece(1, Op::lt)},
     5, "Cette porte ne bouge pas d'un pouce. Que cache-t-elle ?",
     "This door is strongly locked. What does it protect?"},
    {1093, {game(gv::etatNomEcrit, Op::eq, 0)}, 1, "Il fait froid ici ... Quelqu'un m'observe ?",
     "It's cold down here... Is someone watching me?"},
    {1094, {game(gv::etatNomEcrit, Op::eq, 0)}, 1, "Ces etageres sont couvertes de poussiere",
     "These shelves are covered in dust"},
    {1095, {game(gv::etatNomEcrit, Op::eq, 0)}, 1, "Il doit y avoir un livre qui concerne ces deux fantomes ...",
     "There must be a book, related to those two ghost..."},
    {1110, {child(gv::horlogesSections, "Jeunesse", Op::eq, 800)}, 1, "Cette horloge n'indique pas la bonne heure",
     "This clock doesn't show the right time"},
    {1112, {piece(6, Op::lt)}, 1, "Ces livres ne sont pas a leur place", "These books are not where they belong"},
    {1116, {piece(5, Op::lt)}, 1, "Y a-t-il quelque chose sur ce bureau ?", "Is there something on this desk?"},
    {1120, {piece(7, Op::lt)}, 1, "Ce petit theatre de papier m'intrigue", "That little paper theatre puzzles me"},
    {1120, {piece(7, Op::eq), child(gv::indicesCaches, "Kamishibai", Op::eq, 0)}, 2,
     "On dirait qu'il y a quelque chose sur la table ...", "Isn't there something on the table?.."},
    {1131, {child(gv::horlogesSections, "Adulte", Op::eq, 800)}, 1, "Encore une horloge a regler ...",
     "Another clock to set..."},
    {1133, {piece(8, Op::lt)}, 1, "Quelque chose se cache sous ces livres", "Something is hidden under these books"},
    {1151, {child(gv::horlogesSections, "Phonotheque", Op::eq, 800)}, 1, "L'horloge de la phonotheque est arretee",
     "The Sound Archives clock has stopped"},
    {1152, {piece(9, Op::lt), piece(10, Op::lt)}, 2, "Je peux aller vers la phonotheque ou la salle de reliure",
     "I can go to the Sound Archives or to the book repair room"},
    {1152, {piece(9, Op::lt), piece(10, Op::eq)}, 2, "Passons à la Phonotheque", "Time to explore the Sound Archives"},
    {1152, {piece(9, Op::eq), piece(10, Op::eq)}, 2, "Je pense avoir tout obtenu dans cet etage",
     "I think I've already found everything at this level"},
    {1152, {piece(9, Op::eq), piece(10, Op::lt)}, 2, "Explorons la salle de reliure", ""},
    {1153, {piece(9, Op::lt)}, 1, "Quels disques faut-il ecouter ?", "Which records should I listen to?"},
    {1153, {piece(9, Op::eq)}, 1, "J'ai assez ecoute de musique", "I've heard enough music"},
    {1154, {}, 0, "Que de disques ...", "So many records..."},
    {1155, {child(gv::phonoAlbums, "MaitreDesMysteres", Op::lt, 1)}, 1, "Voyons ... Ce presentoir ...",
     "Let's look closer to this presentation."},
    {1155, {child(gv::phonoAlbums, "MaitreDesMysteres", Op::eq, 1)}, 1, kDoneFr, kDoneEn},
    {1156, {child(gv::phonoAlbums, "CommentCasDanse", Op::lt, 1)}, 1, "Ce presentoir cache peut-etre une pochette",
     "This stand may hide a record sleeve"},
    {1156, {child(gv::phonoAlbums, "CommentCasDanse", Op::eq, 1)}, 1, kDoneFr, kDoneEn},
    {1157, {child(gv::phonoAlbums, "LoveIsBlue", Op::lt, 1)}, 1, "Encore un presentoir ...", "Another stand..."},
    {1157, {child(gv::phonoAlbums, "LoveIsBlue", Op::eq, 1)}, 1, kDoneFr, kDoneEn},
    {1158, {child(gv::phonoAlbums, "BloodySerenade", Op::lt, 1)}, 1, "Une pochette manque-t-elle ici ?",
     "Is a sleeve missing here?"},
    {1158, {child(gv::phonoAlbums, "BloodySerenade", Op::eq, 1)}, 1, kDoneFr, kDoneEn},
    {1159, {child(gv::phonoAlbums, "PiccoloSaxo", Op::lt, 1)}, 1, "Le dernier presentoir de la phonotheque",
     "The last stand of the Sound Archives"},
    {1159, {child(gv::phonoAlbums, "PiccoloSaxo", Op::eq, 1)}, 1, kDoneFr, kDoneEn},
    {1160, {piece(10, Op::lt)}, 1, "Cette salle de reliure est pleine d'outils", "This repair room is full of tools"},
    {1160, {piece(10, Op::eq)}, 1, "Le livre est repare, plus rien a faire ici", "The book is mended, nothing left here"},
};

// General lines by key 1..11; a key without an entry sets nothing.
struct Line {
    const char* fr;  // nullptr: no entry
    const char* en;
};
// Indexed by key - 1. Keys 5 to 9 hold empty texts and key 11 holds none, so 6 of the 11 keys give
// no usable line and lead to another draw.
const Line kGeneral[] = {
    {"Il y a des indices quelque part. Forcement !..", "There must be hints somewhere. I'm sure of it!.."},
    {"Je dois chercher dans chaque salle ...", "I have to look in every rooms ..."},
    {"Ce spectre fait apparaitre ces machins bleus ... pour m'aider ?",
     "That specter must have made those blue thingies... to help?"},
    {"Il y a surement un lien entre le fantome et les enigmes", "I'm sure there a link between those trials and the ghost"},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"Il y a peut-etre plus que des morceaux de papier ?!", "Pieces of paper might not be the only thing to find?!"},
    {nullptr, nullptr},
};

bool holds(Event& e, const Cond& c) {
    double v = 0;
    if (c.src == Src::flame) {
        v = sceneVar(e, sheetvar::FlammeAction).GetValue();
    } else {
        gd::Variable& g = e.game(c.var);
        v = c.child ? g.GetChild(c.child).GetValue() : g.GetValue();
    }
    switch (c.op) {
        case Op::eq: return v == c.value;
        case Op::ne: return v != c.value;
        case Op::lt: return v < c.value;
        case Op::gt: return v > c.value;
    }
    return false;
}

// Writes the French text first and lets the English replace it when langue is 1, so any other
// langue value shows French.
void setLine(Event& e, const char* fr, const char* en) {
    auto lines = e.pick<obj::Monologue>();
    lines.each([&](RuntimeObject& o) { if (auto* t = text(&o)) t->SetString(fr); });
    if (e.game(gv::langue).GetValue() == 1)
        lines.each([&](RuntimeObject& o) { if (auto* t = text(&o)) t->SetString(en); });
}

// Step of the monologue: 0 not started, 1 line created and to be filled, 8 draw a general line, 2
// panel and fade-in, 3 fully shown, 9 leaving, then 0 again. It is returned by reference, so
// assigning to phase(e) changes the scene variable.
gd::Variable& phase(Event& e) { return sceneVar(e, sheetvar::phaseMonologue); }

// Goes through the whole table without stopping at a match, so of two matching rows the later
// would win. For key 1152 with piece 9 at 0 and piece 10 at 2, only the lt/eq row holds and sets
// the Sound Archives line. If no row holds, the text object keeps the text it has.
void placeLines(Within parent) {
    for (const Row& row : kRows) {
        Event e(parent);
        if (e.game(gv::cleMonologue).GetValue() != row.key) continue;
        bool all = true;
        for (int i = 0; i < row.nConds && all; ++i) all = holds(e, row.conds[i]);
        if (all) setLine(e, row.fr, row.en);
    }
}

void generalLine(Event& e) {
    // Random(10) gives 0 to 10, so the key is 1 to 11 and the index below is 0 to 10, exactly the
    // table's entries. A table of another length needs this bound changed with it.
    double key = GDpriv::MathematicalTools::floor(GDpriv::CommonInstructions::Random(10)) + 1;
    e.game(gv::cleMonologue) = key;
    const Line& line = kGeneral[toInt(key) - 1];
    // Without an entry the old text stays; it has two characters or fewer, or phase 8 would not
    // have been set, so lengthTest() asks for another draw.
    if (line.fr) setLine(e, line.fr, line.en);
}

// Two characters or fewer: draw a general line.
void lengthTest(Event& e) {
    RuntimeTextObject* line = text(e.first(obj::Monologue::name));
    double length = line ? GDpriv::StringTools::StrLen(line->GetString()) : 0;
    sceneVar(e, sheetvar::comptageTexte) = length;
    // After a general draw, a short text sets 8 again, so the draw repeats on the next frame and
    // not in a loop here. Nothing shows meanwhile, as the line is still at opacity 0.
    phase(e) = length <= 2 ? 8 : 2;
}

// Runs on each frame of phase 2. The panel is created at once and waits; after 20 s it moves down
// and stops, and only then does the line fade in.
void panel(Within parent) {
    {
        Event e(parent);
        if (e.count(obj::MonologueFond::name) == 0) {
            RuntimeObject* fond = e.create(obj::MonologueFond::name, 20, kPanelRest, kLayer);
            RuntimeObject* line = e.first(obj::Monologue::name);
            if (fond) fond->SetZOrder((line ? line->GetZOrder() : 0) - 5);
        }
    }
    Event e(parent);
    if (!TimerElapsedTime(e.scene(), kShowSeconds, kTimer)) return;
    {
        // The exact height test matches only until the panel has moved, so the force is added once
        // and does not build up. From -200 to -40 at 100 pixels a second takes about 1.6 s.
        Event down(e);
        auto fonds = down.pick<obj::MonologueFond>();
        if (fonds.keep([](RuntimeObject& o) { return o.GetY() == kPanelRest; }))
            fonds.each([](RuntimeObject& o) { o.AddForceUsingPolarCoordinates(90, 100, 1); });
    }
    {
        Event stop(e);
        auto fonds = stop.pick<obj::MonologueFond>();
        if (fonds.keep([](RuntimeObject& o) { return o.GetY() > kPanelStop && !o.IsStopped(); }))
            fonds.each([](RuntimeObject& o) { o.ClearForce(); });
    }
    // A panel waiting at -200 is stopped too. The 20 s return and the force added above keep it
    // from passing this test, so the downward push must come before it.
    Event rest(e);
    if (!rest.pick<obj::MonologueFond>().keep([](RuntimeObject& o) { return o.IsStopped(); })) return;
    {
        Event fade(rest);
        auto lines = fade.pick<obj::Monologue>();
        if (lines.keep([](RuntimeObject& o) { return opacity(o) < kFull; }))
            changeOpacity(lines, 10);
    }
    Event done(rest);
    if (done.pick<obj::Monologue>().keep([](RuntimeObject& o) { return opacity(o) >= kFull; }))
        phase(done) = 3;
}

// Spread over several frames: the first deletes the line and pushes the panel up, later ones wait
// until the panel has passed -220 and then close the visit.
void leave(Within parent) {
    {
        Event e(parent);
        if (e.count(obj::Monologue::name) > 0) {
            auto lines = e.pick<obj::Monologue>();
            lines.each([](RuntimeObject& o) { if (auto* t = text(&o)) t->SetString(""); });
            deletePicked(e, lines);
            e.pick<obj::MonologueFond>().each([](RuntimeObject& o) { o.AddForceUsingPolarCoordinates(-90, 100, 2); });
        }
    }
    Event e(parent);
    auto fonds = e.pick<obj::MonologueFond>();
    if (!fonds.keep([](RuntimeObject& o) { return o.GetY() < kPanelGone; })) return;
    deletePicked(e, fonds);
    // Either the key at 0 or MonologueDejaFait at 1 is enough to stop cycle() from starting again;
    // reset() sets both anew at the next scene start.
    e.game(gv::cleMonologue) = 0;
    phase(e) = 0;
    sceneVar(e, sheetvar::MonologueDejaFait) = 1;
}

// Prepares the variables in the first frame of a scene. The key is the bare place number here;
// cycle() adds the 1000.
void reset(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    sceneVar(e, sheetvar::MonologueDejaFait) = 0;
    phase(e) = 0;
    e.game(gv::cleMonologue) = 0;
    if (e.game(gv::lieuActuel).GetValue() != 0) e.game(gv::cleMonologue) = e.game(gv::lieuActuel).GetValue();
    // Comes after the place assignment so that it wins: with etatNomEcrit at 1 the key is 0 and
    // cycle() finds nothing to do.
    if (e.game(gv::etatNomEcrit).GetValue() == 1) e.game(gv::cleMonologue) = 0;
}

// The blocks are ordered so that one frame can pass several phases, each block reading the value
// the one before it left: 0 to 1, line chosen, 2, and the panel created.
void cycle(RuntimeContext& ctx) {
    Event e(ctx);
    if (!(e.game(gv::cleMonologue).GetValue() > 0 && sceneVar(e, sheetvar::MonologueDejaFait).GetValue() == 0)) return;
    {
        Event start(e);
        if (phase(start).GetValue() == 0 && start.count(obj::Monologue::name) == 0) {
            ResetTimer(start.scene(), kTimer);
            setOpacity(start.create(obj::Monologue::name, 85, 5, kLayer), 0);
            phase(start) = 1;
            // Runs once, since the phase has just left 0; a second addition would turn 1110 into
            // 2110, a key no row has.
            start.game(gv::cleMonologue) = start.game(gv::cleMonologue).GetValue() + kPlaceKey;
        }
    }
    {
        Event place(e);
        if (phase(place).GetValue() == 1) {
            placeLines(place);
            lengthTest(place);
        }
    }
    {
        Event general(e);
        if (phase(general).GetValue() == 8) {
            generalLine(general);
            lengthTest(general);
        }
    }
    {
        Event show(e);
        if (phase(show).GetValue() == 2) panel(show);
    }
    {
        Event end(e);
        // Whatever step the display has reached, 40 s starts the leaving, and the next block acts
        // on it in the same frame.
        if (phase(end).GetValue() != 9 && TimerElapsedTime(end.scene(), kEndSeconds, kTimer)) phase(end) = 9;
    }
    Event exit(e);
    if (phase(exit).GetValue() == 9) leave(exit);
}

}  // namespace

// The reset has to run first, or cycle() would spend the first frame on the key left by the
// previous scene.
void sheet(RuntimeContext& ctx) {
    reset(ctx);
    cycle(ctx);
}

}  // namespace xol::monologue
