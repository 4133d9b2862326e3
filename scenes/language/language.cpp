// The language screen: two flags, the help page and the arrow to the title.
#include <cmath>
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

constexpr SceneVar kGlowRate = scenevar::Language::vitesseLueur;
constexpr double kParkedX = 900;       // the caption out of view

struct Setting {
    unsigned int variable;
    double value;
};
// Set on arrival before the veil is made, then after it.
constexpr Setting kArrivalFirst[] = {
    {gv::musiqueDemandee, music::kSilence}, {gv::modeCurseur, 1}, {gv::nbreNuagesVoulu, 0}, {gv::interfaceVisible, 0}};
constexpr Setting kArrivalThen[] = {{gv::sansCodeDll, 1}, {gv::lieuActuel, 0}};

// Fog, title pictures, logos and caption; NAN leaves a setting alone.
struct Placed {
    ObjectName name;
    const char* layer;
    double x, y;
    double z, opacity, scale;
};
constexpr Placed kLayout[] = {
    {obj::BrouillardFond::name, "Brouillard", -200, -150, NAN, 100, 1.1},
    {obj::Brouillard2::name, "Brouillard", -500, -350, 10, 150, 1.3},
    {obj::Brouillard1::name, "Brouillard", -400, -300, 20, 175, 1.4},
    {obj::TitreFond::name, "Titre", 280, 100, NAN, 0, NAN},
    {obj::TitreLocal::name, "Titre", 280, 100, NAN, 0, NAN},
    {obj::LogoZizeDer::name, "Titre", 630, 510, NAN, NAN, 0.5},
    {obj::LogoKVT::name, "Titre", 20, 550, NAN, NAN, 0.6},
    {obj::LogoCorvane::name, "Titre", 620, 545, NAN, NAN, 0.5},
    {obj::LangageTexte::name, "Interaction", 300, 380, NAN, NAN, NAN},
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

constexpr ObjectName kLogos[] = {obj::LogoKVT::name, obj::LogoCorvane::name, obj::LogoZizeDer::name};
constexpr ObjectName kRemovedWithLastFlag[] = {obj::LangageTexte::name, obj::LogoCorvane::name, obj::LogoKVT::name,
                                               obj::LogoZizeDer::name};
constexpr ObjectName kMovingTitles[] = {obj::TitreLocal::name, obj::TitreFond::name};

// The help page, built in this order; "\n" marks a line break.
struct HelpItem {
    ObjectName name;
    double x, y;
    double scale;      // NAN: none
    double verrouille; // NAN: none
};
constexpr HelpItem kHelpPage[] = {
    {obj::SourisIndice::name, 50, 300, NAN, NAN},     {obj::TableauxPoses::name, 50, 400, 0.8, 2},
    {obj::CollecterIndice::name, 350, 300, NAN, NAN}, {obj::Indice1::name, 400, 400, 0.7, 2},
    {obj::BaseDuJeu::name, 350, 250, NAN, NAN},       {obj::Diriger::name, 650, 300, NAN, NAN},
};
// The help items that lock keep Verrouille at one position.
constexpr auto kHelpLock = obj::Indice1::Verrouille;
static_assert(obj::TableauxPoses::Verrouille.index == kHelpLock.index);
struct HelpText {
    ObjectName name;
    const char* english;
};
constexpr HelpText kEnglishHelp[] = {
    {obj::CollecterIndice::name, " Collect the ten\n pieces of poem\nhidden in the medialibrary"},
    {obj::Diriger::name, " Go to the\nnext room"},
    {obj::SourisIndice::name, " Use the mouse\n to find hints and\ninteract with the game"},
    {obj::BaseDuJeu::name, "How to play"},
};
constexpr ObjectName kFadingIn[] = {obj::Indice1::name,   obj::TableauxPoses::name, obj::CollecterIndice::name,
                                    obj::BaseDuJeu::name, obj::SourisIndice::name,  obj::Diriger::name};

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
    setOpacity(e.create(obj::Transition::name, 0, 0, "Transition"), 0);
    for (const Setting& s : kArrivalThen) e.game(s.variable) = s.value;
    for (const Placed& p : kLayout) {
        RuntimeObject* o = e.create(p.name, p.x, p.y, p.layer);
        if (!o) continue;
        if (!std::isnan(p.z)) o->SetZOrder(toInt(p.z));
        if (!std::isnan(p.opacity)) setOpacity(o, p.opacity);
        if (!std::isnan(p.scale)) setScale(o, p.scale);
    }
    for (double x : kFlagXs) e.create(obj::Langage::name, x, kFlagY, "Interaction");
    List& flags = e.objects(obj::Langage::name);
    Event::each(flags, [](RuntimeObject& o) { setOpacity(o, 100); });
    e.pickRandom(obj::Langage::name);
    Event::each(flags, [](RuntimeObject& o) { setAnimation(o, 1); });
}

