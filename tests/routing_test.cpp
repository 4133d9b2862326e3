// Moves between scenes: the veil's fades, the dispatcher, the autosave and the
// load of the save file, frame by frame through the host.
#include "fixture.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "frame/events.h"
#include "host/project.h"

namespace xoltest {
namespace {

using nlohmann::json;
using Entry = int (*)(RuntimeContext*);

// What the scenes' own start events write before the shared sheets: rooms and
// close-ups start the fade-in and name their place (0 for the close-ups that
// are no place).
struct OwnStart {
    const char* scene;
    double place;  // < 0: the room number from piecesAllerA
};
constexpr OwnStart kOwnStarts[] = {
    {"Pieces1", -1},
    {"Pieces2", -1},
    {"S31-AccueilHorloge", 0},
    {"S39-BanqueDePretMiniJeu", 39},
    {"S49-SalleExpoTableaux", 0},
    {"S61-MultimediaMiniJeu", 0},
    {"S62-MultimediaPorteOuverte", 62},
    {"S89-PatrimonialeJournaux-MiniJeu", 0},
    {"S95-SousSol-Etagere3", 95},
    {"S99-SousSol-Porte0MiniJeu", 0},
    {"S121-JeunesseSalleAnim-MiniJeu", 0},
    {"S122-JeunesseBB1-MiniJeu", 0},
    {"S153-PhonothequeEcoute", 153},
    {"S161-ReliureBureau", 0},
};

// The keys under "Root/IdJoueur/" and the variable each one holds.
struct Key {
    const char* key;
    const char* variable;
};
constexpr Key kKeys[] = {
    {"Action", "lieuActuel"},
    {"PiecesAllerA", "piecesAllerA"},
    {"Indice1", "indice1"},
    {"Indice2", "indice2"},
    {"Indice3", "indice3"},
    {"Indice4", "indice4"},
    {"Indice5", "indice5"},
    {"Indice6", "indice6"},
    {"Indice7", "indice7"},
    {"Indice8", "indice8"},
    {"Indice9", "indice9"},
    {"Indice10", "indice10"},
    {"AeuDeuxEnfants", "indicesCaches/AeuDeuxEnfants"},
    {"AmanDeLaPerfidie", "indicesCaches/AmanDeLaPerfidie"},
    {"Deborah", "indicesCaches/Deborah"},
    {"Etymologie", "indicesCaches/Etymologie"},
    {"Kamishibai", "indicesCaches/Kamishibai"},
    {"PremiereTragedie", "indicesCaches/PremiereTragedie"},
    {"Wikipedia", "indicesCaches/Wikipedia"},
    {"JeunesseLivresBD", "jeunesseLivres/BD"},
    {"JeunesseLivresEncyclo", "jeunesseLivres/Encyclopedie"},
    {"JeunesseLivresRoman", "jeunesseLivres/Roman"},
    {"JeunesseLivresTheatre", "jeunesseLivres/Theatre"},
    {"JeunesseLivresEnPlace", "jeunesseLivresEnPlace"},
    {"JeunesseLivresRo", "jeunesseLivresRo"},
    {"Adulte1810", "adulteLivres/VizizQuenteval1810"},
    {"AdulteLatin", "adulteLivres/VizizQuentevalLatin"},
    {"AdulteMorvex", "adulteLivres/DudevuruMorvex"},
    {"AdulteDico", "adulteLivres/DictionnaireLangueFrancaise"},
    {"AdulteProtestants", "adulteLivres/ProtestantsDanslOuest"},
    {"PhonoBloody", "phonoAlbums/BloodySerenade"},
    {"PhonoComment", "phonoAlbums/CommentCasDanse"},
    {"PhonoLove", "phonoAlbums/LoveIsBlue"},
    {"PhonoMaitre", "phonoAlbums/MaitreDesMysteres"},
    {"PhonoPiccolo", "phonoAlbums/PiccoloSaxo"},
    {"PhonoComplete", "phonoComplete"},
    {"TeleportSoussol", "teleport/SousSol"},
    {"TeleportAdulte", "teleport/adulte"},
    {"TeleportJeunesse", "teleport/jeunesse"},
    {"TeleportPhono", "teleport/phono"},
    {"TeleportRdc", "teleport/rdc"},
    {"HorlogeAccueil", "horlogeAccueil"},
    {"HorlogeAdulte", "horlogesSections/Adulte"},
    {"HorlogeJeunesse", "horlogesSections/Jeunesse"},
    {"HorlogePhono", "horlogesSections/Phonotheque"},
    {"HorlogeEtage", "horlogeEtage"},
    {"PorteMultimediaOuverte", "porteMultimediaOuverte"},
    {"PorteSousSolOuverte", "porteSousSolOuverte"},
    {"Stylo", "stylo"},
    {"NomEcrit", "etatNomEcrit"},
    {"VolumeSonore", "volumeSonore"},
    {"CarteTrouve", "carteTrouve"},
};
static_assert(std::size(kKeys) == kSaveKeys);

// A game in progress, every value in its range, saved in room 131.
const std::map<std::string, double> kProgress = {
    {"Action", 131}, {"PiecesAllerA", 131}, {"Indice1", 2}, {"Indice2", 1}, {"Indice3", 2},
    {"Indice4", 0}, {"Indice5", 2}, {"Indice6", 1}, {"Indice7", 2}, {"Indice8", 0},
    {"Indice9", 1}, {"Indice10", 2}, {"AeuDeuxEnfants", 1}, {"AmanDeLaPerfidie", 0},
    {"Deborah", 1}, {"Etymologie", 1}, {"Kamishibai", 0}, {"PremiereTragedie", 1},
    {"Wikipedia", 1}, {"JeunesseLivresBD", 2}, {"JeunesseLivresEncyclo", 1},
    {"JeunesseLivresRoman", 0}, {"JeunesseLivresTheatre", 2}, {"JeunesseLivresEnPlace", 2},
    {"JeunesseLivresRo", 0}, {"Adulte1810", 1}, {"AdulteLatin", 0}, {"AdulteMorvex", 1},
    {"AdulteDico", 1}, {"AdulteProtestants", 0}, {"PhonoBloody", 1}, {"PhonoComment", 0},
    {"PhonoLove", 1}, {"PhonoMaitre", 1}, {"PhonoPiccolo", 0}, {"PhonoComplete", 1},
    {"TeleportSoussol", 1}, {"TeleportAdulte", 1}, {"TeleportJeunesse", 0},
    {"TeleportPhono", 1}, {"TeleportRdc", 1}, {"HorlogeAccueil", 9999},
    {"HorlogeAdulte", 9999}, {"HorlogeJeunesse", 800}, {"HorlogePhono", 9999},
    {"HorlogeEtage", 2}, {"PorteMultimediaOuverte", 1}, {"PorteSousSolOuverte", 1},
    {"Stylo", 1}, {"NomEcrit", 1}, {"VolumeSonore", 30}, {"CarteTrouve", 1},
};

const json* node(const json& doc, const std::string& path) {
    const json* n = &doc;
    std::stringstream ss(path);
    for (std::string part; std::getline(ss, part, '/');) {
        if (!n->is_object() || !n->contains(part)) return nullptr;
        n = &(*n)[part];
    }
    return n;
}

class RoutingTest : public GameTest {
protected:
    // One frame as the runtime runs it, with the scene's own start events
    // standing in for those of scenes still without them.
    void frame(const std::function<void(RuntimeContext&)>& before = {}) {
        game->step([&](RuntimeContext& ctx) {
            const std::string& name = game->sceneName();
            if (SceneJustBegins(*ctx.scene)) {
                for (const OwnStart& s : kOwnStarts) {
                    if (name != s.scene || (s.place < 0 && num("piecesAllerA") < 10)) continue;
                    game->var("lieuActuel") = s.place < 0 ? num("piecesAllerA") : s.place;
                    game->var("phaseTransition") = 1;
                }
            }
            if (before) before(ctx);
            auto entry = reinterpret_cast<Entry>(game->symbol(host::entryName(name)));
            ASSERT_NE(entry, nullptr) << name;
            EXPECT_EQ(entry(&ctx), 0);
        });
    }
    void visit(const std::string& scene) {
        game->start(scene);
        frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A frame in which a requester writes a destination and a phase before the sheet.
    void request(double destination, double phase) {
        frame([&](RuntimeContext&) {
            game->var("actionDestination") = destination;
            game->var("phaseTransition") = phase;
        });
    }
    // A room scene asked for no room: it builds nothing and starts no fade.
    void enterEmpty() {
        game->var("piecesAllerA") = 0;
        game->var("phaseTransition") = 0;
        visit("Pieces1");
    }
    static RuntimeSpriteObject* makeVeil(RuntimeContext& ctx, double opacity) {
        RuntimeObjList list;
        CreateObjectOnScene(*ctx.scene,
                            ctx.ClearObjectListsMap().AddObjectListToMap("Transition", list).ReturnObjectListsMap(),
                            0, 0, "Transition");
        auto* v = dynamic_cast<RuntimeSpriteObject*>(list.front());
        v->SetOpacity(opacity);
        return v;
    }
    void startRoom(double room) {
        game->var("piecesAllerA") = room;
        game->start(room < 110 ? "Pieces1" : "Pieces2");
    }

    RuntimeSpriteObject* veil() {
        auto list = game->objects("Transition");
        return list.empty() ? nullptr : dynamic_cast<RuntimeSpriteObject*>(list.front());
    }
    double veilOpacity() {
        auto* v = veil();
        return v ? v->GetOpacity() : -1;
    }
    std::vector<long> saveFrames() const {
        std::vector<long> out;
        for (const auto& l : game->trace())
            if (l.text.rfind("save Sauvegarde.cfg", 0) == 0) out.push_back(l.frame);
        return out;
    }
    bool sceneStarted(const std::string& name) const {
        for (const auto& l : game->trace())
            if (l.text == "scene " + name) return true;
        return false;
    }

    json readSave() {
        std::ifstream in(work / "Sauvegarde.cfg");
        return json::parse(in, nullptr, false);
    }
    std::string fileBytes(const std::string& file) {
        std::ifstream in(work / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A save file in the host's layout, from the game in progress above.
    void writeSave(const std::map<std::string, double>& changes = {}, double id = 4711,
                   const std::vector<std::string>& without = {}) {
        json group = json::object();
        group["@value"] = id;
        for (const auto& [key, value] : kProgress) group[key]["@value"] = value;
        for (const auto& [key, value] : changes) group[key]["@value"] = value;
        for (const auto& key : without) group.erase(key);
        touch("Sauvegarde.cfg", json{{"Root", {{"IdJoueur", group}}}}.dump(2));
    }
    void setLoadedVariables(double value) {
        for (const Key& k : kKeys)
            if (std::string(k.key) != "Action") game->var(k.variable) = value;
    }
};

// --- a move from room to room ---

TEST_F(RoutingTest, RoomToRoomMoveFadesDispatchesAtBlackAndSavesWhenTheFadeInEnds) {
    startRoom(30);
    frame();
    // The first frame creates the opaque veil and takes its first step at once.
    ASSERT_EQ(count("Transition"), 1u);
    RuntimeSpriteObject* v = veil();
    EXPECT_EQ(v->GetLayer(), "Interaction");
    EXPECT_EQ(v->GetX(), 0);  // the whole window, to its top-left corner
    EXPECT_EQ(v->GetY(), 0);
    EXPECT_EQ(v->GetZOrder(), 300);
    EXPECT_EQ(v->GetScaleX(), 1);
    EXPECT_EQ(v->GetCurrentAnimation(), 0);
    EXPECT_EQ(v->GetOpacity(), 245);
    EXPECT_EQ(num("phaseTransition"), 1);
    EXPECT_EQ(num("sauvegardeDemandee"), 1);  // raised at once, written later

    frames(15);  // frame 16
    EXPECT_EQ(veilOpacity(), 95);
    frames(9);  // frame 25
    EXPECT_EQ(veilOpacity(), 5);
    EXPECT_EQ(num("phaseTransition"), 1);
    EXPECT_TRUE(saveFrames().empty());
    EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));

    frame();  // frame 26: clear, idle, saved in this very frame
    EXPECT_EQ(veilOpacity(), 0);
    EXPECT_EQ(num("phaseTransition"), 0);
    EXPECT_EQ(num("sauvegardeDemandee"), 0);
    EXPECT_EQ(saveFrames(), std::vector<long>{game->frame()});
    EXPECT_TRUE(traced(saveLine()));

    frames(20);  // staying in a place never saves twice
    EXPECT_EQ(saveFrames().size(), 1u);
    EXPECT_EQ(num("phaseTransition"), 0);  // clicks are taken again

    request(120, 2);  // frame R
    EXPECT_EQ(veilOpacity(), 10);
    frames(24);  // R + 24
    EXPECT_EQ(veilOpacity(), 250);
    EXPECT_EQ(num("phaseTransition"), 2);
    frame();  // R + 25: black
    EXPECT_EQ(veilOpacity(), 255);
    EXPECT_EQ(num("phaseTransition"), 3);
    EXPECT_EQ(num("actionDestination"), 120);
    frame();  // R + 26: the dispatch; the rest of the frame runs in the old scene
    EXPECT_EQ(game->sceneName(), "Pieces1");
    EXPECT_EQ(num("piecesAllerA"), 120);
    EXPECT_EQ(num("phaseTransition"), 0);
    EXPECT_EQ(num("actionDestination"), 0);
    EXPECT_EQ(veilOpacity(), 255);  // the fades found phase 0

    frame();
    EXPECT_EQ(game->sceneName(), "SceneNoire");
    frame();
    EXPECT_EQ(game->sceneName(), "Pieces2");
    EXPECT_EQ(num("lieuActuel"), 120);
    EXPECT_EQ(veilOpacity(), 245);
    // The destination's title, composed during the fade-out, is applied in the 17th frame.
    frames(15);
    EXPECT_NE(game->windowTitle(), "XOL 1.3.3.3 - Section Jeunesse");
    frame();
    EXPECT_EQ(game->windowTitle(), "XOL 1.3.3.3 - Section Jeunesse");
    frames(9);
    EXPECT_EQ(num("phaseTransition"), 0);
    ASSERT_EQ(saveFrames().size(), 2u);
    EXPECT_EQ(saveFrames().back(), game->frame());
    EXPECT_EQ(node(readSave(), "Root/IdJoueur/Action")->at("@value"), 120);
}

TEST_F(RoutingTest, TheWindowTitleFrameSeesTheVeilStrictlyBetween90And100) {
    startRoom(30);
    std::vector<double> seen;
    for (int i = 0; i < 26; ++i) {
        frame([&](RuntimeContext&) { seen.push_back(veilOpacity()); });
    }
    // Before frame k the veil shows what frame k - 1 left: 95 is met before the 17th.
    int hits = 0;
    for (std::size_t k = 0; k < seen.size(); ++k)
        if (seen[k] > 90 && seen[k] < 100) {
            ++hits;
            EXPECT_EQ(k + 1, 17u);
        }
    EXPECT_EQ(hits, 1);
}

// --- the zoom transition to the credits ---

TEST_F(RoutingTest, ZoomTransitionRequestsFootstepsOnceZoomsTheDecorAndEntersTheCredits) {
    startRoom(10);
    frames(26);
    ASSERT_EQ(num("phaseTransition"), 0);
    frame([&](RuntimeContext& ctx) {  // the ending sets the zoom, the credits code asks for the way
        ctx.GetSceneVariables().Get("zoomCamera") = 1;
        game->var("effetSonore") = 15;
        game->var("actionDestination") = 9999;
        game->var("phaseTransition") = 8;
    });
    EXPECT_EQ(veil()->GetCurrentAnimation(), 1);
    EXPECT_EQ(veilOpacity(), 10);
    EXPECT_NEAR(GetCameraZoom(game->scene(), "Decor", 0), 1.004, 1e-6);
    // The footsteps replace the sound asked for earlier in the frame, played at its end.
    bool footsteps = false, other = false;
    for (const auto& l : game->trace()) {
        if (l.frame != game->frame() || l.text.rfind("sound ", 0) != 0) continue;
        (l.text.find("\"sonquarry__footsteps.wav") != std::string::npos ? footsteps : other) = true;
    }
    EXPECT_TRUE(footsteps);
    EXPECT_FALSE(other);
    EXPECT_EQ(num("effetSonore"), 0);
    double requested = -1;
    frame([&](RuntimeContext&) { game->var("effetSonore") = 0; });
    frame([&](RuntimeContext&) { requested = num("effetSonore"); });
    EXPECT_EQ(requested, 0);  // once only: the veil is in animation 1 from now on
    frames(23);  // the 26th frame from the request
    EXPECT_EQ(num("phaseTransition"), 3);
    EXPECT_NEAR(GetCameraZoom(game->scene(), "Decor", 0), 1.104, 1e-5);
    frame();
    EXPECT_NEAR(GetCameraZoom(game->scene(), "Decor", 0), 1.104, 1e-5);  // the dispatch frame adds nothing
    EXPECT_EQ(num("piecesAllerA"), -1);
    frame();
    EXPECT_EQ(game->sceneName(), "S9999-Credits");
}

TEST_F(RoutingTest, ZoomWithoutAStartingValueOrWithoutAVeil) {
    // No veil and idle: the first darkening creates it opaque, so it is black at once.
    enterEmpty();
    ASSERT_EQ(count("Transition"), 0u);
    request(9999, 8);
    EXPECT_EQ(num("phaseTransition"), 3);
    EXPECT_EQ(veil()->GetCurrentAnimation(), 1);
    EXPECT_EQ(veilOpacity(), 255);
    EXPECT_NEAR(GetCameraZoom(game->scene(), "Decor", 0), 1, 1e-9);  // never grew

    // A clear veil and zoomCamera never set: the zoom starts from 0.
    enterEmpty();
    frame([&](RuntimeContext& ctx) {
        makeVeil(ctx, 0);
        game->var("actionDestination") = 9999;
        game->var("phaseTransition") = 8;
    });
    EXPECT_NEAR(GetCameraZoom(game->scene(), "Decor", 0), 0.004, 1e-6);

    // A veil already in animation 1: no footsteps asked for.
    enterEmpty();
    frame([&](RuntimeContext& ctx) {
        makeVeil(ctx, 0)->SetCurrentAnimation(1);
        game->var("effetSonore") = 0;
        game->var("actionDestination") = 9999;
        game->var("phaseTransition") = 8;
    });
    EXPECT_EQ(num("effetSonore"), 0);
    EXPECT_EQ(veilOpacity(), 10);
}

// --- the fade events ---

TEST_F(RoutingTest, FadeEdgeCases) {
    // A darkening written during a fade-in goes on from where the veil is.
    startRoom(30);
    frames(13);  // 255 - 130
    ASSERT_EQ(veilOpacity(), 125);
    request(30, 2);
    frames(11);
    EXPECT_EQ(veilOpacity(), 245);
    EXPECT_EQ(num("phaseTransition"), 2);
    frame();  // the 13th frame
    EXPECT_EQ(num("phaseTransition"), 3);

    // A positive value the fades do not know only creates a missing veil (3
    // leads the dispatcher to fade back in: BlackWithoutADestinationFadesBackIn).
    for (double phase : {5.0}) {
        SCOPED_TRACE(phase);
        enterEmpty();
        ASSERT_EQ(count("Transition"), 0u);
        frame([&](RuntimeContext&) {
            game->var("actionDestination") = 0;
            game->var("phaseTransition") = phase;
        });
        EXPECT_EQ(count("Transition"), 1u);
        frames(3);
        EXPECT_EQ(veilOpacity(), 255);
        EXPECT_EQ(num("phaseTransition"), phase);
    }

    // At 0 or below the fades do nothing, not even create a veil.
    for (double phase : {0.0, -2.0}) {
        SCOPED_TRACE(phase);
        enterEmpty();
        frame([&](RuntimeContext&) { game->var("phaseTransition") = phase; });
        frames(2);
        EXPECT_EQ(count("Transition"), 0u);
        EXPECT_EQ(num("phaseTransition"), phase);
    }
}

TEST_F(RoutingTest, SeveralVeilsStepEachAndTheFirstAtTheBoundEndsThePhase) {
    enterEmpty();
    frame([&](RuntimeContext& ctx) {
        makeVeil(ctx, 30);
        makeVeil(ctx, 100);
        game->var("phaseTransition") = 1;
    });
    auto veils = game->objects("Transition");
    ASSERT_EQ(veils.size(), 2u);
    EXPECT_EQ(xol::opacity(veils[0]), 20);
    EXPECT_EQ(xol::opacity(veils[1]), 90);
    frames(2);
    EXPECT_EQ(xol::opacity(veils[0]), 0);
    EXPECT_EQ(xol::opacity(veils[1]), 70);
    EXPECT_EQ(num("phaseTransition"), 0);
    frame();
    EXPECT_EQ(xol::opacity(veils[1]), 70);
}

TEST_F(RoutingTest, SceneStartDropsAPendingDestination) {
    game->var("actionDestination") = 120;
    game->var("inutilisee13") = 4;
    startRoom(30);
    frame();
    EXPECT_EQ(num("actionDestination"), 0);
    EXPECT_EQ(num("inutilisee13"), 0);
    frame([&](RuntimeContext&) { game->var("actionDestination") = 50; });
    EXPECT_EQ(num("actionDestination"), 50);  // only the first frame clears it
}

// --- the dispatcher ---

TEST_F(RoutingTest, DispatcherSendsEveryCodeWhereItBelongs) {
    struct Case {
        double code;
        const char* scene;  // nullptr: no change
        double room;        // piecesAllerA after the dispatch
    };
    const Case cases[] = {
        {10, "SceneNoire", 10},
        {30, "SceneNoire", 30},
        {199, "SceneNoire", 199},
        {143, "SceneNoire", 143},  // no room: still routed
        {31, "S31-AccueilHorloge", -1},
        {39, "S39-BanqueDePretMiniJeu", -1},
        {49, "S49-SalleExpoTableaux", -1},
        {61, "S61-MultimediaMiniJeu", -1},
        {62, "S62-MultimediaPorteOuverte", -1},
        {89, "S89-PatrimonialeJournaux-MiniJeu", -1},
        {95, "S95-SousSol-Etagere3", -1},
        {99, "S99-SousSol-Porte0MiniJeu", -1},
        {121, "S121-JeunesseSalleAnim-MiniJeu", -1},
        {122, "S122-JeunesseBB1-MiniJeu", -1},
        {153, "S153-PhonothequeEcoute", -1},
        {161, "S161-ReliureBureau", -1},
        {1, "S00-Titre", -1},
        {999, "S00-Titre", -1},
        {9999, "S9999-Credits", -1},
        {9, nullptr, -1},
        {200, nullptr, -1},
        {5, nullptr, -1},
        {998, nullptr, -1},
        {2, nullptr, -1},
        {10.5, "SceneNoire", 10.5},
        {5000, nullptr, -1},
        {-3, nullptr, -1},  // black without a destination
    };
    // Every scene of the data is reached by a code here, or (the language
    // scene and the rooms) from the game's start or the black scene.
    std::set<std::string> reached = {"Langage", "Pieces1", "Pieces2"};
    for (const Case& c : cases)
        if (c.scene) reached.insert(c.scene);
    std::set<std::string> data;
    for (const auto& [name, def] : game->project().scenes) data.insert(name);
    EXPECT_EQ(reached, data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        visit("S49-SalleExpoTableaux");
        game->var("musiqueDemandee") = 4;  // after the close-up's own request
        frames(26);
        ASSERT_EQ(num("phaseTransition"), 0);
        game->var("piecesAllerA") = 40;  // as a room would have left it
        request(c.code, 2);
        frames(25);
        ASSERT_EQ(num("phaseTransition"), 3);
        game->clearTrace();
        frame();
        EXPECT_EQ(num("piecesAllerA"), c.scene ? c.room : 40);  // nowhere to go: the room is kept
        EXPECT_EQ(num("phaseTransition"), c.scene ? 0 : 1);
        EXPECT_EQ(num("actionDestination"), 0);
        EXPECT_EQ(num("musiqueDemandee"), c.code == 1 ? 9 : 4);
        EXPECT_EQ(veilOpacity(), c.scene ? 255 : 245);  // no fade in the dispatch frame, unless back in
        game->step();
        EXPECT_EQ(game->sceneName(), c.scene ? c.scene : "S49-SalleExpoTableaux");
        EXPECT_EQ(sceneStarted("S49-SalleExpoTableaux"), c.code == 49);  // itself: a new visit
        if (!c.scene) {
            frames(24);  // an unknown code: the veil clears again and clicks are taken
            EXPECT_EQ(veilOpacity(), 0);
            EXPECT_EQ(num("phaseTransition"), 0);
            EXPECT_EQ(game->sceneName(), "S49-SalleExpoTableaux");
        }
    }
}

TEST_F(RoutingTest, CloseUpRequestedInsideItselfStartsItAnew) {
    visit("S153-PhonothequeEcoute");
    frames(26);
    game->clearTrace();
    request(153, 2);
    frames(26);
    frame();
    EXPECT_TRUE(sceneStarted("S153-PhonothequeEcoute"));
    EXPECT_EQ(num("phaseTransition"), 1);
    EXPECT_EQ(veilOpacity(), 245);
}

TEST_F(RoutingTest, BlackWithoutADestinationFadesBackIn) {
    visit("S31-AccueilHorloge");
    frames(26);
    request(30, 2);
    frames(25);
    ASSERT_EQ(num("phaseTransition"), 3);
    frame([&](RuntimeContext&) {
        game->var("actionDestination") = 0;
        game->var("piecesAllerA") = 40;
    });
    EXPECT_EQ(num("phaseTransition"), 1);
    EXPECT_EQ(veilOpacity(), 245);
    EXPECT_EQ(num("piecesAllerA"), 40);
    frames(26);
    EXPECT_EQ(num("phaseTransition"), 0);
    EXPECT_EQ(veilOpacity(), 0);
    EXPECT_EQ(game->sceneName(), "S31-AccueilHorloge");
}

// In the title and the language scene a dispatch that leads nowhere starts
// the scene anew, as a refused save does there.
TEST_F(RoutingTest, TheTitleAndTheLanguageSceneStartAnewWhenADispatchLeadsNowhere) {
    struct Case {
        const char* scene;
        double code;
    };
    for (const Case& c : {Case{"S00-Titre", 5}, Case{"S00-Titre", 0}, Case{"Langage", 998}, Case{"Langage", 0}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.code));
        visit(c.scene);
        frames(5);
        request(c.code > 0 ? c.code : 999, 2);
        frames(25);
        ASSERT_EQ(num("phaseTransition"), 3);
        game->clearTrace();
        frame([&](RuntimeContext&) { game->var("actionDestination") = c.code; });
        EXPECT_EQ(num("phaseTransition"), 0);
        frame();
        EXPECT_TRUE(sceneStarted(c.scene));
        EXPECT_EQ(veilOpacity(), 0);
        EXPECT_EQ(num("phaseTransition"), 0);
    }
}

TEST_F(RoutingTest, TitleWithSilenceStopsChannel15OnlyInTheCrossfadeModeAndClearsTheMusicStarted) {
    fs::path assets = freshDir("assets");
    std::ofstream(assets / "fond.ogg") << "x";
    settings.assetDir = assets.string();
    for (double mode : {0.0, 1.0}) {
        SCOPED_TRACE(mode);
        game = std::make_unique<host::Game>(settings);
        visit("S49-SalleExpoTableaux");
        frames(26);
        frame([&](RuntimeContext& ctx) {
            PlayMusicOnChannel(*ctx.scene, "fond.ogg", 15, true, 100, 1);
            game->var("sansCodeDll") = mode;
            game->var("musiqueLancee") = 1;
            game->var("musiqueActuelle") = 9;  // silence already: the music sheets stay idle
            game->var("actionDestination") = 1;
            game->var("phaseTransition") = 3;
        });
        EXPECT_EQ(game->music(15).playing, mode == 1);
        EXPECT_EQ(num("musiqueDemandee"), 9);
        EXPECT_EQ(num("musiqueLancee"), 0);
        game->step();
        EXPECT_EQ(game->sceneName(), "S00-Titre");
    }
    fs::remove_all(assets);
}

// --- the save ---

TEST_F(RoutingTest, SaveWritesEveryKeyFromItsVariable) {
    touch("Sauvegarde.cfg", R"({"Root": {"Autre": {"@value": 5}}})");
    startRoom(130);
    frames(25);
    ASSERT_TRUE(saveFrames().empty());
    // Distinct values, so that any two keys swapped would show; the room keeps its place.
    double value = 1000;
    frame([&](RuntimeContext&) {  // the fade-in ends and the save is written in this frame
        for (const Key& k : kKeys) {
            ++value;
            if (std::string(k.key) != "Action" && std::string(k.key) != "PiecesAllerA")
                game->var(k.variable) = value;
        }
    });
    ASSERT_EQ(saveFrames().size(), 1u);

    json doc = readSave();
    const json* id = node(doc, "Root/IdJoueur");
    ASSERT_NE(id, nullptr);
    double generated = id->at("@value").get<double>();
    EXPECT_GE(generated, 1);
    EXPECT_LE(generated, 10000);
    EXPECT_EQ(generated, std::floor(generated));
    value = 1000;
    for (const Key& k : kKeys) {
        SCOPED_TRACE(k.key);
        ++value;
        const json* n = node(doc, std::string("Root/IdJoueur/") + k.key);
        ASSERT_NE(n, nullptr);
        double expected = std::string(k.key) == "Action" ? 130 : std::string(k.key) == "PiecesAllerA" ? 130 : value;
        EXPECT_EQ(n->at("@value").get<double>(), expected);
    }
    EXPECT_EQ(id->size(), 1u + std::size(kKeys));  // the identifier and the keys
    ASSERT_NE(node(doc, "Root/Autre"), nullptr);  // what the file held besides is kept
    EXPECT_EQ(node(doc, "Root/Autre")->at("@value").get<double>(), 5);
}

// A save replaces the game's values and keeps, as they are, the other
// paths the file holds (another program's, or an older game's), beside the
// game's keys and among them; saving again changes nothing else.
TEST_F(RoutingTest, ASaveKeepsThePathsTheGameDoesNotWrite) {
    const std::string others =
        R"({"Root": {"Options": {"Plein": {"@value": 1}, "Nom": {"@text": "Zo\u00e9"}},)"
        R"( "IdJoueur": {"@value": 12, "@text": "ancien", "Action": {"@value": 20, "Note": {"@value": -3.5}},)"
        R"( "Succes": {"Premier": {"@value": 1}}}}, "Autre": {"@value": 9}})";
    touch("Sauvegarde.cfg", others);
    startRoom(40);
    frames(26);
    ASSERT_EQ(saveFrames().size(), 1u);
    json first = readSave();
    EXPECT_EQ(node(first, "Root/IdJoueur/Action")->at("@value").get<double>(), 40);
    EXPECT_NE(node(first, "Root/IdJoueur")->at("@value").get<double>(), 12);
    struct Kept {
        const char* path;
        json value;
    };
    const Kept kept[] = {
        {"Root/Options/Plein", {{"@value", 1.0}}},
        {"Root/Options/Nom", {{"@text", "Zo\xc3\xa9"}}},  // UTF-8 in the file
        {"Root/IdJoueur/Action/Note", {{"@value", -3.5}}},
        {"Root/IdJoueur/Succes/Premier", {{"@value", 1.0}}},
        {"Autre", {{"@value", 9.0}}},
    };
    for (const Kept& k : kept) {
        SCOPED_TRACE(k.path);
        const json* n = node(first, k.path);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(*n, k.value);
    }
    EXPECT_EQ(node(first, "Root/IdJoueur")->at("@text"), "ancien");
    EXPECT_EQ(node(first, "Root/IdJoueur")->size(), 2u + std::size(kKeys) + 1u);  // and "Succes"

    // The next save of the same progress differs from this one only in its identifier.
    startRoom(40);
    frames(26);
    ASSERT_EQ(saveFrames().size(), 2u);
    json second = readSave();
    second["Root"]["IdJoueur"]["@value"] = first["Root"]["IdJoueur"]["@value"];
    EXPECT_EQ(second, first);

    // Another program changes the file between two saves, in place and to the
    // same size: the next save keeps its change.
    std::string text = fileBytes("Sauvegarde.cfg");
    const std::size_t at = text.find("\"Plein\": {\n        \"@value\": 1\n");  // as the file gave it
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(text.find("1\n", at), 1, "2");
    touch("Sauvegarde.cfg", text);
    startRoom(40);
    frames(26);
    ASSERT_EQ(saveFrames().size(), 3u);
    EXPECT_EQ(node(readSave(), "Root/Options/Plein")->at("@value").get<double>(), 2);
}

TEST_F(RoutingTest, EveryVisitOfAPlaceSavesOnceWithAFreshIdentifier) {
    std::vector<double> ids;
    for (int visit = 0; visit < 3; ++visit) {
        startRoom(40);
        frames(26);
        ids.push_back(node(readSave(), "Root/IdJoueur")->at("@value").get<double>());
    }
    EXPECT_EQ(saveFrames().size(), 3u);
    EXPECT_TRUE(ids[0] != ids[1] || ids[1] != ids[2]);
}

TEST_F(RoutingTest, CloseUpScenesSaveOnlyWhenTheyArePlaces) {
    struct Case {
        const char* scene;
        double action;  // 0: no save
    };
    for (Case c : {Case{"S31-AccueilHorloge", 0}, {"S39-BanqueDePretMiniJeu", 39},
                   {"S99-SousSol-Porte0MiniJeu", 0}, {"S153-PhonothequeEcoute", 153}}) {
        SCOPED_TRACE(c.scene);
        fs::remove(work / "Sauvegarde.cfg");
        game->var("piecesAllerA") = -1;
        visit(c.scene);
        frames(40);
        if (c.action == 0) {
            EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));
            continue;
        }
        json doc = readSave();
        EXPECT_EQ(node(doc, "Root/IdJoueur/Action")->at("@value"), c.action);
        EXPECT_EQ(node(doc, "Root/IdJoueur/PiecesAllerA")->at("@value"), -1);
    }
}

