// The inner monologue through the host: the line chosen on entering a place
// by place, progress and language, the general lines, the panel's slide and
// the line's fade, the end at 40 s, once per visit.
#include "fixture.h"

#include <string>
#include <utility>
#include <vector>

#include "frame/events.h"

namespace xoltest {
namespace {

using Values = std::vector<std::pair<const char*, double>>;

// The frame run by entering a scene counts as frame 1, at time 0, so frame n stands at (n - 1)/64
// s. Frame 1280 is therefore still short of 20 s, and frame 1281 is the first one at it.
constexpr int kFrames20s = 1280;  // 20 s at 1/64 s

// The general lines that can be shown (keys 1, 2, 3, 4 and 10).
const std::vector<std::string> kGeneralFr = {
    "Il y a des indices quelque part. Forcement !..",
    "Je dois chercher dans chaque salle ...",
    "Ce spectre fait apparaitre ces machins bleus ... pour m'aider ?",
    "Il y a surement un lien entre le fantome et les enigmes",
    "Il y a peut-etre plus que des morceaux de papier ?!",
};
// The strings are compared whole, so their spelling has to stay exactly what the game shows. Their
// order is free, because general() scans the entire list.
const std::vector<std::string> kGeneralEn = {
    "There must be hints somewhere. I'm sure of it!..",
    "I have to look in every rooms ...",
    "That specter must have made those blue thingies... to help?",
    "I'm sure there a link between those trials and the ghost",
    "Pieces of paper might not be the only thing to find?!",
};

// Tests that go through many cases call fresh() before each one. Tests that are about coming back
// to a place call place() again on the same game instead.
class MonologueTest : public GameTest {
protected:
    // Only TearDown is called here, not SetUp, so the work folder and the game are rebuilt by
    // hand. The seed and the folder must be in settings before the Game is constructed from them.
    // Game variables set for an earlier case do not reach the new game.
    void fresh(std::uint64_t seed = 1) {
        TearDown();
        settings.seed = seed;
        work = freshDir("work");
        settings.workDir = work.string();
        game = std::make_unique<host::Game>(settings);
    }
    // The variables are written before the scene is entered, because the line is chosen in its
    // first frame. Rooms below 110 are in Pieces1 and the others in Pieces2, so 90 opens the first
    // and 120 the second. The game is not rebuilt, so values from an earlier place() persist
    // unless they are given again.
    void place(int room, const Values& before = {}) {
        for (const auto& [name, value] : before) game->var(name) = value;
        game->var("piecesAllerA") = room;
        game->setMouse(790, 590);
        enter(room < 110 ? "Pieces1" : "Pieces2");
    }
    // Returns null when there is no such object, or when it is not a text object. Call it again
    // after stepping rather than keeping the pointer, since the object is deleted when the
    // monologue ends.
    RuntimeTextObject* line() {
        auto list = game->objects("Monologue");
        return list.empty() ? nullptr : dynamic_cast<RuntimeTextObject*>(list.front());
    }
    RuntimeObject* panel() {
        auto list = game->objects("MonologueFond");
        return list.empty() ? nullptr : list.front();
    }
    // Only a langue of 1 selects English; 0, 2 or anything else is compared with the French list.
    bool general(const std::string& text, double langue) {
        const auto& lines = langue == 1 ? kGeneralEn : kGeneralFr;
        for (const auto& l : lines)
            if (l == text) return true;
        return false;
    }
};

// A case that leaves langue out of its values runs in the language a new game starts with.
struct LineCase {
    int room;
    Values before;
    const char* text;  // nullptr: a general line in the case's language
};

// Place 90 shows how progress decides. With indice1, 4, 7 and 10 all at 2 the line is about
// opening the door; with only 1 and 4 at 2 it is a general line; and etatNomEcrit at 2 turns even
// the full set into a general line. Place 152 with indice9 at 2 and indice10 at 0 has a line of
// its own in French but none in English.
const LineCase kLines[] = {
    {10, {{"langue", 0}}, "Puisque la sortie est inaccessible, explorons les lieux"},
    {10, {{"langue", 1}}, "Since the exit is blocked, let's explore the surroundings"},
    {10, {{"langue", 2}}, "Puisque la sortie est inaccessible, explorons les lieux"},
    {40, {{"indice2", 0}}, "Que font ces portraits par terre ?.."},
    {40, {{"indice2", 2}, {"langue", 1}}, "There's nothing left to do here"},
    {60, {{"porteMultimediaOuverte", 1}, {"indice3", 0}}, "Une porte s'est ouverte. Peut-être celle de l'unité centrale ?"},
    {60, {{"porteMultimediaOuverte", 1}, {"indice3", 0}, {"langue", 1}},
     "A door is opened. Maybe the one to the central unit?"},
    {90, {{"indice1", 2}, {"indice4", 2}, {"indice7", 2}, {"indice10", 2}}, "Essayons d'ouvrir cette porte ..."},
    {90, {{"indice2", 2}, {"indice3", 2}}, "Cette porte ne bouge pas d'un pouce. Que cache-t-elle ?"},
    {90, {{"indice1", 2}, {"indice4", 2}}, nullptr},
    {90, {{"indice1", 2}, {"indice4", 2}, {"indice7", 2}, {"indice10", 2}, {"etatNomEcrit", 2}}, nullptr},
    {120, {{"indice7", 2}, {"indicesCaches/Kamishibai", 0}}, "On dirait qu'il y a quelque chose sur la table ..."},
    {120, {{"indice7", 2}, {"indicesCaches/Kamishibai", 1}}, nullptr},
    {152, {{"indice9", 0}, {"indice10", 0}}, "Je peux aller vers la phonotheque ou la salle de reliure"},
    {152, {{"indice9", 0}, {"indice10", 2}}, "Passons à la Phonotheque"},
    {152, {{"indice9", 2}, {"indice10", 2}, {"langue", 1}}, "I think I've already found everything at this level"},
    {152, {{"indice9", 2}, {"indice10", 0}}, "Explorons la salle de reliure"},
    {152, {{"indice9", 2}, {"indice10", 0}, {"langue", 1}}, nullptr},
    {155, {{"phonoAlbums/MaitreDesMysteres", 0}}, "Voyons ... Ce presentoir ..."},
    {155, {{"phonoAlbums/MaitreDesMysteres", 1}}, "J'ai obtenu tout ce qu'il me faut..."},
    {157, {{"phonoAlbums/LoveIsBlue", 1}, {"langue", 1}}, "I've already found what I needed here..."},
    {50, {}, nullptr},
    {50, {{"langue", 1}}, nullptr},
};

TEST_F(MonologueTest, EnteringAPlaceChoosesItsLine) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.room);
        SCOPED_TRACE(c.text ? c.text : "general");
        fresh();
        place(c.room, c.before);
        // Read back from the game, since not every case sets it.
        double langue = num("langue");
        // The text object exists from the first frame even if the draw gave no line yet, so this
        // holds for each of the three branches below.
        ASSERT_EQ(count("Monologue"), 1u);
        RuntimeTextObject* t = line();
        ASSERT_NE(t, nullptr);
        if (c.text) {
            EXPECT_EQ(t->GetString(), c.text);
            // A place's own line has the key 1000 plus the place, such as 1040 for place 40, which
            // keeps it apart from the small keys of the general lines.
            EXPECT_EQ(num("cleMonologue"), 1000 + c.room);
            EXPECT_EQ(sceneNum("phaseMonologue"), 2);
        } else if (sceneNum("phaseMonologue") == 2) {
            EXPECT_TRUE(general(t->GetString(), langue)) << t->GetString();
            double key = num("cleMonologue");
            EXPECT_TRUE(key == 1 || key == 2 || key == 3 || key == 4 || key == 10) << key;
        } else {
            // A draw without a line: drawn again until one comes.
            EXPECT_EQ(sceneNum("phaseMonologue"), 8);
            // Phase 8 means that no line has been drawn yet, and phase 2 that one is set and
            // waiting. The limit of 200 frames turns a draw that never succeeds into a failure
            // instead of an endless loop.
            for (int i = 0; i < 200 && sceneNum("phaseMonologue") == 8; ++i) game->step();
            EXPECT_EQ(sceneNum("phaseMonologue"), 2);
            EXPECT_TRUE(general(line()->GetString(), langue)) << line()->GetString();
        }
        EXPECT_EQ(sceneNum("comptageTexte"), static_cast<double>(line()->GetString().size()));
        // The line is set at once but stays transparent until the panel has come down, 20 s later.
        EXPECT_EQ(xol::opacity(line()), 0);
        EXPECT_EQ(line()->GetLayer(), "Transition");
        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(panel()->GetX(), 20);
        EXPECT_EQ(panel()->GetY(), -200);
        EXPECT_EQ(panel()->GetLayer(), "Transition");
        // The panel is on the same layer as the text, so only the lower Z order keeps it behind
        // the line.
        EXPECT_EQ(panel()->GetZOrder(), line()->GetZOrder() - 5);
    }
}

