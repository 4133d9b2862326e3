// The title screen: start, load (shown when a save exists), help and the
// credits line.

#include "frame/export.h"
#include "sheets/prologue/prologue.h"
#include "sheets/reset/reset.h"
#include "frame/verbs.h"
#include "sheets/variables/variables.h"
#include "sheets/ambience/ambience.h"
#include "sheets/cursor/cursor.h"
#include "sheets/routing/routing.h"
#include "sheets/catalogue/objects.h"
#include "scenes/title/names.h"
#include "sheets/catalogue/sounds.h"

namespace xol::title {

namespace {

using routing::kSaveFile;
using routing::kSaveGroup;
// Signed opacity change per second of the halo; ambience::haloGlow flips its sign at the two
// limits.
constexpr SceneVar vitesseLueurTitre = scenevar::Title::vitesseLueurTitre;

// Game variables set on arrival, in this order.
constexpr Setting kArrival[] = {
    {gv::musiqueDemandee, music::kCommon},
    {gv::remiseAZero, 1},
    {gv::lieuActuel, 0},
    {gv::inutilisee19, 0},
    {gv::modeCurseur, 1},
    {gv::nbreNuagesVoulu, 0},
    {gv::interfaceVisible, 0},
};

// Objects laid out on arrival, in this order.
constexpr Placed kLayout[] = {
    placed<obj::Transition>("Transition", 0, 0, {.opacity = 0}),
    placed<obj::FantomeMaleTitre>("Brouillard", 0, 0, {.z = 1, .opacity = 150, .blend = 0}),
    placed<obj::FantomeMaleVolutes>("Brouillard", 0, 0, {.z = 5, .opacity = 100, .blend = 1}),
    placed<obj::BrouillardFond>("Brouillard", -170, -270, {.z = 1, .opacity = 100}),
    placed<obj::Brouillard2>("", -500, -350, {.z = 10, .opacity = 200, .scale = 1.3}),
    placed<obj::Brouillard1>("Brouillard", -400, -300, {.z = 20, .opacity = 255, .scale = 1.4}),
    placed<obj::TitreFond>("Titre", 50, 50),
    placed<obj::Titre>("Titre", 50, 50),
    placed<obj::Start>("", 600, 450),
    placed<obj::StartText>("Titre", 600, 400, {.opacity = 0}),
    placed<obj::Load>("", 900, 230),
    placed<obj::LoadText>("Titre", 630, 150, {.opacity = 0}),
};
constexpr double kLoadScale = 0.7;  // set once LoadText exists
// Once a visit, this long into it: whether a save exists.
const char* const kSaveCheckTimer = "attenteVerifFichier";
// Also keeps the file from being read during the first second of the visit.
constexpr double kSaveCheckSeconds = 1;

// The credits line of each language.
struct CreditsLine {
    double langue;
    ObjectName name;
};
// The number is compared with the game variable langue: 0 picks the French line, 1 the English
// one.
constexpr CreditsLine kCreditsLines[] = {{0, obj::Credits::name}, {1, obj::CreditsEN::name}};

// English captions; the French ones are the objects' own texts.
struct Caption {
    ObjectName name;
    const char* english;
};
constexpr Caption kCaptions[] = {{obj::StartText::name, "Start"}, {obj::LoadText::name, "Load"}};

// A button and the caption that rises while the cursor rests on it.
struct Hover {
    ObjectName button;
    ObjectName caption;
};
constexpr Hover kHovers[] = {{obj::Start::name, obj::StartText::name}, {obj::Load::name, obj::LoadText::name}};

// From 0 to 255 takes about 5.1 seconds at this rate, and about 3.2 seconds back at kFall.
constexpr double kRise = 50;   // opacity per second
constexpr double kFall = 80;   // opacity per second
// Doubles as the test for a hidden button: Load is laid out at x 900, and being right of 630 means
// it has not been brought in.
constexpr double kLoadShownX = 630;

// Multiplying a rate by this keeps the fades at the same speed whatever the frame rate.
double dt(Event& e) { return GetElapsedTimeInSeconds(e.scene()); }

// Works on the first frame only. The layout loop must come before the scale, the captions and the
// other steps that look for its objects.
void arrival(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    for (const Setting& s : kArrival) e.game(s.variable) = s.value;
    for (const Placed& p : kLayout) layOut(e, p);
    e.pick<obj::Load>().each([](RuntimeObject& o) { setScale(o, kLoadScale); });
    // The strings come from versionTexts, which runs later in the frame than arrival, so the text
    // shows what an earlier frame stored.
    if (auto* v = text(e.create(obj::Version::name, 20, 560, "Titre"))) {
        v->SetString(GetVariableString(e.game(gv::version)) + " - " + GetVariableString(e.game(gv::dateVersion)) +
                     GDpriv::StringTools::NewLine() + GetVariableString(e.game(gv::licence)));
    }
    for (const CreditsLine& c : kCreditsLines) {
        Event lang(e);
        // One credits line is created, for the current language, at opacity 0 so that hoverTexts
        // can raise it.
        if (lang.game(gv::langue).GetValue() == c.langue) setOpacity(lang.create(c.name, 50, 210, "Titre"), 0);
    }
    e.create(obj::Help::name, 770, 20, "");
    {
        Event english(e);
        if (english.game(gv::langue).GetValue() == 1)
            for (const Caption& c : kCaptions)
                english.pickAny(c.name).each([&](RuntimeObject& o) {
                    if (auto* t = text(&o)) t->SetString(c.english);
                });
    }
}

// Load comes into view, one second into the visit, when a save exists.
void saveCheck(RuntimeContext& ctx) {
    Event e(ctx);
    // After a save is found Load stands at 630 exactly, which fails this test and ends the checks
    // for the visit.
    if (e.pick<obj::Load>().keep([](RuntimeObject& o) { return o.GetX() > kLoadShownX; }) &&
        TimerElapsedTime(e.scene(), kSaveCheckSeconds, kSaveCheckTimer)) {
        // Reset and then paused, the timer stays at 0 and cannot reach one second again, so the
        // file is read once even when no save is found.
        ResetTimer(e.scene(), kSaveCheckTimer);
        PauseTimer(e.scene(), kSaveCheckTimer);
        // Held in memory only for the GroupExists test; the unload below runs whether or not the
        // group was found.
        LoadFileInMemory(e.scene(), kSaveFile);
        {
            Event found(e);
            if (GroupExists(kSaveFile, kSaveGroup, found.scene()))
                found.pick<obj::Load>().each([](RuntimeObject& o) { o.SetX(kLoadShownX); });
        }
        {
            Event close(e);
            UnloadFileFromMemory(close.scene(), kSaveFile);
        }
    }
}

// Captions and the credits line rise under the cursor and fall otherwise.
void hoverTexts(RuntimeContext& ctx) {
    {
        // Rising needs phaseTransition at 0, so a text under the cursor stops rising once the
        // scene starts to leave.
        Event e(ctx);
        if (e.game(gv::phaseTransition).GetValue() == 0) {
            {
                Event onTitle(e);
                if (onTitle.collide(obj::Titre::name, obj::Curseur::name))
                    for (const CreditsLine& c : kCreditsLines) {
                        Event line(onTitle);
                        // The test on opacity ends the change once the line is fully opaque.
                        if (line.game(gv::langue).GetValue() == c.langue &&
                            line.pickAny(c.name).keep([](RuntimeObject& o) { return opacity(o) < 255; }))
                            changeOpacity(line.pickAny(c.name), kRise * dt(line));
                    }
            }
            for (const Hover& h : kHovers) {
                Event on(e);
                if (on.collide(h.button, obj::Curseur::name) &&
                    on.pickAny(h.caption).keep([](RuntimeObject& o) { return opacity(o) < 255; }))
                    changeOpacity(on.pickAny(h.caption), kRise * dt(on));
            }
        }
    }
    {
        Event e(ctx);
        // Leaving makes the texts fall even under the cursor. Both conditions are worked out
        // before they are combined, so the collision test runs in either case.
        bool leaving = e.game(gv::phaseTransition).GetValue() > 0;
        bool offTitle = e.collide(obj::Titre::name, obj::Curseur::name, true);
        if (leaving || offTitle)
            for (const CreditsLine& c : kCreditsLines) {
                Event line(e);
                if (line.game(gv::langue).GetValue() == c.langue &&
                    line.pickAny(c.name).keep([](RuntimeObject& o) { return opacity(o) > 0; }))
                    changeOpacity(line.pickAny(c.name), -kFall * dt(line));
            }
    }
    // Start and Load are handled apart, so one caption can fall while the other rises.
    for (const Hover& h : kHovers) {
        Event e(ctx);
        bool leaving = e.game(gv::phaseTransition).GetValue() > 0;
        bool off = e.collide(h.button, obj::Curseur::name, true);
        if ((leaving || off) && e.pickAny(h.caption).keep([](RuntimeObject& o) { return opacity(o) > 0; }))
            changeOpacity(e.pickAny(h.caption), -kFall * dt(e));
    }
}

// The halo behind the title picture swings between 150 and 254.
void glow(RuntimeContext& ctx) {
    Event e(ctx);
    ambience::haloGlow(e, vitesseLueurTitre);
}

// Help lights up, with a sound, while the cursor is on it.
void helpHover(RuntimeContext& ctx) {
    {
        Event e(ctx);
        // The opacity test lets the sound play when the cursor arrives, not on each frame it
        // stays.
        if (e.collide(obj::Curseur::name, obj::Help::name) &&
            e.pick<obj::Help>().keep([](RuntimeObject& o) { return opacity(o) < 255; })) {
            e.pick<obj::Help>().each([](RuntimeObject& o) { setOpacity(o, 255); });
            e.game(gv::effetSonore) = sound::kPut;
        }
    }
    {
        Event e(ctx);
        // Only a fully lit Help is dimmed to 100, so one that is already dimmed, or partly faded
        // by fogDrift, is left as it is.
        if (e.collide(obj::Curseur::name, obj::Help::name, true) &&
            e.pick<obj::Help>().keep([](RuntimeObject& o) { return opacity(o) == 255; }))
            e.pick<obj::Help>().each([](RuntimeObject& o) { setOpacity(o, 100); });
    }
}

}  // namespace

}  // namespace xol::title