TEST_F(RoutingTest, APendingSaveCrossesTheSceneChangeAndNoSaveHappensInTheTitleOrLanguage) {
    game->var("sauvegardeDemandee") = 1;
    game->var("lieuActuel") = 30;
    visit("S00-Titre");
    frames(5);
    visit("Langage");
    frames(5);
    EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));
    EXPECT_EQ(num("sauvegardeDemandee"), 1);
    visit("S31-AccueilHorloge");  // no place, but the pending request is written at idle
    frames(24);
    EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));
    frame();
    EXPECT_TRUE(fs::exists(work / "Sauvegarde.cfg"));
    EXPECT_EQ(num("sauvegardeDemandee"), 0);
}

// --- the load ---

TEST_F(RoutingTest, ASaveWrittenByTheGameReadsBackKeyByKey) {
    for (const auto& [key, value] : kProgress)
        for (const Key& k : kKeys)
            if (key == k.key) game->var(k.variable) = value;
    startRoom(131);
    frames(26);
    ASSERT_EQ(saveFrames().size(), 1u);
    double id = node(readSave(), "Root/IdJoueur")->at("@value").get<double>();

    setLoadedVariables(7);  // nothing of the save left in the variables
    game->var("horlogeEtage") = 3;
    game->var("nbreNuagesVoulu") = 6;
    std::string before = fileBytes("Sauvegarde.cfg");
    frame([&](RuntimeContext&) {
        game->var("actionDestination") = 997;
        game->var("phaseTransition") = 3;
    });
    for (const Key& k : kKeys) {
        SCOPED_TRACE(k.key);
        std::string key = k.key;
        if (key == "Action" || key == "PiecesAllerA" || key == "HorlogeEtage") continue;
        EXPECT_EQ(num(k.variable), kProgress.at(key));
    }
    EXPECT_EQ(num("horlogeEtage"), 3);      // saved but never read back
    EXPECT_EQ(num("nbreNuagesVoulu"), 6);   // the name is written: no clouds asked for
    EXPECT_EQ(str("idJoueur"), GDpriv::CommonInstructions::ToString(id));
    EXPECT_EQ(num("piecesAllerA"), 131);
    EXPECT_EQ(num("actionDestination"), 0);
    EXPECT_EQ(fileBytes("Sauvegarde.cfg"), before);  // a read never rewrites
    // The identifier and every key but HorlogeEtage.
    EXPECT_TRUE(traced("read Sauvegarde.cfg: " + std::to_string(kSaveKeys) + " keys"));
    frame();
    EXPECT_EQ(game->sceneName(), "SceneNoire");
    frame();
    EXPECT_EQ(game->sceneName(), "Pieces2");
}

