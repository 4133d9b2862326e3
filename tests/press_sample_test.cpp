// A seeded sample of presses, every scene, as the runner's click makes them:
// after a random wait, onto a random clickable in the window. Each is played
// by twin games (the same seed, the same inputs) of which only one presses:
// the press was taken when the twins differ after its frame in anything but
// their timers, or in the click event's own timer (reset by a press it
// takes). The runner's verdict, from the pressing twin alone, is then held
// to that: no "not taken" for a press taken, and one for every press not
// taken, but on a puzzle's own pieces (which keep rules of their own).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "host/text.h"
#include "runner/presses.h"
#include "sheets/clicks/debounce.h"
#include "tests/fixture.h"
#include "tests/monkey.h"

namespace {

using xoltest::MonkeyEntry;

void showVariable(std::ostream& os, const gd::Variable& v) {
    if (v.IsText()) os << '"' << v.GetString() << '"';
    else os << v.GetValue();
    gd::Variable copy(v);
    for (const std::string& c : v.GetChildNames()) {
        os << '{' << c << ':';
        showVariable(os, copy.GetChild(c));
        os << '}';
    }
}

void showVariables(std::ostream& os, RuntimeVariablesContainer& vars) {
    for (unsigned i = 0; i < vars.Count(); ++i) {
        os << vars.NameAt(i) << '=';
        showVariable(os, vars.Get(i));
        os << ' ';
    }
}

// All a game shows of itself but its timers: the scene, the variables, every
// instance and the last frame's trace.
std::string stateOf(host::Game& g) {
    std::ostringstream os;
    os << "scene " << g.sceneName() << "\n";
    showVariables(os, g.gameVariables());
    os << "\n";
    showVariables(os, g.scene().variables);
    os << "\n";
    std::set<std::string> names;
    for (const auto& [n, t] : g.project().objects) names.insert(n);
    for (const auto& [n, t] : g.scene().def.objects) names.insert(n);
    for (const std::string& n : names)
        for (RuntimeObject* o : g.objects(n)) {
            os << n << " " << o->GetX() << " " << o->GetY() << " " << o->GetLayer() << " " << o->GetZOrder();
            if (auto* s = o->AsSprite())
                os << " " << s->GetCurrentAnimation() << " " << s->GetSprite() << " " << s->GetOpacity() << " "
                   << s->GetScaleX() << " " << s->GetCurrentDirectionOrAngle();
            os << " ";
            showVariables(os, o->GetVariables());
            os << "\n";
        }
    for (const auto& l : g.trace()) os << "trace " << l.text << "\n";
    return os.str();
}

std::string timersOf(host::Game& g) {
    std::ostringstream os;
    for (const auto& [name, t] : g.scene().timers()) os << name << " " << t.micros << " " << t.paused << "\n";
    return os.str();
}

std::int64_t debounceOf(host::Game& g) {
    const RuntimeScene::Timer* t = g.scene().findTimer(xol::clicks::kDebounceTimer);
    return t ? t->micros : -1;
}

// The puzzles' own pieces: clickables that a close-up's rules take presses
// on besides the click event.
const std::set<std::pair<std::string, std::string>> kPieces = {
    {"S31-AccueilHorloge", "HorlogeMinute"},
    {"S31-AccueilHorloge", "HorlogeDecaMinutes"},
    {"S31-AccueilHorloge", "HorlogeHeure"},
    {"S31-AccueilHorloge", "HorlogeDecaHeure"},
    {"S39-BanqueDePretMiniJeu", "Carte"},
    {"S121-JeunesseSalleAnim-MiniJeu", "ImagesKami"},
    {"S121-JeunesseSalleAnim-MiniJeu", "ZoneAction"},
    {"S153-PhonothequeEcoute", "ZoneAction"},
    {"S153-PhonothequeEcoute", "NumPiste"},
    {"S153-PhonothequeEcoute", "Albums"},
    {"S161-ReliureBureau", "IndiceCouche"},
};

struct Twins {
    xoltest::fs::path workA = xoltest::freshDir("press-a"), workB = xoltest::freshDir("press-b");
    std::unique_ptr<host::Game> a, b;
    std::unique_ptr<runner::Presses> watch;  // of a
    Twins() {
        host::Settings s;
        s.dataDir = XOL_DATA_DIR;
        s.library = XOL_GAME_LIBRARY;
        s.frameMicros = 16667;  // the runner's 60 frames a second
        s.workDir = workA.string();
        a = std::make_unique<host::Game>(s);
        s.workDir = workB.string();
        b = std::make_unique<host::Game>(s);
        watch = std::make_unique<runner::Presses>(*a);
    }
    ~Twins() {
        watch.reset();
        a.reset();
        b.reset();
        xoltest::fs::remove_all(workA);
        xoltest::fs::remove_all(workB);
    }
    void step() {
        watch->beforeFrame();
        a->step();
        watch->afterFrame();
        b->step();
    }
};

// Enters the scene as the game does, both twins alike.
bool enter(Twins& t, const MonkeyEntry& e) {
    auto both = [&](const char* name, double value) {
        t.a->var(name) = value;
        t.b->var(name) = value;
    };
    both("piecesAllerA", e.room);
    const std::string first = e.dispatch <= 0 ? e.scene : e.room < 110 ? "Pieces1" : "Pieces2";
    t.a->start(first);
    t.b->start(first);
    t.step();
    if (e.dispatch <= 0) return true;
    both("actionDestination", e.dispatch);
    both("phaseTransition", 3);
    for (int i = 0; i < 5; ++i) {
        t.step();
        if (t.a->sceneName() == e.scene) return true;
    }
    return false;
}

// What the presses of one scene showed: how many were taken and how many
// not (on other than the pieces), and each verdict that was wrong.
struct Sampled {
    int taken = 0, said = 0;
    std::vector<std::string> wrong;
};

Sampled sampleScene(const MonkeyEntry& e, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    Sampled out;
    // Twins that are still alike in every way (the last press changed
    // nothing at all) go on to the next press.
    std::unique_ptr<Twins> pair;
    for (int sample = 0; sample < 12; ++sample) {
        if (!pair) {
            pair = std::make_unique<Twins>();
            if (!enter(*pair, e)) {
                out.wrong.push_back(std::string(e.scene) + " never reached");
                return out;
            }
        }
        Twins& t = *pair;
        for (int i = std::uniform_int_distribution<int>(0, 90)(rng); i > 0; --i) t.step();
        // The clickables that show clickables lists, inside the window.
        std::vector<std::pair<std::string, RuntimeObject*>> listed;
        for (const std::string& name : t.a->project().groups.at("ObjetsCliquables"))
            for (RuntimeObject* o : t.a->objects(name)) {
                const runner::Point c = runner::centreOf(o);
                if (c.x >= 0 && c.x < 800 && c.y >= 0 && c.y < 600) listed.emplace_back(name, o);
            }
        if (listed.empty()) continue;
        auto [name, target] = listed[std::uniform_int_distribution<std::size_t>(0, listed.size() - 1)(rng)];
        const std::string scene = host::cp1252ToUtf8(t.a->sceneName());
        const runner::Point c = runner::centreOf(target);
        t.a->setMouse(c.x, c.y);
        t.b->setMouse(c.x, c.y);
        bool over = false;
        for (int i = 0; i < 122 && !over; ++i) {
            t.step();
            const auto live = t.a->objects(name);
            if (std::find(live.begin(), live.end(), target) == live.end()) break;
            const auto cursor = t.a->objects("Curseur");
            over = cursor.empty() || host::overlap(host::hitBoxOf(cursor[0]), host::hitBoxOf(target));
        }
        if (!over) continue;
        const runner::PressState before = t.watch->state();
        const std::string where = scene + " frame " + std::to_string(t.a->frame() + 1) + ", " + name;
        t.a->clearTrace();
        t.b->clearTrace();
        t.a->setButton(true);
        t.step();
        t.a->setButton(false);
        const bool tookIt = debounceOf(*t.a) != debounceOf(*t.b) || stateOf(*t.a) != stateOf(*t.b);
        const std::string verdict = t.watch->untaken(name, target, name, before);
        if (tookIt || timersOf(*t.a) != timersOf(*t.b)) pair.reset();
        if (tookIt) {
            ++out.taken;
            if (!verdict.empty()) out.wrong.push_back(where + ": taken, yet the runner says: " + verdict);
        } else if (!kPieces.count({scene, name})) {
            ++out.said;
            if (verdict.empty()) out.wrong.push_back(where + ": not taken, and the runner says nothing");
        }
    }
    return out;
}

TEST(PressSample, TheRunnerSaysEveryPressNotTakenAndNoOther) {
    // The scenes a few at a time, each with a generator of its own.
    const auto& entries = xoltest::monkeyEntries();
    std::vector<Sampled> results(entries.size());
    constexpr std::size_t kAtOnce = 4;
    for (std::size_t first = 0; first < entries.size(); first += kAtOnce) {
        std::vector<std::thread> running;
        for (std::size_t i = first; i < std::min(first + kAtOnce, entries.size()); ++i)
            running.emplace_back([&, i] { results[i] = sampleScene(entries[i], 20261229 + i); });
        for (std::thread& t : running) t.join();
    }
    int taken = 0, said = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (const std::string& w : results[i].wrong) ADD_FAILURE() << w;
        // Every scene's sample holds presses.
        EXPECT_GT(results[i].taken + results[i].said, 0) << entries[i].scene;
        taken += results[i].taken;
        said += results[i].said;
    }
    // The sample holds both kinds of press.
    EXPECT_GT(taken, 0);
    EXPECT_GT(said, 0);
}

}  // namespace