// Every line whose text the game gives, in both languages, byte for byte
// (single-byte text: the count is the number of bytes). A null text falls to
// a general line in that language.
struct GivenCase {
    // When a scene is named it is entered directly and piecesAllerA is not set; place then serves
    // only for the expected key.
    const char* scene;  // nullptr: the room scene of the place
    int place;
    Values before;
    const char* fr;
    const char* en;
};

// Shared by the rows for places 155 to 159, which give this line once the album named in the row
// is at 1.
const char* const kDoneFr = "J'ai obtenu tout ce qu'il me faut...";
const char* const kDoneEn = "I've already found what I needed here...";

// Accented letters are written as hex escapes to fix their single byte. Such an escape takes in
// every hex digit that follows it, so an accent placed before a letter from a to f, or before a
// digit, needs the literal split in two.
const GivenCase kGiven[] = {
    {nullptr, 10, {}, "Puisque la sortie est inaccessible, explorons les lieux",
     "Since the exit is blocked, let's explore the surroundings"},
    {"S39-BanqueDePretMiniJeu", 39, {}, "Des documents empruntables ... Mais lesquels ? Et combien ?..",
     "Some documents to borrow.. But which one? And how many?.."},
    {nullptr, 40, {{"indice2", 0}}, "Que font ces portraits par terre ?..", "Why those portraits are on the floor?.."},
    {nullptr, 40, {{"indice2", 2}}, "Il n'y a plus rien ici", "There's nothing left to do here"},
    {nullptr, 60, {{"porteMultimediaOuverte", 1}, {"indice3", 0}},
     "Une porte s'est ouverte. Peut-\xEAtre celle de l'unit\xE9 centrale ?",
     "A door is opened. Maybe the one to the central unit?"},
    {"S62-MultimediaPorteOuverte", 62, {{"porteMultimediaOuverte", 1}, {"indice3", 0}},
     "Un morceau de poeme ! Prenons-le !", "A piece of poem! Let's take it!"},
    {"S62-MultimediaPorteOuverte", 62, {{"porteMultimediaOuverte", 1}, {"indice3", 2}},
     "Un morceau de poeme ! Prenons-le !", "A piece of poem! Let's take it!"},
    {nullptr, 90, {{"indice1", 2}, {"indice4", 2}, {"indice7", 2}, {"indice10", 2}},
     "Essayons d'ouvrir cette porte ...", "Time to open this door ..."},
    {nullptr, 90, {}, "Cette porte ne bouge pas d'un pouce. Que cache-t-elle ?",
     "This door is strongly locked. What does it protect?"},
    {"S95-SousSol-Etagere3", 95, {{"etatNomEcrit", 0}},
     "Il doit y avoir un livre qui concerne ces deux fantomes ...",
     "There must be a book, related to those two ghost..."},
    {"S95-SousSol-Etagere3", 95, {{"etatNomEcrit", 2}}, nullptr, nullptr},
    {"S95-SousSol-Etagere3", 95, {{"etatNomEcrit", 3}}, nullptr, nullptr},
    {nullptr, 120, {{"indice7", 2}, {"indicesCaches/Kamishibai", 0}},
     "On dirait qu'il y a quelque chose sur la table ...", "Isn't there something on the table?.."},
    {nullptr, 152, {{"indice9", 0}, {"indice10", 0}}, "Je peux aller vers la phonotheque ou la salle de reliure",
     "I can go to the Sound Archives or to the book repair room"},
    {nullptr, 152, {{"indice9", 0}, {"indice10", 2}}, "Passons \xE0 la Phonotheque",
     "Time to explore the Sound Archives"},
    {nullptr, 152, {{"indice9", 2}, {"indice10", 2}}, "Je pense avoir tout obtenu dans cet etage",
     "I think I've already found everything at this level"},
    {nullptr, 152, {{"indice9", 2}, {"indice10", 0}}, "Explorons la salle de reliure", nullptr},
    {nullptr, 155, {{"phonoAlbums/MaitreDesMysteres", 0}}, "Voyons ... Ce presentoir ...",
     "Let's look closer to this presentation."},
    {nullptr, 155, {{"phonoAlbums/MaitreDesMysteres", 1}}, kDoneFr, kDoneEn},
    {nullptr, 156, {{"phonoAlbums/CommentCasDanse", 1}}, kDoneFr, kDoneEn},
    {nullptr, 157, {{"phonoAlbums/LoveIsBlue", 1}}, kDoneFr, kDoneEn},
    {nullptr, 158, {{"phonoAlbums/BloodySerenade", 1}}, kDoneFr, kDoneEn},
    {nullptr, 159, {{"phonoAlbums/PiccoloSaxo", 1}}, kDoneFr, kDoneEn},
};