TEST_F(RoutingTest, LoadAppliesTheBoundsAndNothingElse) {
    struct Case {
        const char* key;
        double written;
        const char* variable;
        double loaded;
    };
    const Case cases[] = {
        {"VolumeSonore", 80, "volumeSonore", 50},
        {"VolumeSonore", 70, "volumeSonore", 70},
        {"VolumeSonore", -10, "volumeSonore", 50},  // never written: the default, not silence
        {"VolumeSonore", -1, "volumeSonore", 50},
        {"VolumeSonore", -1e20, "volumeSonore", 50},
        {"JeunesseLivresEnPlace", 7, "jeunesseLivresEnPlace", 4},
        {"JeunesseLivresEnPlace", -3, "jeunesseLivresEnPlace", 0},
        {"JeunesseLivresEnPlace", 2, "jeunesseLivresEnPlace", 2},
        {"HorlogeAccueil", 10000, "horlogeAccueil", 800},
        {"HorlogeAccueil", 9999, "horlogeAccueil", 9999},
        {"HorlogeAccueil", 5000, "horlogeAccueil", 800},
        {"HorlogePhono", 10000, "horlogesSections/Phonotheque", 800},
        {"NomEcrit", 2, "etatNomEcrit", 0},
        {"NomEcrit", 3, "etatNomEcrit", 0},
        {"Indice4", 3, "indice4", 0},
        {"Indice4", 2, "indice4", 2},
        {"Deborah", 2, "indicesCaches/Deborah", 0},
        {"Deborah", 3, "indicesCaches/Deborah", 0},
        {"AdulteDico", 2, "adulteLivres/DictionnaireLangueFrancaise", 0},
        {"JeunesseLivresRoman", 3, "jeunesseLivres/Roman", 0},
        {"JeunesseLivresRo", 2, "jeunesseLivresRo", 0},
        {"PhonoLove", 2, "phonoAlbums/LoveIsBlue", 0},
        {"PhonoComplete", 2, "phonoComplete", 0},
        {"TeleportPhono", 2, "teleport/phono", 0},
        {"PorteSousSolOuverte", 5, "porteSousSolOuverte", 0},
        {"Stylo", 1.5, "stylo", 0},
        {"CarteTrouve", -4, "carteTrouve", 0},
        // What the save never writes loads as a value above the bound does;
        // what it writes loads unchanged.
        {"PorteSousSolOuverte", -1, "porteSousSolOuverte", 0},
        {"PorteSousSolOuverte", 0.5, "porteSousSolOuverte", 0},
        {"PorteSousSolOuverte", 1, "porteSousSolOuverte", 1},
        {"Stylo", -1, "stylo", 0},
        {"PhonoLove", -1, "phonoAlbums/LoveIsBlue", 0},
        {"TeleportRdc", -2, "teleport/rdc", 0},
        {"Indice4", -1, "indice4", 0},
        {"Indice4", 1.5, "indice4", 0},
        {"Indice4", 1, "indice4", 1},
        {"JeunesseLivresTheatre", 1e-300, "jeunesseLivres/Theatre", 0},
        {"JeunesseLivresEnPlace", 2.5, "jeunesseLivresEnPlace", 4},
        {"JeunesseLivresEnPlace", 0, "jeunesseLivresEnPlace", 0},
        {"JeunesseLivresRo", 1, "jeunesseLivresRo", 0},
        {"JeunesseLivresRo", 0, "jeunesseLivresRo", 0},
        {"HorlogeJeunesse", 5000, "horlogesSections/Jeunesse", 800},
        {"HorlogeAdulte", 0, "horlogesSections/Adulte", 800},
        {"HorlogeAdulte", -9999, "horlogesSections/Adulte", 800},
        {"HorlogeAdulte", 9999, "horlogesSections/Adulte", 9999},
        {"HorlogePhono", 800, "horlogesSections/Phonotheque", 800},
        {"VolumeSonore", 35, "volumeSonore", 50},
        {"VolumeSonore", 0, "volumeSonore", 0},
        {"VolumeSonore", 10, "volumeSonore", 10},
        {"NomEcrit", 0.5, "etatNomEcrit", 0},
        {"NomEcrit", -1, "etatNomEcrit", 0},
        {"NomEcrit", 1, "etatNomEcrit", 1},
        {"PiecesAllerA", 300, "piecesAllerA", 131},  // the place decides the room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.written));
        writeSave({{c.key, c.written}});
        visit("S49-SalleExpoTableaux");
        frames(26);
        game->var("nbreNuagesVoulu") = 6;
        request(997, 3);
        EXPECT_EQ(num(c.variable), c.loaded);
        EXPECT_EQ(num("nbreNuagesVoulu"), std::string(c.key) == "NomEcrit" && c.loaded == 0 ? 2 : 6);
        game->step();
        EXPECT_EQ(game->sceneName(), "SceneNoire");
    }
    // Every piece past "taken" in one save: each loads as not taken.
    std::map<std::string, double> pastTaken;
    for (int k = 1; k <= 10; ++k) pastTaken["Indice" + std::to_string(k)] = 2 + k;
    writeSave(pastTaken);
    visit("S49-SalleExpoTableaux");
    frames(26);
    request(997, 3);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(num("indice" + std::to_string(k)), 0) << "piece " << k;
}