// Hovering a flag highlights it, sets the language and shows its caption.
void flagHover(Within parent) {
    Event e(parent.event());
    if (e.count(obj::Langage::name) == 0) return;
    {
        Event hovered(e);
        if (hovered.collide(obj::Langage::name, obj::Curseur::name) &&
            Event::keep(hovered.objects(obj::Langage::name), [](RuntimeObject& o) { return opacity(o) < 200; })) {
            List& flags = hovered.objects(obj::Langage::name);
            Event::each(flags, [](RuntimeObject& o) { setOpacity(o, 200); });
            hovered.game(gv::effetSonore) = sound::kBookFall;
            hovered.game(gv::langue) = animation(hovered.first(obj::Langage::name));
            for (const FlagCaption& f : kFlagCaptions) {
                Event lang(hovered);
                if (Event::keep(lang.objects(obj::Langage::name),
                                [&](RuntimeObject& o) { return animation(o) == f.animation; }) &&
                    Event::keep(lang.objects(obj::LangageTexte::name),
                                [](RuntimeObject& o) { return o.GetX() == kParkedX; })) {
                    Event::each(lang.objects(obj::LangageTexte::name), [&](RuntimeObject& o) {
                        if (auto* t = text(&o)) t->SetString(f.text);
                    });
                    {
                        Event left(lang);
                        if (Event::keep(left.objects(obj::Langage::name),
                                        [](RuntimeObject& o) { return o.GetX() < kFlagMiddleX; }))
                            Event::each(left.objects(obj::LangageTexte::name),
                                        [](RuntimeObject& o) { o.SetX(kCaptionLeftX); });
                    }
                    {
                        Event right(lang);
                        if (Event::keep(right.objects(obj::Langage::name),
                                        [](RuntimeObject& o) { return o.GetX() > kFlagMiddleX; }))
                            Event::each(right.objects(obj::LangageTexte::name),
                                        [](RuntimeObject& o) { o.SetX(kCaptionRightX); });
                    }
                }
            }
        }
    }
    {
        Event released(e);
        if (released.collide(obj::Langage::name, obj::Curseur::name, true) &&
            Event::keep(released.objects(obj::Langage::name), [](RuntimeObject& o) { return opacity(o) > 100; })) {
            Event::each(released.objects(obj::Langage::name), [](RuntimeObject& o) { setOpacity(o, 100); });
            Event::each(released.objects(obj::LangageTexte::name), [](RuntimeObject& o) { o.SetX(kParkedX); });
        }
    }
}

// Once an arrow exists: the flags and logos fade out, the help page fades in.
void helpPage(Within parent) {
    Event e(parent.event());
    if (e.count(obj::Direction::name) == 0) return;
    {
        Event fadeOut(e);
        if (fadeOut.count(obj::Langage::name) > 0) {
            changeOpacity(fadeOut.objects(obj::Langage::name), -5);
            for (ObjectName logo : kLogos) changeOpacity(fadeOut.objects(logo), -10);
            Event gone(fadeOut);
            if (Event::keep(gone.objects(obj::Langage::name), [](RuntimeObject& o) { return opacity(o) <= 0; })) {
                deletePicked(gone, obj::Langage::name);
                for (ObjectName name : kRemovedWithLastFlag) deletePicked(gone, name);
                for (ObjectName name : kMovingTitles)
                    Event::each(gone.objects(name), [](RuntimeObject& o) { o.AddForceUsingPolarCoordinates(-120, 100, 1); });
            }
        }
    }
    {
        Event build(e);
        if (build.count(obj::Indice1::name) == 0) {
            for (const HelpItem& h : kHelpPage) {
                RuntimeObject* o = build.create(h.name, h.x, h.y, "");
                if (!o) continue;
                setOpacity(o, 0);
                if (!std::isnan(h.scale)) setScale(o, h.scale);
                if (!std::isnan(h.verrouille)) var(o, kHelpLock) = h.verrouille;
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
        if (fadeIn.count(obj::Langage::name) == 0 &&
            Event::keep(fadeIn.objects(obj::Direction::name), [](RuntimeObject& o) { return opacity(o) < 250; })) {
            changeOpacity(fadeIn.objects(obj::Direction::name), 5);
            for (ObjectName name : kFadingIn) changeOpacity(fadeIn.objects(name), 5);
        }
    }
    {
        Event stop(e);
        if (Event::keep(stop.objects(obj::TitreLocal::name), [](RuntimeObject& o) { return !o.IsStopped(); }) &&
            Event::keep(stop.objects(obj::TitreLocal::name), [](RuntimeObject& o) { return o.GetY() < 50; })) {
            Event::each(stop.objects(obj::TitreFond::name), [](RuntimeObject& o) { o.ClearForce(); });
            Event::each(stop.objects(obj::TitreLocal::name), [](RuntimeObject& o) { o.ClearForce(); });
        }
    }
}

// The title pictures fade in, and the halo glows.
void titleGlow(Within parent) {
    {
        Event e(parent.event());
        if (e.game(gv::phaseTransition).GetValue() == 0 &&
            Event::keep(e.objects(obj::TitreLocal::name), [](RuntimeObject& o) { return opacity(o) < 150; })) {
            changeOpacity(e.objects(obj::TitreLocal::name), 1);
            changeOpacity(e.objects(obj::TitreFond::name), 1);
        }
    }
    {
        Event e(parent.event());
        gd::Variable& rate = sceneVar(e, kGlowRate);
        changeOpacity(e.objects(obj::TitreFond::name), rate.GetValue() * GetElapsedTimeInSeconds(e.scene()));
        {
            Event low(e);
            if (Event::keep(low.objects(obj::TitreFond::name),
                            [](RuntimeObject& o) { return opacity(o) > 149 && opacity(o) < 150; }))
                rate *= -1;
        }
        {
            Event high(e);
            if (Event::keep(high.objects(obj::TitreFond::name), [](RuntimeObject& o) { return opacity(o) > 254; }))
                rate *= -1;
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
}