TEST_F(MonologueTest, GivenLinesAreExactInBothLanguages) {
    for (const GivenCase& c : kGiven) {
        for (double langue : {0.0, 1.0}) {
            // Each language has its own null: the row for place 152 with indice9 at 2 and indice10
            // at 0 expects a given line in French and a general one in English.
            const char* expected = langue == 1 ? c.en : c.fr;
            SCOPED_TRACE(langue);
            SCOPED_TRACE(c.place);
            SCOPED_TRACE(expected ? expected : "general");
            fresh();
            Values before = c.before;
            // Added to a copy because the table is constant. It comes last, so it also wins over a
            // langue given in the row.
            before.emplace_back("langue", langue);
            if (c.scene) {
                for (const auto& [name, value] : before) game->var(name) = value;
                game->setMouse(790, 590);
                enter(c.scene);
            } else {
                place(c.place, before);
            }
            ASSERT_EQ(count("Monologue"), 1u);
            // Rows with a given line are in phase 2 already and skip this loop; it matters for
            // those that fall to a general line.
            for (int i = 0; i < 200 && sceneNum("phaseMonologue") == 8; ++i) game->step();
            ASSERT_EQ(sceneNum("phaseMonologue"), 2);
            const std::string shown = line()->GetString();
            if (expected) {
                EXPECT_EQ(shown, std::string(expected));
                EXPECT_EQ(num("cleMonologue"), 1000 + c.place);
            } else {
                EXPECT_TRUE(general(shown, langue)) << shown;
            }
            EXPECT_EQ(sceneNum("comptageTexte"), static_cast<double>(shown.size()));
        }
    }
}

