// The language screen: two flags, the help page and the arrow to the title.
#include <cmath>
#include <string>

#include "frame/scene.h"
#include "sheets/variables/variables.h"
#include "sheets/ambience/ambience.h"
#include "sheets/cursor/cursor.h"
#include "sheets/routing/routing.h"

namespace xol::language {

namespace {

constexpr unsigned int kGlowRate = 0;  // scene variable vitesseLueur
constexpr double kParkedX = 900;       // the caption out of view

struct Setting {
    unsigned int variable;
    double value;
};
// Set on arrival before the veil is made, then after it.
constexpr Setting kArrivalFirst[] = {
    {gv::musiqueDemandee, 9}, {gv::modeCurseur, 1}, {gv::nbreNuagesVoulu, 0}, {gv::interfaceVisible, 0}};
constexpr Setting kArrivalThen[] = {{gv::sansCodeDll, 1}, {gv::lieuActuel, 0}};

// Fog, title pictures, logos and caption; NAN leaves a setting alone.
struct Placed {
    const char* name;
    const char* layer;
    double x, y;
    double z, opacity, scale;
};
constexpr Placed kLayout[] = {
    {"BrouillardFond", "Brouillard", -200, -150, NAN, 100, 1.1},
    {"Brouillard2", "Brouillard", -500, -350, 10, 150, 1.3},
    {"Brouillard1", "Brouillard", -400, -300, 20, 175, 1.4},
    {"TitreFond", "Titre", 280, 100, NAN, 0, NAN},
    {"TitreLocal", "Titre", 280, 100, NAN, 0, NAN},
    {"LogoZizeDer", "Titre", 630, 510, NAN, NAN, 0.5},
    {"LogoKVT", "Titre", 20, 550, NAN, NAN, 0.6},
    {"LogoCorvane", "Titre", 620, 545, NAN, NAN, 0.5},
    {"LangageTexte", "Interaction", 300, 380, NAN, NAN, NAN},
};
constexpr double kFlagXs[] = {230, 470};
constexpr double kFlagY = 300;

// Each flag's animation is its language; its caption sits left or right.
struct FlagCaption {
    int animation;
    const char* text;
};
constexpr FlagCaption kFlagCaptions[] = {{0, "Jouez en francais"}, {1, "Play in English"}};
constexpr double kCaptionLeftX = 20, kCaptionRightX = 600, kFlagMiddleX = 400;

const char* const kLogos[] = {"LogoKVT", "LogoCorvane", "LogoZizeDer"};
const char* const kRemovedWithLastFlag[] = {"LangageTexte", "LogoCorvane", "LogoKVT", "LogoZizeDer"};
const char* const kMovingTitles[] = {"TitreLocal", "TitreFond"};

// The help page, built in this order; "\n" marks a line break.
struct HelpItem {
    const char* name;
    double x, y;
    double scale;      // NAN: none
    double verrouille; // NAN: none
};
constexpr HelpItem kHelpPage[] = {
    {"SourisIndice", 50, 300, NAN, NAN},   {"TableauxPoses", 50, 400, 0.8, 2},
    {"CollecterIndice", 350, 300, NAN, NAN}, {"Indice1", 400, 400, 0.7, 2},
    {"BaseDuJeu", 350, 250, NAN, NAN},     {"Diriger", 650, 300, NAN, NAN},
};
struct HelpText {
    const char* name;
    const char* english;
};
constexpr HelpText kEnglishHelp[] = {
    {"CollecterIndice", " Collect the ten\n pieces of poem\nhidden in the medialibrary"},
    {"Diriger", " Go to the\nnext room"},
    {"SourisIndice", " Use the mouse\n to find hints and\ninteract with the game"},
    {"BaseDuJeu", "How to play"},
};
const char* const kFadingIn[] = {"Indice1", "TableauxPoses", "CollecterIndice", "BaseDuJeu", "SourisIndice", "Diriger"};

std::string withLineBreaks(const char* text) {
    std::string out;
    for (const char* c = text; *c; ++c) out += *c == '\n' ? GDpriv::StringTools::NewLine() : std::string(1, *c);
    return out;
}

void changeOpacity(List& list, double by) {
    Event::each(list, [&](RuntimeObject& o) { setOpacity(o, opacity(o) + by); });
}

void arrival(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    for (const Setting& s : kArrivalFirst) e.game(s.variable) = s.value;
    setOpacity(e.create("Transition", 0, 0, "Transition"), 0);
    for (const Setting& s : kArrivalThen) e.game(s.variable) = s.value;
    for (const Placed& p : kLayout) {
        RuntimeObject* o = e.create(p.name, p.x, p.y, p.layer);
        if (!o) continue;
        if (!std::isnan(p.z)) o->SetZOrder(toInt(p.z));
        if (!std::isnan(p.opacity)) setOpacity(o, p.opacity);
        if (auto* s = sprite(o); s && !std::isnan(p.scale)) s->ChangeScale(p.scale, "=");
    }
    for (double x : kFlagXs) e.create("Langage", x, kFlagY, "Interaction");
    List& flags = e.objects("Langage");
    Event::each(flags, [](RuntimeObject& o) { setOpacity(o, 100); });
    e.pickRandom("Langage");
    Event::each(flags, [](RuntimeObject& o) { setAnimation(o, 1); });
}

// Hovering a flag highlights it, sets the language and shows its caption.
void flagHover(Event& parent) {
    Event e(parent);
    if (e.count("Langage") == 0) return;
    {
        Event hovered(e);
        if (hovered.collide("Langage", "Curseur") &&
            Event::keep(hovered.objects("Langage"), [](RuntimeObject& o) { return opacity(o) < 200; })) {
            List& flags = hovered.objects("Langage");
            Event::each(flags, [](RuntimeObject& o) { setOpacity(o, 200); });
            hovered.game(gv::effetSonore) = 1;
            hovered.game(gv::langue) = animation(hovered.first("Langage"));
            for (const FlagCaption& f : kFlagCaptions) {
                Event lang(hovered);
                if (Event::keep(lang.objects("Langage"), [&](RuntimeObject& o) { return animation(o) == f.animation; }) &&
                    Event::keep(lang.objects("LangageTexte"), [](RuntimeObject& o) { return o.GetX() == kParkedX; })) {
                    Event::each(lang.objects("LangageTexte"), [&](RuntimeObject& o) {
                        if (auto* t = text(&o)) t->SetString(f.text);
                    });
                    {
                        Event left(lang);
                        if (Event::keep(left.objects("Langage"), [](RuntimeObject& o) { return o.GetX() < kFlagMiddleX; }))
                            Event::each(left.objects("LangageTexte"), [](RuntimeObject& o) { o.SetX(kCaptionLeftX); });
                    }
                    {
                        Event right(lang);
                        if (Event::keep(right.objects("Langage"), [](RuntimeObject& o) { return o.GetX() > kFlagMiddleX; }))
                            Event::each(right.objects("LangageTexte"), [](RuntimeObject& o) { o.SetX(kCaptionRightX); });
                    }
                }
            }
        }
    }
    {
        Event released(e);
        if (released.collide("Langage", "Curseur", true) &&
            Event::keep(released.objects("Langage"), [](RuntimeObject& o) { return opacity(o) > 100; })) {
            Event::each(released.objects("Langage"), [](RuntimeObject& o) { setOpacity(o, 100); });
            Event::each(released.objects("LangageTexte"), [](RuntimeObject& o) { o.SetX(kParkedX); });
        }
    }
}

// Once an arrow exists: the flags and logos fade out, the help page fades in.
void helpPage(Event& parent) {
    Event e(parent);
    if (e.count("Direction") == 0) return;
    {
        Event fadeOut(e);
        if (fadeOut.count("Langage") > 0) {
            changeOpacity(fadeOut.objects("Langage"), -5);
            for (const char* logo : kLogos) changeOpacity(fadeOut.objects(logo), -10);
            Event gone(fadeOut);
            if (Event::keep(gone.objects("Langage"), [](RuntimeObject& o) { return opacity(o) <= 0; })) {
                auto remove = [&](RuntimeObject& o) { o.DeleteFromScene(gone.scene()); };
                Event::each(gone.objects("Langage"), remove);
                for (const char* name : kRemovedWithLastFlag) Event::each(gone.objects(name), remove);
                for (const char* name : kMovingTitles)
                    Event::each(gone.objects(name), [](RuntimeObject& o) { o.AddForceUsingPolarCoordinates(-120, 100, 1); });
            }
        }
    }
    {
        Event build(e);
        if (build.count("Indice1") == 0) {
            for (const HelpItem& h : kHelpPage) {
                RuntimeObject* o = build.create(h.name, h.x, h.y, "");
                if (!o) continue;
                setOpacity(o, 0);
                if (auto* s = sprite(o); s && !std::isnan(h.scale)) s->ChangeScale(h.scale, "=");
                if (!std::isnan(h.verrouille)) var(o, 0u) = h.verrouille;
            }
            Event english(build);
            if (english.game(gv::langue).GetValue() == 1)
                for (const HelpText& t : kEnglishHelp)
                    Event::each(english.objects(t.name), [&](RuntimeObject& o) {
                        if (auto* tx = text(&o)) tx->SetString(withLineBreaks(t.english));
                    });
        }
    }
    {
        Event fadeIn(e);
        if (fadeIn.count("Langage") == 0 &&
            Event::keep(fadeIn.objects("Direction"), [](RuntimeObject& o) { return opacity(o) < 250; })) {
            changeOpacity(fadeIn.objects("Direction"), 5);
            for (const char* name : kFadingIn) changeOpacity(fadeIn.objects(name), 5);
        }
    }
    {
        Event stop(e);
        if (Event::keep(stop.objects("TitreLocal"), [](RuntimeObject& o) { return !o.IsStopped(); }) &&
            Event::keep(stop.objects("TitreLocal"), [](RuntimeObject& o) { return o.GetY() < 50; })) {
            Event::each(stop.objects("TitreFond"), [](RuntimeObject& o) { o.ClearForce(); });
            Event::each(stop.objects("TitreLocal"), [](RuntimeObject& o) { o.ClearForce(); });
        }
    }
}

// The title pictures fade in, and the halo glows.
void titleGlow(Event& parent) {
    {
        Event e(parent);
        if (e.game(gv::phaseTransition).GetValue() == 0 &&
            Event::keep(e.objects("TitreLocal"), [](RuntimeObject& o) { return opacity(o) < 150; })) {
            changeOpacity(e.objects("TitreLocal"), 1);
            changeOpacity(e.objects("TitreFond"), 1);
        }
    }
    {
        Event e(parent);
        gd::Variable& rate = e.ctx().GetSceneVariables().Get(kGlowRate);
        changeOpacity(e.objects("TitreFond"), rate.GetValue() * GetElapsedTimeInSeconds(e.scene()));
        {
            Event low(e);
            if (Event::keep(low.objects("TitreFond"), [](RuntimeObject& o) { return opacity(o) > 149 && opacity(o) < 150; }))
                rate *= -1;
        }
        {
            Event high(e);
            if (Event::keep(high.objects("TitreFond"), [](RuntimeObject& o) { return opacity(o) > 254; })) rate *= -1;
        }
    }
}

// The fog turns; the screen's own events run inside it.
void fogAndScreen(RuntimeContext& ctx) {
    Event fog(ctx);
    ambience::fogRotation(ctx);
    flagHover(fog);
    helpPage(fog);
    ambience::fogWrap(ctx);
    titleGlow(fog);
}

}  // namespace

}  // namespace xol::language

XOL_EXPORT int GDSceneEventsLangage(RuntimeContext* ctx) {
    using namespace xol;
    ctx->StartNewFrame();
    frame::prologue(*ctx);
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
}
