// Random play: seeded mouse moves, presses and releases, mostly onto the
// clickable objects of the running scene, with the game's invariants checked
// after every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/game.h"
#include "host/scene.h"
#include "host/text.h"
#include "sheets/catalogue/scenes.h"

namespace xoltest {

struct MonkeyEntry {
    const char* scene;  // the scene the visit is in
    double room;        // piecesAllerA (the room entered first for a close-up)
    double dispatch;    // > 0: reached from the room through the dispatcher
};

inline void PrintTo(const MonkeyEntry& e, std::ostream* os) { *os << e.scene; }

// Every scene of the project, each entered as the game enters it (a test
// holds the list to the project data).
inline const std::vector<MonkeyEntry>& monkeyEntries() {
    static const std::vector<MonkeyEntry> entries = {
        {xol::scenes::kLanguage, 0, 0},
        {xol::scenes::kTitle, 0, 0},
        {xol::scenes::kBlack, 30, 0},
        {xol::scenes::kRoomsGround, 30, 0},
        {xol::scenes::kRoomsUpper, 150, 0},
        {xol::scenes::kCredits, 160, 9999},
        {xol::scenes::kClock, 30, 31},
        {xol::scenes::kLoanDesk, 30, 39},
        {xol::scenes::kGallery, 40, 49},
        {xol::scenes::kTiles, 60, 61},
        {xol::scenes::kDoorClue, 60, 62},
        {xol::scenes::kNewspapers, 80, 89},
        {xol::scenes::kGhost, 93, 95},
        {xol::scenes::kBasementDoor, 90, 99},
        {xol::scenes::kKamishibai, 120, 121},
        {xol::scenes::kFallingBooks, 120, 122},
        {xol::scenes::kListening, 150, 153},
        {xol::scenes::kRepair, 160, 161},
    };
    return entries;
}

struct MonkeyFailure {
    long frame = -1;  // the game's frame number; -1: none
    std::string what;
};

class Monkey {
public:
    static constexpr double kBlackSeconds = 10;
    static constexpr double kDeadSeconds = 60;

    Monkey(host::Game& game, std::uint64_t seed) : game_(game), rng_(seed) {
        const host::Project& p = game.project();
        for (const char* group : {"ObjetsCliquables", "ObjetsInterface"}) {
            auto it = p.groups.find(group);
            if (it == p.groups.end()) continue;
            for (const std::string& name : it->second) clickable_.insert(name);
        }
    }

    // Enters the scene as the game does; false when it was never reached.
    bool enter(const MonkeyEntry& e) {
        game_.var("piecesAllerA") = e.room;
        if (e.dispatch <= 0) {
            game_.start(e.scene);
            step();
            return failure_.frame < 0;
        }
        // A room first, then the dispatcher at the end of a fade out.
        game_.start(e.room < 110 ? "Pieces1" : "Pieces2");
        step();
        game_.var("actionDestination") = e.dispatch;
        game_.var("phaseTransition") = 3;
        for (int i = 0; i < 5 && failure_.frame < 0; ++i) {
            step();
            if (game_.sceneName() == e.scene) return true;
        }
        if (failure_.frame < 0) fail("the dispatcher never reached " + std::string(e.scene));
        return false;
    }

    // Plays frames; stops at the first broken invariant.
    void play(long frames) {
        for (long i = 0; i < frames && failure_.frame < 0; ++i) {
            act();
            step();
        }
    }

    // Frames run these events in place of the scene's entry function (tests
    // of the monkey itself).
    void replaceEvents(std::function<void(RuntimeContext&)> events) { events_ = std::move(events); }

    const MonkeyFailure& failure() const { return failure_; }
    long frames() const { return frames_; }
    std::size_t visits() const { return visits_; }
    std::size_t presses() const { return presses_; }
    // The scenes visited (UTF-8 names, as traced).
    const std::set<std::string>& seen() const { return seen_; }

private:
    struct Box {
        double x, y, w, h;
    };

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    double width() const { return game_.project().windowWidth; }
    double height() const { return game_.project().windowHeight; }

    // Hit boxes of the clickable instances that lie at least partly in the window.
    std::vector<Box> targets() {
        std::vector<Box> out;
        if (!game_.hasScene()) return out;
        for (const std::string& name : clickable_)
            for (RuntimeObject* o : game_.objects(name)) {
                Box b{o->GetDrawableX(), o->GetDrawableY(), o->GetWidth(), o->GetHeight()};
                if (!(b.w > 0 && b.h > 0)) continue;
                if (b.x < width() && b.x + b.w > 0 && b.y < height() && b.y + b.h > 0) out.push_back(b);
            }
        return out;
    }