// Draws of the keys 5 to 9 and 11 show nothing: over many seeds, the line
// finally shown is always one of the five general lines, without moving the
// 20 s mark.
TEST_F(MonologueTest, GeneralDrawsEndOnALine) {
    // Records that some seed really needed a second draw. Without the final check on it, the
    // timing part could be skipped for every seed and the test would still pass.
    bool redrawn = false;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        fresh(seed);
        // Odd seeds play in English and even ones in French.
        place(50, {{"langue", static_cast<double>(seed % 2)}});
        int frames = 1;
        while (sceneNum("phaseMonologue") == 8 && frames < 300) {
            game->step();
            ++frames;
        }
        ASSERT_EQ(sceneNum("phaseMonologue"), 2);
        EXPECT_TRUE(general(line()->GetString(), static_cast<double>(seed % 2))) << line()->GetString();
        if (frames > 1 && !redrawn) {
            redrawn = true;
            // The frames spent on redrawing are taken off the wait. If the line came in frame 3,
            // 1277 more frames lead to frame 1280, where the panel must still be up; the next step
            // must move it. A redraw that restarted the clock would fail here.
            game->run(kFrames20s - frames);
            EXPECT_EQ(panel()->GetY(), -200);
            game->step();
            EXPECT_GT(panel()->GetY(), -200);
        }
    }
    EXPECT_TRUE(redrawn);
}