TEST_F(RoutingTest, LoadedPlaceDecidesWhereTheDispatchLeads) {
    struct Case {
        std::map<std::string, double> changes;
        std::vector<std::string> without;
        const char* scene;
        double room;
        double music = 4;  // 9: the title's silence was asked for
    };
    const Case cases[] = {
        {{{"Action", 20}, {"PiecesAllerA", 20}}, {}, "SceneNoire", 20},
        {{{"Action", 250}}, {}, "SceneNoire", 20},
        {{{"Action", 39}, {"PiecesAllerA", -1}}, {}, "S39-BanqueDePretMiniJeu", -1},
        {{{"Action", 39}, {"PiecesAllerA", 131}}, {}, "S39-BanqueDePretMiniJeu", -1},
        {{{"Action", 153}, {"PiecesAllerA", -1}}, {}, "S153-PhonothequeEcoute", -1},
        {{{"Action", 0}, {"PiecesAllerA", -1}}, {}, "S00-Titre", -1, 9},
        {{{"PiecesAllerA", 92}}, {"Action"}, "SceneNoire", 92},  // without a place, the room leads
        {{{"Action", 5}, {"PiecesAllerA", 92}}, {}, "SceneNoire", 92},
        {{{"Action", 0}, {"PiecesAllerA", 92}}, {}, "SceneNoire", 92, 9},  // the later change wins
        {{{"Action", 0}, {"PiecesAllerA", 114}}, {}, "S00-Titre", -1, 9},  // 114 is no room: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        game->var("sauvegardeDemandee") = 0;  // a save asked for by the last case's scene
        writeSave(c.changes, 4711, c.without);
        visit("S49-SalleExpoTableaux");
        game->var("musiqueDemandee") = 4;  // after the close-up's own request
        frames(26);
        request(997, 3);
        EXPECT_EQ(num("piecesAllerA"), c.room);
        EXPECT_EQ(num("musiqueDemandee"), c.music);
        game->step();
        EXPECT_EQ(game->sceneName(), c.scene);
    }
}

