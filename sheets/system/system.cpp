#include "sheets/system/system.h"
#include "sheets/routing/routing.h"
#include "frame/verbs.h"

#include <string>
#include <string_view>

#include "sheets/variables/variables.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/clickables.h"
#include "sheets/catalogue/sounds.h"

namespace xol::system {

namespace {

using Clicked = GroupPick<obj::ObjetsCliquables>;

// The clicked code, read the way a value is read from the group.
double clickedCode(Clicked& clicked) { return obj::code(clicked.first()); }

void volumeStep(Event& e, Clicked&) {
    e.game(gv::effetSonore) = sound::kPut;
    e.game(gv::volumeSonore) += 10;
    Event sub(e);
    if (sub.game(gv::volumeSonore).GetValue() >= 71) sub.game(gv::volumeSonore) = 0;
}

void backToTitle(Event& e, Clicked& clicked) {
    e.game(gv::effetSonore) = sound::kPut;
    routing::moveTo(e, clickedCode(clicked));
}

// The manual of each language: the local file, and its path on the web site.
struct Manual {
    double langue;
    const char* file;
    const char* webPath;
};
constexpr Manual kManuals[] = {
    {0, "XOL-ManuelDeJeu.pdf", "/Jeu/XOL-ManuelDeJeu.pdf"},
    {1, "XOL-GameManual.pdf", "/Jeu/XOL-GameManual.pdf"},
};

// The web site's base address; only an http(s) address is used, so that a
// missing setting never turns the web copy into a local path.
std::string webSite(RuntimeScene& scene) {
    std::string base = GetProjectSetting(scene, "webSite");
    std::string_view b = base;
    if (b.starts_with("https://") || b.starts_with("http://")) return base;
    return {};
}

void manual(Event& e, Clicked&) {
    e.game(gv::phaseTransition) = 0;
    e.game(gv::actionDestination) = 0;
    e.game(gv::effetSonore) = sound::kClue;
    for (const Manual& m : kManuals) {
        Event lang(e);
        if (lang.game(gv::langue).GetValue() != m.langue) continue;
        {
            Event web(lang);
            if (!FileExists(web.scene(), m.file)) {
                std::string base = webSite(web.scene());
                if (!base.empty()) LaunchFile(web.scene(), base + m.webPath);
            }
        }
        {
            Event local(lang);
            if (FileExists(local.scene(), m.file)) LaunchFile(local.scene(), m.file);
        }
    }
}

void slidingDoorToTitle(Event& e, Clicked& clicked) {
    e.game(gv::effetSonore) = sound::kSlidingDoorClosed;
    routing::moveTo(e, clickedCode(clicked));
}

void credits(Event& e, Clicked& clicked) {
    e.game(gv::modeCurseur) = 9;
    e.game(gv::effetSonore) = sound::kLockOpen;
    e.game(gv::actionDestination) = clickedCode(clicked);
    e.game(gv::phaseTransition) = 8;
}

void scratch(Event& e, Clicked&) { e.game(gv::effetSonore) = sound::kScratch; }

void toRoom83(Event& e, Clicked&) {
    routing::moveTo(e, 83);
}

// A flag chosen: its language is taken (a click can come before any hover
// of the flag), and the arrow to the title replaces it.
void languageChosen(Event& e, Clicked&) {
    e.game(gv::effetSonore) = sound::kLockOpen;
    if (RuntimeObject* flag = e.first(obj::Langage::name)) e.game(gv::langue) = animation(flag);
    e.create(obj::Direction::name, 650, 400, "");
    auto arrows = e.pick<obj::Direction>();
    arrows.each([](auto o) { var(o, obj::Direction::Action) = 999; });
    arrows.each([](RuntimeObject& o) {
        if (auto* s = sprite(&o)) s->SetDirection(90);
    });
    arrows.each([](RuntimeObject& o) { setOpacity(o, 0); });
    auto flags = e.pick<obj::Langage>();
    flags.each([](auto o) { var(o, obj::Langage::Verrouille) = 2; });
    deletePicked(e, flags);
}

struct FixedCode {
    double code;
    void (*act)(Event&, Clicked&);
};
constexpr FixedCode kFixedCodes[] = {
    {998, volumeStep},  {1, backToTitle}, {2, manual},      {999, slidingDoorToTitle},
    {9999, credits},    {1010, scratch},  {1089, toRoom83}, {1999, languageChosen},
};

}  // namespace

void fixedCodes(Within clicked) {
    obj::eachCode(clicked, kFixedCodes, &FixedCode::code,
                  [](Event& child, auto& kept, const FixedCode& f) { f.act(child, kept); });
}

}  // namespace xol::system