TEST_F(MonologueTest, NoLineWithoutAPlace) {
    struct Case {
        const char* scene;
        int room;
        double etat;
    };
    // The two scenes with etat 0 have no line by themselves, while the rows with etat 1 are places
    // that would otherwise have one.
    const Case cases[] = {
        {"Pieces1", 10, 1},  // the room itself clears the place
        {"Pieces1", 20, 1},
        {"S121-JeunesseSalleAnim-MiniJeu", 0, 0},
        {"S31-AccueilHorloge", 0, 0},
        {"S95-SousSol-Etagere3", 0, 1},  // a place, but the name is written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        fresh();
        game->var("etatNomEcrit") = c.etat;
        game->var("piecesAllerA") = c.room;
        // A leftover key from another place: entering has to clear it, even where no monologue
        // follows.
        game->var("cleMonologue") = 1030;
        enter(c.scene);
        EXPECT_EQ(num("cleMonologue"), 0);
        game->run(64);
        EXPECT_EQ(count("Monologue"), 0u);
        EXPECT_EQ(count("MonologueFond"), 0u);
    }
    // The same place 20 does get its line with the other three values, which shows that
    // etatNomEcrit at 1 is what suppresses it above.
    for (double etat : {0.0, 2.0, 3.0}) {
        fresh();
        place(20, {{"etatNomEcrit", etat}});
        EXPECT_EQ(num("cleMonologue"), 1020) << etat;
        EXPECT_EQ(count("Monologue"), 1u) << etat;
    }
}

TEST_F(MonologueTest, PanelSlidesThenLineFadesAndGoesAtForty) {
    place(10);
    game->run(kFrames20s - 1);
    EXPECT_EQ(panel()->GetY(), -200);
    EXPECT_EQ(xol::opacity(line()), 0);
    game->step();  // 20 s: the panel starts down
    EXPECT_GT(panel()->GetY(), -200);
    EXPECT_EQ(xol::opacity(line()), 0);

    int frames = 0;
    // Counts the frames of the slide instead of assuming a number; the total is needed below to
    // find the 40 s mark.
    while (xol::opacity(line()) == 0 && frames < 1000) {
        game->step();
        ++frames;
    }
    // The fade begins in the frame the panel stops, past -40.
    EXPECT_GT(panel()->GetY(), -40);
    EXPECT_TRUE(panel()->IsStopped());
    EXPECT_EQ(xol::opacity(line()), 10);
    double rest = panel()->GetY();
    // The opacity grows by 10 a frame, from 10 in the frame where the panel stops to 250 at step
    // 25. Phase 3 begins in that same frame, so phase 2 is checked before each step.
    for (int step = 2; step <= 25; ++step) {
        EXPECT_EQ(sceneNum("phaseMonologue"), 2);
        game->step();
        EXPECT_EQ(xol::opacity(line()), 10 * step);
    }
    EXPECT_EQ(sceneNum("phaseMonologue"), 3);
    // One more frame shows that the fade stops at 250 and that the panel stays where it came to
    // rest.
    game->step();
    EXPECT_EQ(xol::opacity(line()), 250);
    EXPECT_EQ(panel()->GetY(), rest);

    // Frame 2 * 1280 + 1 is the first at 40 s.
    const int done = kFrames20s + 1 + frames + 25;
    game->run(2 * kFrames20s - done);
    EXPECT_EQ(sceneNum("phaseMonologue"), 3);
    EXPECT_EQ(count("Monologue"), 1u);
    game->step();
    EXPECT_EQ(sceneNum("phaseMonologue"), 9);
    EXPECT_EQ(count("Monologue"), 0u);
    // With the line gone, line() returns null, and the opacity helper must read that as 0.
    EXPECT_EQ(xol::opacity(nullptr), 0);
    ASSERT_EQ(count("MonologueFond"), 1u);

    frames = 0;
    while (count("MonologueFond") > 0 && frames < 1000) {
        // The panel outlives its line, and the visit is not marked as done until the panel has
        // gone too.
        EXPECT_EQ(sceneNum("MonologueDejaFait"), 0);
        game->step();
        ++frames;
    }
    EXPECT_EQ(count("MonologueFond"), 0u);
    EXPECT_EQ(sceneNum("MonologueDejaFait"), 1);
    EXPECT_EQ(sceneNum("phaseMonologue"), 0);
    EXPECT_EQ(num("cleMonologue"), 0);

    // Once per visit; a new visit shows it again.
    game->run(2 * kFrames20s);
    EXPECT_EQ(count("Monologue"), 0u);
    EXPECT_EQ(count("MonologueFond"), 0u);
    place(10);
    EXPECT_EQ(count("Monologue"), 1u);
    EXPECT_EQ(line()->GetString(), "Puisque la sortie est inaccessible, explorons les lieux");
}