// A hand-edited or damaged value of the save, loaded from the title's Load
// button: the saved room is built as for the value the game would have had.
TEST_F(RoutingTest, AValueTheSaveNeverWritesLeavesTheSavedRoomWhole) {
    struct Case {
        const char* key;
        double written;
        double room;
        const char* object;  // the room holds one with this code
        double code;
    };
    const Case cases[] = {
        {"PorteSousSolOuverte", -1, 90, "ZoneAction", 99},  // the closed basement door
        {"HorlogeJeunesse", 5000, 110, "ZoneAction", 31},   // the youth clock
        {"HorlogeJeunesse", 5000, 110, "ZoneAction", 151},  // and the locked way on
        {"HorlogePhono", 5000, 151, "ZoneAction", 31},      // the sound archive's clock
        {"HorlogeAdulte", 4000.5, 131, "ZoneAction", 31},   // the adult section's clock
        {"Stylo", -1, 70, "StyloTable", 10701},             // the pen lies there to take
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.written));
        fresh();
        writeSave({{c.key, c.written}, {"Action", c.room}, {"PiecesAllerA", c.room}});
        visit("S00-Titre");
        frames(5);
        request(997, 2);  // the Load button
        frames(26);
        frame();
        ASSERT_EQ(game->sceneName(), "SceneNoire");
        frame();
        ASSERT_EQ(num("lieuActuel"), c.room);
        bool found = false;
        for (RuntimeObject* o : game->objects(c.object))
            found = found || num(o, "Action") == c.code;
        EXPECT_TRUE(found);
    }
}