// Runs one frame of the title screen in a fixed order. Arrival comes first among the scene's own
// steps because the later ones act on the objects it creates, and the angle wrap follows the
// rotation that makes angles grow. An exception anywhere in the body goes to the handler below.
XOL_EXPORT int GDSceneEventsS00_45Titre(RuntimeContext* ctx) try {
    using namespace xol;
    ctx->StartNewFrame();
    prologue::sheet(*ctx);
    title::arrival(*ctx);
    title::saveCheck(*ctx);
    ambience::fogRotation(*ctx);
    ambience::fogWrap(*ctx);
    title::hoverTexts(*ctx);
    title::glow(*ctx);
    ambience::fogDrift(*ctx, ambience::FogScene::title);
    title::helpHover(*ctx);
    GDExternalEventsRemiseAzeroDesVariables(ctx);
    ambience::versionTexts(*ctx);
    ambience::windowTitle(*ctx);
    ambience::soundEffects(*ctx);
    // Both music functions are called; sansCodeDll decides which of them acts.
    ambience::directMusic(*ctx);
    ambience::crossfade(*ctx);
    ambience::volumeRamp(*ctx);
    cursor::arrowHover(*ctx);
    cursor::sheet(*ctx);
    routing::titleSheet(*ctx);
    return 0;
} catch (...) {
    // The result of eventsStopped is returned in place of the usual 0.
    return xol::eventsStopped(ctx);
}