// A visit starts the monologue afresh whatever start a scene's data give its
// phase or its once-per-visit mark.
TEST_F(MonologueTest, AVisitStartsAfreshWhateverTheSceneDeclares) {
    for (const char* declared : {R"({"name": "phaseMonologue", "value": 9})",
                                 R"({"name": "MonologueDejaFait", "value": 1})"}) {
        SCOPED_TRACE(declared);
        // The previous pass left dataDir pointing at its edited copy, and fresh() builds a game
        // from these settings, so they go back to the real data first.
        settings.dataDir = XOL_DATA_DIR;
        fresh();
        const fs::path data = work / "data";
        fs::copy(XOL_DATA_DIR, data, fs::copy_options::recursive);
        const std::string flames = R"({"name": "FlammeAction", "value": 0})";
        // The extra variable is inserted right after an entry the file already has. The macro is
        // needed because a fatal failure inside a helper returns only from the helper, and the
        // test would otherwise carry on with unedited data.
        ASSERT_NO_FATAL_FAILURE(replaceIn(data / "scenes" / "Pieces1.json", flames, flames + ", " + declared));
        settings.dataDir = data.string();
        // A second game is built because the one from fresh() was constructed before dataDir
        // pointed at the copy.
        game = std::make_unique<host::Game>(settings);
        place(10);
        ASSERT_EQ(count("Monologue"), 1u);
        EXPECT_EQ(line()->GetString(), "Puisque la sortie est inaccessible, explorons les lieux");
        EXPECT_EQ(sceneNum("phaseMonologue"), 2);
        EXPECT_EQ(sceneNum("MonologueDejaFait"), 0);
    }
}

TEST_F(MonologueTest, LeavingMidwayStartsAfresh) {
    place(10);
    // This ends 200 frames past the panel's first move, time enough for the slide and the 25
    // frames of the fade.
    game->run(kFrames20s + 200);
    ASSERT_EQ(sceneNum("phaseMonologue"), 3);
    // There is no fresh() here: the game is the same, so the new scene visit alone has to replace
    // the line, the panel and the phase.
    place(40, {{"indice2", 0}});
    ASSERT_EQ(count("Monologue"), 1u);
    ASSERT_EQ(count("MonologueFond"), 1u);
    EXPECT_EQ(line()->GetString(), "Que font ces portraits par terre ?..");
    EXPECT_EQ(xol::opacity(line()), 0);
    EXPECT_EQ(panel()->GetY(), -200);
    // The first visit was already past its 20 s, so a clock carried over would bring the panel
    // down before this frame.
    game->run(kFrames20s - 1);
    EXPECT_EQ(panel()->GetY(), -200);
}

}  // namespace
}  // namespace xoltest