// --- bad save files ---

class BadSaveTest : public RoutingTest {
protected:
    // A save over a file that is no valid document takes it as it is at once
    // (the wait for another program's write has its own tests).
    void SetUp() override {
        settings.saveSettleMillis = 0;
        RoutingTest::SetUp();
    }
    void writeText(const std::string& text) { touch("Sauvegarde.cfg", text); }
};

const char* kTruncated = R"({"Root": {"IdJoueur": {"@value": 4711, "Action": {"@value": 1)";

TEST_F(BadSaveTest, AnUnusableSaveInGameChangesNothingAndTheSceneFadesBackIn) {
    struct Case {
        const char* name;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"missing", [] {}},
        {"empty", [&] { writeText(""); }},
        {"garbage", [&] { writeText("\x01\xff not a save at all"); }},
        {"truncated", [&] { writeText(kTruncated); }},
        {"not an object", [&] { writeText("[1, 2, 3]"); }},
        {"id 0", [&] { writeSave({}, 0); }},
        {"id -5", [&] { writeSave({}, -5); }},
        {"id a text", [&] { writeText(R"({"Root": {"IdJoueur": {"@text": "abc", "Action": {"@value": 30}}}})"); }},
        {"unknown place 5", [&] { writeSave({{"Action", 5}, {"PiecesAllerA", -1}}); }},
        {"no room 143", [&] { writeSave({{"Action", 143}}); }},
        {"200", [&] { writeSave({{"Action", 200}, {"PiecesAllerA", -1}}); }},
        {"fraction", [&] { writeSave({{"Action", 30.5}}); }},
        {"negative place", [&] { writeSave({{"Action", -30}, {"PiecesAllerA", -1}}); }},
        {"unknown place, room 300", [&] { writeSave({{"Action", 5}, {"PiecesAllerA", 300}}); }},
        {"no place, no room", [&] { writeSave({{"PiecesAllerA", -1}}, 4711, {"Action"}); }},
        {"no place, room 0", [&] { writeSave({{"PiecesAllerA", 0}}, 4711, {"Action"}); }},
        {"only the identifier", [&] { writeSave({}, 4711, [] {
             std::vector<std::string> all;
             for (const Key& k : kKeys) all.push_back(k.key);
             return all;
         }()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(work / "Sauvegarde.cfg");
        c.write();
        const bool existed = fs::exists(work / "Sauvegarde.cfg");
        const std::string before = fileBytes("Sauvegarde.cfg");
        setLoadedVariables(0);
        game->var("idJoueur") = std::string("avant");
        game->var("nbreNuagesVoulu") = 6;
        startRoom(40);
        frames(26);  // saves room 40 once: put the bad file back afterwards
        fs::remove(work / "Sauvegarde.cfg");
        if (existed) touch("Sauvegarde.cfg", before);
        setLoadedVariables(0);
        game->var("piecesAllerA") = 40;
        game->clearTrace();

        request(997, 2);
        frames(25);
        ASSERT_EQ(num("phaseTransition"), 3);
        frame();  // the load refuses the file
        EXPECT_EQ(num("actionDestination"), 0);
        EXPECT_EQ(num("piecesAllerA"), 40);  // the room on screen is kept
        EXPECT_EQ(num("phaseTransition"), 1);
        EXPECT_EQ(veilOpacity(), 245);
        for (const Key& k : kKeys)
            if (std::string(k.key) != "Action" && std::string(k.key) != "PiecesAllerA") {
                EXPECT_EQ(num(k.variable), 0) << k.key;
            }
        EXPECT_EQ(str("idJoueur"), "avant");
        EXPECT_EQ(num("nbreNuagesVoulu"), 6);
        frames(25);
        EXPECT_EQ(game->sceneName(), "Pieces1");
        EXPECT_FALSE(sceneStarted("SceneNoire"));
        EXPECT_EQ(veilOpacity(), 0);
        EXPECT_EQ(num("phaseTransition"), 0);  // clicks are taken again
        EXPECT_TRUE(saveFrames().empty());     // the visit had saved already
        EXPECT_EQ(fs::exists(work / "Sauvegarde.cfg"), existed);
        EXPECT_EQ(fileBytes("Sauvegarde.cfg"), before);
    }
}

TEST_F(BadSaveTest, ATruncatedButReadableSaveKeepsTheVariablesOfItsMissingKeys) {
    // An older game's file: the place and the pieces, nothing after them.
    std::vector<std::string> later;
    for (std::size_t i = 12; i < std::size(kKeys); ++i) later.push_back(kKeys[i].key);
    writeSave({{"Action", 30}, {"PiecesAllerA", 30}}, 4711, later);
    game->var("volumeSonore") = 50;
    game->var("jeunesseLivresEnPlace") = 4;
    game->var("horlogeAccueil") = 800;
    visit("S49-SalleExpoTableaux");
    frames(26);
    request(997, 3);
    EXPECT_EQ(num("indice1"), 2);
    EXPECT_EQ(num("volumeSonore"), 50);
    EXPECT_EQ(num("jeunesseLivresEnPlace"), 4);
    EXPECT_EQ(num("horlogeAccueil"), 800);
    game->step();
    EXPECT_EQ(game->sceneName(), "SceneNoire");
}


// --- the title and the language scene ---

TEST_F(RoutingTest, LoadFromTheTitleReturnsToTheSavedPlaceWithTheSavedProgress) {
    for (const auto& [key, value] : kProgress)
        for (const Key& k : kKeys)
            if (key == k.key) game->var(k.variable) = value;
    startRoom(131);
    frames(26);
    ASSERT_EQ(saveFrames().size(), 1u);
    const std::string saved = fileBytes("Sauvegarde.cfg");

    visit("S00-Titre");  // its first frame resets the progress
    frames(3);
    EXPECT_EQ(num("indice1"), 0);
    EXPECT_EQ(num("phaseTransition"), 0);
    ASSERT_EQ(count("Transition"), 1u);  // the title's own clear veil, none on "Interaction"
    EXPECT_EQ(veil()->GetLayer(), "Transition");
    EXPECT_EQ(veilOpacity(), 0);

    frame([&](RuntimeContext& ctx) {  // the Load button's request
        ctx.GetSceneVariables().Get("tempChargement") = 12345;
        game->var("actionDestination") = 997;
        game->var("phaseTransition") = 2;
    });
    frames(24);
    EXPECT_EQ(num("phaseTransition"), 2);
    frame();
    EXPECT_EQ(num("phaseTransition"), 3);
    frame();  // the 27th frame: load and dispatch
    EXPECT_EQ(sceneNum("tempChargement"), 0);  // the title's load buffer
    for (const Key& k : kKeys) {
        SCOPED_TRACE(k.key);
        std::string key = k.key;
        if (key == "Action" || key == "HorlogeEtage") continue;
        EXPECT_EQ(num(k.variable), kProgress.at(key));
    }
    EXPECT_EQ(fileBytes("Sauvegarde.cfg"), saved);  // nothing written in the title
    frame();
    EXPECT_EQ(game->sceneName(), "SceneNoire");
    frame();
    EXPECT_EQ(game->sceneName(), "Pieces2");
    EXPECT_EQ(num("lieuActuel"), 131);
    frames(25);
    EXPECT_EQ(saveFrames().size(), 2u);  // the place entered saves again
}

TEST_F(BadSaveTest, AnUnusableSaveLeavesTheTitleAsIfNoSaveHadBeenChosen) {
    struct Case {
        const char* name;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"missing", [] {}},
        {"empty", [&] { writeText(""); }},
        {"garbage", [&] { writeText("Root/IdJoueur = 4711\n\x80\x81"); }},
        {"truncated", [&] { writeText(kTruncated); }},
        {"id 0", [&] { writeSave({}, 0); }},
        {"unknown place", [&] { writeSave({{"Action", 5}, {"PiecesAllerA", -1}}); }},
        {"no room 114", [&] { writeSave({{"Action", 114}}); }},
        {"no place, no room", [&] { writeSave({{"PiecesAllerA", -1}}, 4711, {"Action"}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(work / "Sauvegarde.cfg");
        c.write();
        const bool existed = fs::exists(work / "Sauvegarde.cfg");
        const std::string before = fileBytes("Sauvegarde.cfg");
        visit("S00-Titre");
        frames(5);
        request(997, 2);
        frames(25);
        ASSERT_EQ(num("phaseTransition"), 3);
        game->clearTrace();
        frame();
        EXPECT_EQ(num("indice1"), 0);  // nothing loaded
        EXPECT_EQ(num("volumeSonore"), 50);
        EXPECT_EQ(num("actionDestination"), 0);
        EXPECT_EQ(num("phaseTransition"), 0);
        frame();  // a fresh visit of the title, clear and idle
        EXPECT_TRUE(sceneStarted("S00-Titre"));
        EXPECT_EQ(game->sceneName(), "S00-Titre");
        EXPECT_EQ(veilOpacity(), 0);
        EXPECT_EQ(num("phaseTransition"), 0);
        EXPECT_EQ(fs::exists(work / "Sauvegarde.cfg"), existed);
        EXPECT_EQ(fileBytes("Sauvegarde.cfg"), before);
        EXPECT_TRUE(saveFrames().empty());

        request(30, 2);  // the start of a new game still works
        frames(26);
        frame();
        EXPECT_EQ(game->sceneName(), "SceneNoire");
    }
}

TEST_F(RoutingTest, TheLanguageSceneLeadsToTheTitleAndStartsAnewAfterAnUnusableSave) {
    visit("Langage");
    request(999, 2);
    frames(25);
    EXPECT_EQ(num("phaseTransition"), 3);
    EXPECT_EQ(game->sceneName(), "Langage");
    frame();
    frame();
    EXPECT_EQ(game->sceneName(), "S00-Titre");

    touch("Sauvegarde.cfg", "{}");
    visit("Langage");
    request(997, 2);
    frames(25);
    game->clearTrace();
    frame();
    frame();
    EXPECT_TRUE(sceneStarted("Langage"));
    EXPECT_EQ(num("phaseTransition"), 0);
    EXPECT_EQ(fileBytes("Sauvegarde.cfg"), "{}");
}

}  // namespace
}  // namespace xoltest