    // Where the mouse goes next: mostly inside a clickable object.
    void aim() {
        std::vector<Box> boxes = targets();
        if (!boxes.empty() && chance(0.8)) {
            const Box& b = boxes[std::uniform_int_distribution<std::size_t>(0, boxes.size() - 1)(rng_)];
            double x0 = std::max(b.x, 0.0), x1 = std::min(b.x + b.w, width());
            double y0 = std::max(b.y, 0.0), y1 = std::min(b.y + b.h, height());
            targetX_ = uniform(x0, x1);
            targetY_ = uniform(y0, y1);
        } else {
            targetX_ = uniform(0, width());
            targetY_ = uniform(0, height());
        }
        dwell_ = std::uniform_int_distribution<int>(1, 90)(rng_);
    }

    // One frame of input: moves toward the target, presses now and then,
    // sometimes drags with the button held.
    void act() {
        if (dwell_-- <= 0) aim();
        double x = game_.mouseX(), y = game_.mouseY();
        if (chance(0.3)) {
            x = targetX_;
            y = targetY_;
        } else {
            x += (targetX_ - x) * 0.5;
            y += (targetY_ - y) * 0.5;
        }
        game_.setMouse(x, y);
        if (!game_.button()) {
            if (chance(0.04)) {
                game_.setButton(true);
                ++presses_;
                lastPress_ = frames_;
                hold_ = chance(0.2) ? std::uniform_int_distribution<int>(10, 120)(rng_)
                                    : std::uniform_int_distribution<int>(1, 4)(rng_);
                if (hold_ > 10) aim();  // a drag
            }
        } else if (hold_-- <= 0) {
            game_.setButton(false);
        }
    }

    void fail(const std::string& what) {
        if (failure_.frame < 0) failure_ = {game_.frame(), what};
    }

    bool black() {
        if (game_.sceneName() == "SceneNoire") return true;
        for (RuntimeObject* o : game_.objects("Transition"))
            if (auto* s = dynamic_cast<RuntimeSpriteObject*>(o); s && s->GetOpacity() >= 255) return true;
        return false;
    }

    // One frame, then every invariant.
    void step() {
        const std::size_t errors = game_.errors.size();
        game_.clearTrace();
        const std::size_t traced = 0;
        if (events_) game_.step(events_);
        else game_.step();
        ++frames_;
        for (std::size_t i = errors; i < game_.errors.size(); ++i) fail("host error: " + game_.errors[i]);
        if (!game_.hasScene() || !game_.project().scenes.count(game_.sceneName()))
            fail("the running scene is not a scene of the project");
        bool newVisit = false, reaction = false;
        for (std::size_t i = traced; i < game_.trace().size(); ++i) {
            const std::string& t = game_.trace()[i].text;
            if (t.rfind("scene ", 0) == 0) {
                newVisit = true;
                seen_.insert(t.substr(6));
                if (!game_.project().scenes.count(host::utf8ToCp1252(t.substr(6))))
                    fail("a change to " + t.substr(6) + ", which is no scene of the project");
            } else if (t.rfind("error", 0) == 0) {
                fail("traced " + t);
            }
            reaction = true;
        }
        if (newVisit) {
            ++visits_;
            deadFrames_ = 0;
        }
        const double frameSeconds = static_cast<double>(game_.frameMicros()) / 1e6;
        blackFrames_ = black() ? blackFrames_ + 1 : 0;
        if (static_cast<double>(blackFrames_) * frameSeconds > kBlackSeconds)
            fail("the screen has been black for more than 10 s");
        // Something reacts: a clickable object in view, or an effect right after a press.
        const bool pressedLately = lastPress_ >= 0 && frames_ - lastPress_ <= 30;
        if (newVisit || !targets().empty() || (pressedLately && reaction)) deadFrames_ = 0;
        else ++deadFrames_;
        if (static_cast<double>(deadFrames_) * frameSeconds > kDeadSeconds)
            fail("nothing the player can click has reacted for 60 s in " + host::cp1252ToUtf8(game_.sceneName()));
    }

    host::Game& game_;
    std::mt19937_64 rng_;
    std::set<std::string> clickable_, seen_;
    double targetX_ = 0, targetY_ = 0;
    int dwell_ = 0, hold_ = 0;
    long frames_ = 0, lastPress_ = -1, blackFrames_ = 0, deadFrames_ = 0;
    std::size_t visits_ = 0, presses_ = 0;
    MonkeyFailure failure_;
    std::function<void(RuntimeContext&)> events_;
};

}  // namespace xoltest
