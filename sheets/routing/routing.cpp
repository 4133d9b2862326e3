// Moves between scenes behind the veil, the dispatcher with its place table,
// the autosave once per visit of a place, and the load of the save file.
#include "sheets/routing/routing.h"
#include "frame/verbs.h"

#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "sheets/variables/variables.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/scenes.h"
#include "sheets/catalogue/sounds.h"
#include "sheets/catalogue/scene-variables.h"
#include "sheets/routing/names.h"

namespace xol::routing {

namespace {

// --- places ---

// Place numbers and the scene that draws each: rooms through the black scene,
// close-up scenes directly (in the order the dispatcher tests them).
struct Place {
    double number;
    const char* scene;
};

constexpr Place kPlaces[] = {
    {10, scenes::kRoomsGround}, {20, scenes::kRoomsGround}, {30, scenes::kRoomsGround}, {40, scenes::kRoomsGround},
    {50, scenes::kRoomsGround}, {60, scenes::kRoomsGround}, {70, scenes::kRoomsGround}, {71, scenes::kRoomsGround},
    {80, scenes::kRoomsGround}, {81, scenes::kRoomsGround}, {82, scenes::kRoomsGround}, {83, scenes::kRoomsGround},
    {84, scenes::kRoomsGround}, {85, scenes::kRoomsGround}, {86, scenes::kRoomsGround}, {90, scenes::kRoomsGround},
    {91, scenes::kRoomsGround}, {92, scenes::kRoomsGround}, {93, scenes::kRoomsGround}, {94, scenes::kRoomsGround},
    {100, scenes::kRoomsGround},
    {110, scenes::kRoomsUpper}, {111, scenes::kRoomsUpper}, {112, scenes::kRoomsUpper}, {113, scenes::kRoomsUpper},
    {115, scenes::kRoomsUpper}, {116, scenes::kRoomsUpper}, {117, scenes::kRoomsUpper}, {118, scenes::kRoomsUpper},
    {119, scenes::kRoomsUpper}, {120, scenes::kRoomsUpper}, {130, scenes::kRoomsUpper}, {131, scenes::kRoomsUpper},
    {132, scenes::kRoomsUpper}, {133, scenes::kRoomsUpper}, {134, scenes::kRoomsUpper}, {135, scenes::kRoomsUpper},
    {136, scenes::kRoomsUpper}, {137, scenes::kRoomsUpper}, {138, scenes::kRoomsUpper}, {139, scenes::kRoomsUpper},
    {140, scenes::kRoomsUpper}, {141, scenes::kRoomsUpper}, {142, scenes::kRoomsUpper}, {150, scenes::kRoomsUpper},
    {151, scenes::kRoomsUpper}, {152, scenes::kRoomsUpper}, {154, scenes::kRoomsUpper}, {155, scenes::kRoomsUpper},
    {156, scenes::kRoomsUpper}, {157, scenes::kRoomsUpper}, {158, scenes::kRoomsUpper}, {159, scenes::kRoomsUpper},
    {160, scenes::kRoomsUpper},
    {31, scenes::kClock},
    {39, scenes::kLoanDesk},
    {49, scenes::kGallery},
    {61, scenes::kTiles},
    {62, scenes::kDoorClue},
    {89, scenes::kNewspapers},
    {95, scenes::kGhost},
    {99, scenes::kBasementDoor},
    {121, scenes::kKamishibai},
    {122, scenes::kFallingBooks},
    {153, scenes::kListening},
    {161, scenes::kRepair},
};

bool drawnByRoomScene(const Place& p) {
    return std::string_view(p.scene) == scenes::kRoomsGround || std::string_view(p.scene) == scenes::kRoomsUpper;
}

// The rooms split between the two room scenes at one number: the upper
// floor's first; every room below it is drawn by the ground floor's scene.
constexpr double upperRoomsFrom() {
    double from = 1e9;
    for (const Place& p : kPlaces)
        if (std::string_view(p.scene) == scenes::kRoomsUpper && p.number < from) from = p.number;
    return from;
}
constexpr double kUpperRoomsFrom = upperRoomsFrom();
constexpr bool roomsSplitAt(double from) {
    for (const Place& p : kPlaces) {
        if (std::string_view(p.scene) == scenes::kRoomsGround && p.number >= from) return false;
        if (std::string_view(p.scene) == scenes::kRoomsUpper && p.number < from) return false;
    }
    return true;
}
static_assert(roomsSplitAt(kUpperRoomsFrom), "a ground-floor room at or above the upper floor's first");

bool isRoom(double number) {
    for (const Place& p : kPlaces)
        if (p.number == number && drawnByRoomScene(p)) return true;
    return false;
}

bool isCloseUp(double number) {
    for (const Place& p : kPlaces)
        if (p.number == number && !drawnByRoomScene(p)) return true;
    return false;
}

// Whether the dispatcher's rules, given this destination and room, end in a
// scene that shows something: a room, a close-up scene, the title or the
// credits.
bool leadsSomewhere(double destination, double room) {
    if (destination > 9 && destination < 200) room = destination;
    if (isCloseUp(destination)) return true;
    if (room > -1) return isRoom(room);
    return destination == 1 || destination == 999 || destination == 9999;
}

// --- the save file ---

constexpr const char* kFile = kSaveFile;
constexpr const char* kGroup = kSaveGroup;
constexpr GameVar kNotRead{~0u, {}};  // a key saved and never loaded

// The values the save writes for a key: whole multiples of `step` from
// `lowest` to `highest`; a room number or -1; or, for the place, whatever the
// dispatcher's rules and the refusal of a save that leads nowhere take.
struct Written {
    enum Kind { Steps, RoomOrNone, Place } kind;
    double lowest = 0, highest = 0, step = 1;
};
constexpr Written kPlace{Written::Place};
constexpr Written kRoomOrNone{Written::RoomOrNone};
constexpr Written kFlag{Written::Steps, 0, 1};
constexpr Written kPiece{Written::Steps, 0, 2};      // not found, lying, taken
constexpr Written kToShelve{Written::Steps, 0, 4};
constexpr Written kNever{Written::Steps, 0, 0};      // only ever 0
constexpr Written kClock{Written::Steps, 800, 9999, 9199};  // 800 or 9999
constexpr Written kZeroToThree{Written::Steps, 0, 3};  // the name's states; the clock to show
constexpr Written kVolume{Written::Steps, 0, 70, 10};

// Every key under "Root/IdJoueur/", in the order of writing and reading: the
// variable saved, the variable it loads into, its upper bound on loading (a
// value above `above` becomes `becomes`; with `notNegative`, one below 0 then
// becomes 0), and the values the save writes for it: any other value loads as
// one above the bound does.
struct SaveKey {
    const char* key;
    GameVar from;
    const char* child;
    GameVar into;
    double above;
    double becomes;
    Written written;
    bool notNegative = false;
};

constexpr SaveKey kKeys[] = {
    {"Action", gv::lieuActuel, nullptr, gv::actionDestination, 200, 20, kPlace},
    {"PiecesAllerA", gv::piecesAllerA, nullptr, gv::piecesAllerA, 200, -1, kRoomOrNone},
    {"Indice1", gv::indice(1), nullptr, gv::indice(1), 2, 0, kPiece},
    {"Indice2", gv::indice(2), nullptr, gv::indice(2), 2, 0, kPiece},
    {"Indice3", gv::indice(3), nullptr, gv::indice(3), 2, 0, kPiece},
    {"Indice4", gv::indice(4), nullptr, gv::indice(4), 2, 0, kPiece},
    {"Indice5", gv::indice(5), nullptr, gv::indice(5), 2, 0, kPiece},
    {"Indice6", gv::indice(6), nullptr, gv::indice(6), 2, 0, kPiece},
    {"Indice7", gv::indice(7), nullptr, gv::indice(7), 2, 0, kPiece},
    {"Indice8", gv::indice(8), nullptr, gv::indice(8), 2, 0, kPiece},
    {"Indice9", gv::indice(9), nullptr, gv::indice(9), 2, 0, kPiece},
    {"Indice10", gv::indice(10), nullptr, gv::indice(10), 2, 0, kPiece},
    {"AeuDeuxEnfants", gv::indicesCaches, "AeuDeuxEnfants", gv::indicesCaches, 2, 0, kFlag},
    {"AmanDeLaPerfidie", gv::indicesCaches, "AmanDeLaPerfidie", gv::indicesCaches, 2, 0, kFlag},
    {"Deborah", gv::indicesCaches, "Deborah", gv::indicesCaches, 2, 0, kFlag},
    {"Etymologie", gv::indicesCaches, "Etymologie", gv::indicesCaches, 2, 0, kFlag},
    {"Kamishibai", gv::indicesCaches, "Kamishibai", gv::indicesCaches, 2, 0, kFlag},
    {"PremiereTragedie", gv::indicesCaches, "PremiereTragedie", gv::indicesCaches, 2, 0, kFlag},
    {"Wikipedia", gv::indicesCaches, "Wikipedia", gv::indicesCaches, 2, 0, kFlag},
    {"JeunesseLivresBD", gv::jeunesseLivres, "BD", gv::jeunesseLivres, 2, 0, kPiece},
    {"JeunesseLivresEncyclo", gv::jeunesseLivres, "Encyclopedie", gv::jeunesseLivres, 2, 0, kPiece},
    {"JeunesseLivresRoman", gv::jeunesseLivres, "Roman", gv::jeunesseLivres, 2, 0, kPiece},
    {"JeunesseLivresTheatre", gv::jeunesseLivres, "Theatre", gv::jeunesseLivres, 2, 0, kPiece},
    {"JeunesseLivresEnPlace", gv::jeunesseLivresEnPlace, nullptr, gv::jeunesseLivresEnPlace, 4, 4, kToShelve, true},
    {"JeunesseLivresRo", gv::jeunesseLivresRo, nullptr, gv::jeunesseLivresRo, 1, 0, kNever},
    {"Adulte1810", gv::adulteLivres, "VizizQuenteval1810", gv::adulteLivres, 2, 0, kFlag},
    {"AdulteLatin", gv::adulteLivres, "VizizQuentevalLatin", gv::adulteLivres, 2, 0, kFlag},
    {"AdulteMorvex", gv::adulteLivres, "DudevuruMorvex", gv::adulteLivres, 2, 0, kFlag},
    {"AdulteDico", gv::adulteLivres, "DictionnaireLangueFrancaise", gv::adulteLivres, 2, 0, kFlag},
    {"AdulteProtestants", gv::adulteLivres, "ProtestantsDanslOuest", gv::adulteLivres, 2, 0, kFlag},
    {"PhonoBloody", gv::phonoAlbums, "BloodySerenade", gv::phonoAlbums, 1, 0, kFlag},
    {"PhonoComment", gv::phonoAlbums, "CommentCasDanse", gv::phonoAlbums, 1, 0, kFlag},
    {"PhonoLove", gv::phonoAlbums, "LoveIsBlue", gv::phonoAlbums, 1, 0, kFlag},
    {"PhonoMaitre", gv::phonoAlbums, "MaitreDesMysteres", gv::phonoAlbums, 1, 0, kFlag},
    {"PhonoPiccolo", gv::phonoAlbums, "PiccoloSaxo", gv::phonoAlbums, 1, 0, kFlag},
    {"PhonoComplete", gv::phonoComplete, nullptr, gv::phonoComplete, 1, 0, kFlag},
    {"TeleportSoussol", gv::teleport, "SousSol", gv::teleport, 1, 0, kFlag},
    {"TeleportAdulte", gv::teleport, "adulte", gv::teleport, 1, 0, kFlag},
    {"TeleportJeunesse", gv::teleport, "jeunesse", gv::teleport, 1, 0, kFlag},
    {"TeleportPhono", gv::teleport, "phono", gv::teleport, 1, 0, kFlag},
    {"TeleportRdc", gv::teleport, "rdc", gv::teleport, 1, 0, kFlag},
    {"HorlogeAccueil", gv::horlogeAccueil, nullptr, gv::horlogeAccueil, 9999, 800, kClock},
    {"HorlogeAdulte", gv::horlogesSections, "Adulte", gv::horlogesSections, 9999, 800, kClock},
    {"HorlogeJeunesse", gv::horlogesSections, "Jeunesse", gv::horlogesSections, 9999, 800, kClock},
    {"HorlogePhono", gv::horlogesSections, "Phonotheque", gv::horlogesSections, 9999, 800, kClock},
    {"HorlogeEtage", gv::horlogeEtage, nullptr, kNotRead, 0, 0, kZeroToThree},
    {"PorteMultimediaOuverte", gv::porteMultimediaOuverte, nullptr, gv::porteMultimediaOuverte, 1, 0, kFlag},
    {"PorteSousSolOuverte", gv::porteSousSolOuverte, nullptr, gv::porteSousSolOuverte, 1, 0, kFlag},
    {"Stylo", gv::stylo, nullptr, gv::stylo, 1, 0, kFlag},
    {"NomEcrit", gv::etatNomEcrit, nullptr, gv::etatNomEcrit, 1, 0, kZeroToThree},
    {"VolumeSonore", gv::volumeSonore, nullptr, gv::volumeSonore, 70, 50, kVolume},
    {"CarteTrouve", gv::carteTrouve, nullptr, gv::carteTrouve, 1, 0, kFlag},
};

// "Action" and "PiecesAllerA" come first: they decide where the load leads.
constexpr std::size_t kPlaceKeys = 2;

std::string pathOf(const SaveKey& k) { return std::string(kGroup) + "/" + k.key; }

gd::Variable& target(Event& e, GameVar variable, const char* child) {
    gd::Variable& v = e.game(variable);
    return child ? v.GetChild(child) : v;
}

bool writes(const Written& w, double v) {
    switch (w.kind) {
        case Written::Place: return true;
        case Written::RoomOrNone: return v == -1 || isRoom(v);
        case Written::Steps: break;
    }
    if (!(v >= w.lowest && v <= w.highest)) return false;  // NaN too
    const double steps = (v - w.lowest) / w.step;
    return steps == std::floor(steps);
}

// One key of the save into its variable through the buffer. A key that the
// file lacks leaves its variable as it is.
void loadKey(Event& e, const SaveKey& k, gd::Variable& buffer) {
    if (k.into.index == kNotRead.index) return;
    const std::string path = pathOf(k);
    if (!GroupExists(kFile, path, e.scene())) return;
    ReadValueFromFile(kFile, path, e.scene(), buffer);
    if (buffer.GetValue() > k.above) buffer = k.becomes;
    if (k.notNegative && buffer.GetValue() < 0) buffer = 0;
    if (!writes(k.written, buffer.GetValue())) buffer = k.becomes;
    target(e, k.into, k.child) = buffer.GetValue();
    buffer = 0;
}

// --- the two forms of the sheet ---

struct Form {
    bool saves;                 // autosave trigger and save at the end
    bool bufferByPosition;      // the load buffer: the title's declared tempChargement, else by name
    const char* restartOnRefusal;  // a dispatch that leads nowhere: start this scene anew; none: fade back in
};

constexpr Form kInGame{true, false, nullptr};
constexpr Form kTitle{false, true, scenes::kTitle};
constexpr Form kLanguage{false, false, scenes::kLanguage};

void sceneStartReset(RuntimeContext& ctx) {
    Event e(ctx);
    if (SceneJustBegins(e.scene())) {
        e.game(gv::actionDestination) = 0;
        e.game(gv::inutilisee13) = 0;
    }
}

// The load of the save (destination 997). A save that is unreadable or leads
// nowhere changes no variable: the destination stays 997, which no rule takes.
void load(Event& e, const Form& form) {
    gd::Variable& buffer = form.bufferByPosition ? sceneVar(e, scenevar::RoutingTitle::tempChargement)
                                                 : sceneVar(e, sheetvar::tempChargement);
    gd::Variable& destination = e.game(gv::actionDestination);
    gd::Variable& room = e.game(gv::piecesAllerA);
    RuntimeScene& scene = e.scene();

    buffer = 0;
    LoadFileInMemory(scene, kFile);
    if (GroupExists(kFile, kGroup, scene)) ReadValueFromFile(kFile, kGroup, scene, buffer);
    bool usable = false;
    if (buffer.GetValue() > 0) {
        gd::Variable& id = e.game(gv::idJoueur);
        const std::string previousId = id.GetString();
        id = GDpriv::CommonInstructions::ToString(buffer.GetValue());
        const double requested = destination.GetValue(), shown = room.GetValue();
        for (std::size_t i = 0; i < kPlaceKeys; ++i) loadKey(e, kKeys[i], buffer);
        const double loaded = destination.GetValue();
        usable = leadsSomewhere(loaded == 0 ? 1 : loaded, room.GetValue());
        if (usable) {
            for (std::size_t i = kPlaceKeys; i < std::size(kKeys); ++i) loadKey(e, kKeys[i], buffer);
        } else {
            destination = requested;
            room = shown;
            id = previousId;
            buffer = 0;
        }
    }
    UnloadFileFromMemory(scene, kFile);
    if (!usable) return;
    if (e.game(gv::etatNomEcrit).GetValue() == 0) e.game(gv::nbreNuagesVoulu) = 2;
    // The save keeps no trace of the ghost of the basement: a name written
    // means she was freed, as she stays for the rest of a run.
    if (e.game(gv::etatNomEcrit).GetValue() > 0) e.game(gv::fantomeFemelle) = gv::kGhostFreed;
    if (destination.GetValue() == 0) destination = 1;
}

void dispatcher(RuntimeContext& ctx, const Form& form) {
    Event e(ctx);
    gd::Variable& destination = e.game(gv::actionDestination);
    gd::Variable& phase = e.game(gv::phaseTransition);
    gd::Variable& room = e.game(gv::piecesAllerA);
    if (!(phase.GetValue() == 3)) return;

    const double shownRoom = room.GetValue();
    bool changed = false;
    auto go = [&](const char* scene) {
        ChangeScene(e.scene(), scene);
        changed = true;
    };
    if (destination.GetValue() > 0) {
        room = -1;
        if (destination.GetValue() == 997) load(e, form);
        if (destination.GetValue() == 1) {
            e.game(gv::musiqueDemandee) = music::kSilence;
            e.game(gv::musiqueLancee) = 0;
            if (e.game(gv::sansCodeDll).GetValue() == 0) StopMusicOnChannel(e.scene(), 15);
            go(scenes::kTitle);
        }
        if (destination.GetValue() > 9 && destination.GetValue() < 200) room = destination.GetValue();
        for (const Place& p : kPlaces) {
            if (drawnByRoomScene(p) || destination.GetValue() != p.number) continue;
            room = -1;
            go(p.scene);
        }
        if (destination.GetValue() == 999) {
            room = -1;
            go(scenes::kTitle);
        }
        if (destination.GetValue() == 9999) {
            room = -1;
            go(scenes::kCredits);
        }
        if (room.GetValue() > -1) go(scenes::kBlack);
    }
    if (!changed) {
        // Nowhere to go (a refused save, a code no rule knows, black without
        // a destination): the scene stays usable, its room kept.
        room = shownRoom;
        if (form.restartOnRefusal) ChangeScene(e.scene(), form.restartOnRefusal);
    }
    phase = 0;
    destination = 0;
    if (!changed && !form.restartOnRefusal) phase = 1;
}

void fades(RuntimeContext& ctx) {
    Event e(ctx);
    gd::Variable& phase = e.game(gv::phaseTransition);
    if (!(phase.GetValue() > 0)) return;
    {
        Event sub(e);
        if (sub.count(obj::Transition::name) == 0) {
            RuntimeObject* veil = sub.create(obj::Transition::name, 0, 0, "Interaction");
            setScale(veil, 1);
            if (veil) veil->SetZOrder(300);
        }
    }
    auto above0 = [](RuntimeObject& o) { return opacity(o) > 0; };
    auto atMost0 = [](RuntimeObject& o) { return opacity(o) <= 0; };
    auto below255 = [](RuntimeObject& o) { return opacity(o) < 255; };
    auto atLeast255 = [](RuntimeObject& o) { return opacity(o) >= 255; };
    if (phase.GetValue() == 1) {
        Event sub(e);
        {
            Event step(sub);
            auto veils = step.pick<obj::Transition>();
            if (veils.keep(above0))
                changeOpacity(veils, -10);
        }
        {
            Event end(sub);
            if (end.pick<obj::Transition>().keep(atMost0)) phase = 0;
        }
    }
    if (phase.GetValue() == 2) {
        Event sub(e);
        {
            Event step(sub);
            auto veils = step.pick<obj::Transition>();
            if (veils.keep(below255))
                changeOpacity(veils, 10);
        }
        {
            Event end(sub);
            if (end.pick<obj::Transition>().keep(atLeast255)) phase = 3;
        }
    }
    if (phase.GetValue() == 8) {
        Event sub(e);
        {
            Event look(sub);
            auto veils = look.pick<obj::Transition>();
            if (veils.keep([](RuntimeObject& o) { return animation(o) == 0; })) {
                look.game(gv::effetSonore) = sound::kFootsteps;
                veils.each([](RuntimeObject& o) { setAnimation(o, 1); });
            }
        }
        {
            Event step(sub);
            auto veils = step.pick<obj::Transition>();
            if (veils.keep(below255)) {
                changeOpacity(veils, 10);
                gd::Variable& zoom = sceneVar(step, sheetvar::zoomCamera);
                zoom += 0.004;
                SetCameraZoom(step.scene(), single(zoom.GetValue()), "Decor", 0);
            }
        }
        {
            Event end(sub);
            if (end.pick<obj::Transition>().keep(atLeast255)) phase = 3;
        }
    }
}

void autosaveTrigger(RuntimeContext& ctx) {
    Event e(ctx);
    if (e.game(gv::lieuActuel).GetValue() > 0 && sceneVar(e, sheetvar::sauvegardeFaite).GetValue() == 0) {
        e.game(gv::sauvegardeDemandee) = 1;
        sceneVar(e, sheetvar::sauvegardeFaite) = 1;
    }
}

void save(RuntimeContext& ctx) {
    Event e(ctx);
    if (!(e.game(gv::sauvegardeDemandee).GetValue() > 0 && e.game(gv::phaseTransition).GetValue() == 0))
        return;
    e.game(gv::sauvegardeDemandee) = 0;
    gd::Variable& id = sceneVar(e, sheetvar::GenerationId);
    id = GDpriv::CommonInstructions::Random(9999) + 1;
    LoadFileInMemory(e.scene(), kFile);
    WriteValueInFile(kFile, kGroup, id.GetValue(), e.scene());
    for (const SaveKey& k : kKeys)
        WriteValueInFile(kFile, pathOf(k), target(e, k.from, k.child).GetValue(), e.scene());
    UnloadFileFromMemory(e.scene(), kFile);
}

void run(RuntimeContext& ctx, const Form& form) {
    sceneStartReset(ctx);
    dispatcher(ctx, form);
    fades(ctx);
    if (form.saves) {
        autosaveTrigger(ctx);
        save(ctx);
    }
}

}  // namespace

double firstUpperRoom() { return kUpperRoomsFrom; }

void sheet(RuntimeContext& ctx) { run(ctx, kInGame); }
void titleSheet(RuntimeContext& ctx) { run(ctx, kTitle); }
void languageSheet(RuntimeContext& ctx) { run(ctx, kLanguage); }

}  // namespace xol::routing
