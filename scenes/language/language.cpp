// The language screen: two flags, the help page and the arrow to the title.
#include <string>

#include "frame/export.h"
#include "sheets/prologue/prologue.h"
#include "frame/verbs.h"
#include "sheets/variables/variables.h"
#include "sheets/ambience/ambience.h"
#include "sheets/cursor/cursor.h"
#include "sheets/routing/routing.h"
#include "sheets/catalogue/objects.h"
#include "scenes/language/names.h"
#include "sheets/catalogue/sounds.h"

namespace xol::language {

namespace {

// titleGlow hands this variable to the shared halo event, which keeps that event free of any name
// belonging to this screen.
constexpr SceneVar vitesseLueur = scenevar::Language::vitesseLueur;
// This position doubles as a state: flagHover compares X with it exactly and fills in the caption
// only when it is parked here.
constexpr double kParkedX = 900;       // the caption out of view

// Game variables set on arrival before the veil is made, then after it.
constexpr Setting kArrivalFirst[] = {
    {gv::musiqueDemandee, music::kSilence}, {gv::modeCurseur, 1}, {gv::nbreNuagesVoulu, 0}, {gv::interfaceVisible, 0}};
constexpr Setting kArrivalThen[] = {{gv::sansCodeDll, 1}, {gv::lieuActuel, 0}};

// Fog, title pictures, logos and caption.
constexpr Placed kLayout[] = {
    placed<obj::BrouillardFond>("Brouillard", -200, -150, {.opacity = 100, .scale = 1.1}),
    placed<obj::Brouillard2>("Brouillard", -500, -350, {.z = 10, .opacity = 150, .scale = 1.3}),
    placed<obj::Brouillard1>("Brouillard", -400, -300, {.z = 20, .opacity = 175, .scale = 1.4}),
    placed<obj::TitreFond>("Titre", 280, 100, {.opacity = 0}),
    placed<obj::TitreLocal>("Titre", 280, 100, {.opacity = 0}),
    placed<obj::LogoZizeDer>("Titre", 630, 510, {.scale = 0.5}),
    placed<obj::LogoKVT>("Titre", 20, 550, {.scale = 0.6}),
    placed<obj::LogoCorvane>("Titre", 620, 545, {.scale = 0.5}),
    placed<obj::LangageTexte>("Interaction", 300, 380),
};
// The two flags stand on either side of kFlagMiddleX, 230 being below 400 and 470 above it.
// flagHover relies on that to choose the caption's side.
constexpr double kFlagXs[] = {230, 470};
constexpr double kFlagY = 300;

// Each flag's animation is its language; its caption sits left or right.
struct FlagCaption {
    // Compared with the animation the flag currently shows. The same number goes into gv::langue,
    // so 0 and 1 have to agree with the test in helpPage.
    int animation;
    const char* text;
};
constexpr FlagCaption kFlagCaptions[] = {{0, "Jouez en francais"}, {1, "Play in English"}};
// The flag at 230 puts the caption at 20, the one at 470 puts it at 600. A flag standing at
// exactly 400 would match neither test and leave the caption parked.
constexpr double kCaptionLeftX = 20, kCaptionRightX = 600, kFlagMiddleX = 400;

constexpr ObjectName kLogos[] = {obj::LogoKVT::name, obj::LogoCorvane::name, obj::LogoZizeDer::name};
constexpr ObjectName kRemovedWithLastFlag[] = {obj::LangageTexte::name, obj::LogoCorvane::name, obj::LogoKVT::name,
                                               obj::LogoZizeDer::name};
constexpr ObjectName kMovingTitles[] = {obj::TitreLocal::name, obj::TitreFond::name};

// The help page, built in this order, unseen at first; "\n" marks a line break.
constexpr Placed kHelpPage[] = {
    placed<obj::SourisIndice>("", 50, 300, {.opacity = 0}),
    placed<obj::TableauxPoses>("", 50, 400, {.opacity = 0, .scale = 0.8}, obj::TableauxPoses::Verrouille, 2),
    placed<obj::CollecterIndice>("", 350, 300, {.opacity = 0}),
    placed<obj::Indice1>("", 400, 400, {.opacity = 0, .scale = 0.7}, obj::Indice1::Verrouille, 2),
    placed<obj::BaseDuJeu>("", 350, 250, {.opacity = 0}),
    placed<obj::Diriger>("", 650, 300, {.opacity = 0}),
};
struct HelpText {
    ObjectName name;
    const char* english;
};
// Applied only when gv::langue is 1. For any other value these four objects keep the text they
// were created with.
constexpr HelpText kEnglishHelp[] = {
    {obj::CollecterIndice::name, " Collect the ten\n pieces of poem\nhidden in the medialibrary"},
    {obj::Diriger::name, " Go to the\nnext room"},
    {obj::SourisIndice::name, " Use the mouse\n to find hints and\ninteract with the game"},
    {obj::BaseDuJeu::name, "How to play"},
};
// The same six objects as kHelpPage. An object added there with opacity 0 must be added here too,
// or it stays invisible.
constexpr ObjectName kFadingIn[] = {obj::Indice1::name,   obj::TableauxPoses::name, obj::CollecterIndice::name,
                                    obj::BaseDuJeu::name, obj::SourisIndice::name,  obj::Diriger::name};

// Goes through the text byte by byte and puts the engine's own line break in place of each '\n';
// all other bytes, leading spaces included, pass unchanged. An empty text gives an empty string,
// but a null pointer must not be passed, since the loop reads from it at once.
std::string withLineBreaks(const char* text) {
    std::string out;
    for (const char* c = text; *c; ++c) out += *c == '\n' ? GDpriv::StringTools::NewLine() : std::string(1, *c);
    return out;
}

void arrival(RuntimeContext& ctx) {
    Event e(ctx);
    // Everything below creates objects, so it has to be limited to the scene's first frame.
    if (!SceneJustBegins(e.scene())) return;
    for (const Setting& s : kArrivalFirst) e.game(s.variable) = s.value;
    layOut(e, placed<obj::Transition>("Transition", 0, 0, {.opacity = 0}));
    for (const Setting& s : kArrivalThen) e.game(s.variable) = s.value;
    for (const Placed& p : kLayout) layOut(e, p);
    for (double x : kFlagXs) e.create(obj::Langage::name, x, kFlagY, "Interaction");
    auto flags = e.pick<obj::Langage>();
    flags.each([](RuntimeObject& o) { setOpacity(o, 100); });
    // Narrows the picked flags to one, so that animation 1 goes to a single flag while the other
    // keeps the animation it was created with. English may therefore appear on the left or on the
    // right.
    e.pickRandom(obj::Langage::name);
    flags.each([](RuntimeObject& o) { setAnimation(o, 1); });
}

// Hovering a flag highlights it, sets the language and shows its caption.
void flagHover(Within parent) {
    Event e(parent);
    // helpPage deletes the flags once they have faded, and from then on there is nothing to hover.
    if (e.count(obj::Langage::name) == 0) return;
    {
        Event hovered(e);
        // Opacity records whether a flag is already lit: 100 at rest, 200 when hovered. Asking for
        // less than 200 makes the sound and the language change happen on entering the flag and
        // not again in each frame the cursor rests there.
        if (hovered.collide(obj::Langage::name, obj::Curseur::name) &&
            hovered.pick<obj::Langage>().keep([](RuntimeObject& o) { return opacity(o) < 200; })) {
            auto flags = hovered.pick<obj::Langage>();
            flags.each([](RuntimeObject& o) { setOpacity(o, 200); });
            hovered.game(gv::effetSonore) = sound::kBookFall;
            // The flag's animation number is the language itself: 0 for French, 1 for English.
            // Leaving the flag does not reset it, so the last flag hovered decides the language of
            // the help page.
            hovered.game(gv::langue) = animation(hovered.first(obj::Langage::name));
            for (const FlagCaption& f : kFlagCaptions) {
                // Each caption gets its own event, because keep narrows the picked flags and a
                // failed match would otherwise leave none for the next language.
                Event lang(hovered);
                if (lang.pick<obj::Langage>().keep([&](RuntimeObject& o) { return animation(o) == f.animation; }) &&
                    lang.pick<obj::LangageTexte>().keep([](RuntimeObject& o) { return o.GetX() == kParkedX; })) {
                    lang.pick<obj::LangageTexte>().each([&](RuntimeObject& o) {
                        if (auto* t = text(&o)) t->SetString(f.text);
                    });
                    {
                        Event left(lang);
                        if (left.pick<obj::Langage>().keep([](RuntimeObject& o) { return o.GetX() < kFlagMiddleX; }))
                            left.pick<obj::LangageTexte>().each([](RuntimeObject& o) { o.SetX(kCaptionLeftX); });
                    }
                    {
                        Event right(lang);
                        if (right.pick<obj::Langage>().keep([](RuntimeObject& o) { return o.GetX() > kFlagMiddleX; }))
                            right.pick<obj::LangageTexte>().each([](RuntimeObject& o) { o.SetX(kCaptionRightX); });
                    }
                }
            }
        }
    }
    {
        Event released(e);
        // The last argument inverts the collision and keeps the flags the cursor is not on.
        // Opacity above 100 then leaves those that were lit, so the caption is parked on leaving a
        // flag and not in every idle frame.
        if (released.collide(obj::Langage::name, obj::Curseur::name, true) &&
            released.pick<obj::Langage>().keep([](RuntimeObject& o) { return opacity(o) > 100; })) {
            released.pick<obj::Langage>().each([](RuntimeObject& o) { setOpacity(o, 100); });
            released.pick<obj::LangageTexte>().each([](RuntimeObject& o) { o.SetX(kParkedX); });
        }
    }
}

// Once an arrow exists: the flags and logos fade out, the help page fades in.
void helpPage(Within parent) {
    Event e(parent);
    if (e.count(obj::Direction::name) == 0) return;
    {
        Event fadeOut(e);
        if (fadeOut.count(obj::Langage::name) > 0) {
            // The flags lose 5 a frame and the logos 10, so an unlit flag starting at 100 reaches
            // 0 after 20 frames.
            changeOpacity(fadeOut.objects(obj::Langage::name), -5);
            for (ObjectName logo : kLogos) changeOpacity(fadeOut.objects(logo), -10);
            Event gone(fadeOut);
            if (gone.pick<obj::Langage>().keep([](RuntimeObject& o) { return opacity(o) <= 0; })) {
                deletePicked(gone, obj::Langage::name);
                for (ObjectName name : kRemovedWithLastFlag) deletePicked(gone, name);
                // Angle -120 points up and to the left, as Y grows downwards. At length 100 one
                // such force moves a title about 50 pixels left and 87 up per second. The last
                // argument makes the force persist, so the titles keep going until the stop event
                // below clears it.
                for (ObjectName name : kMovingTitles)
                    gone.pickAny(name).each([](RuntimeObject& o) { o.AddForceUsingPolarCoordinates(-120, 100, 1); });
            }
        }
    }
    {
        Event build(e);
        // Indice1 stands for the whole page: once it exists the page has been built, and this
        // block is not run again.
        if (build.count(obj::Indice1::name) == 0) {
            for (const Placed& p : kHelpPage) layOut(build, p);
            Event english(build);
            if (english.game(gv::langue).GetValue() == 1)
                for (const HelpText& t : kEnglishHelp)
                    english.pickAny(t.name).each([&](RuntimeObject& o) {
                        if (auto* tx = text(&o)) tx->SetString(withLineBreaks(t.english));
                    });
        }
    }
    {
        Event fadeIn(e);
        // The page waits until the last flag is deleted. The arrow's opacity then acts as the
        // clock for everything: arrow and help objects all gain 5 a frame, and they stop together
        // when the arrow reaches 250.
        if (fadeIn.count(obj::Langage::name) == 0 &&
            fadeIn.pick<obj::Direction>().keep([](RuntimeObject& o) { return opacity(o) < 250; })) {
            changeOpacity(fadeIn.objects(obj::Direction::name), 5);
            for (ObjectName name : kFadingIn) changeOpacity(fadeIn.objects(name), 5);
        }
    }
    {
        Event stop(e);
        // TitreLocal decides for both titles, which start at the same point and receive the same
        // force. The test for movement keeps this from running again once they rest above Y 50.
        if (stop.pick<obj::TitreLocal>().keep([](RuntimeObject& o) { return !o.IsStopped(); }) &&
            stop.pick<obj::TitreLocal>().keep([](RuntimeObject& o) { return o.GetY() < 50; })) {
            stop.pick<obj::TitreFond>().each([](RuntimeObject& o) { o.ClearForce(); });
            stop.pick<obj::TitreLocal>().each([](RuntimeObject& o) { o.ClearForce(); });
        }
    }
}

// The title pictures fade in, and the halo glows.
void titleGlow(Within parent) {
    {
        Event e(parent);
        // Waits for the transition to end, then adds 1 a frame: TitreLocal goes from 0 to 150 in
        // 150 frames and takes TitreFond along with it.
        if (e.game(gv::phaseTransition).GetValue() == 0 &&
            e.pick<obj::TitreLocal>().keep([](RuntimeObject& o) { return opacity(o) < 150; })) {
            changeOpacity(e.objects(obj::TitreLocal::name), 1);
            changeOpacity(e.objects(obj::TitreFond::name), 1);
        }
    }
    {
        Event e(parent);
        ambience::haloGlow(e, vitesseLueur);
    }
}

// The fog turns; the screen's own events run inside it.
void fogAndScreen(RuntimeContext& ctx) {
    Event fog(ctx);
    ambience::fogRotation(ctx);
    // Comes before helpPage so that a language chosen in this frame is already in gv::langue when
    // the help texts are written.
    flagHover(fog);
    helpPage(fog);
    ambience::fogWrap(ctx);
    titleGlow(fog);
}

}  // namespace

}  // namespace xol::language

// Runs once per frame, and the order of the calls matters. The arrival and the screen's own events
// write requests such as musiqueDemandee and effetSonore; the music and sound sheets come after
// them and so find those values in the same frame. The try around the whole body keeps a C++
// exception from leaving the exported function: eventsStopped supplies the return value instead.
XOL_EXPORT int GDSceneEventsLangage(RuntimeContext* ctx) try {
    using namespace xol;
    ctx->StartNewFrame();
    prologue::sheet(*ctx);
    language::arrival(*ctx);
    language::fogAndScreen(*ctx);
    cursor::sheet(*ctx);
    ambience::music(*ctx);
    routing::languageSheet(*ctx);
    cursor::arrowHover(*ctx);
    ambience::versionTexts(*ctx);
    ambience::windowTitle(*ctx);
    ambience::soundEffects(*ctx);
    ambience::volumeRamp(*ctx);
    return 0;
} catch (...) {
    return xol::eventsStopped(ctx);
}
