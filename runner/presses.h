// What the runner says of a press on a clickable object: taken, or not and why.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/game.h"
#include "host/scene.h"

namespace runner {

// What the scene's click event looks at before it takes a press, read
// without changing anything: it takes one while the cursor is active, no
// transition runs and its debounce timer holds kDebounceSeconds (made at 0
// the first frame the two others hold, reset by each press taken).
struct PressState {
    const RuntimeScene* scene = nullptr;  // compared only: a new visit frees it
    double mode = 0, phase = 0;
    bool cursor = false, timer = false;
    std::int64_t micros = 0;
    long frame = 0;  // the frame before the press
};

// The point a click aims at: the centre of the object's hit box.
struct Point {
    double x, y;
};
Point centreOf(RuntimeObject* o);

// Watches the frames the runner runs, so that after a press it can tell
// whether the scene took it.
class Presses {
public:
    explicit Presses(host::Game& game) : game_(game) {}

    // Around every frame the runner runs.
    void beforeFrame();
    void afterFrame();

    // The state the next frame's press meets.
    PressState state() const;
    // After the press's frame: what the trace says of a press on `target`
    // (an instance of the clickable `name`, `what` as the script named it),
    // "" when the scene took it.
    std::string untaken(const std::string& name, RuntimeObject* target, const std::string& what,
                        const PressState& before) const;
    // Why the click event would not take a press at the next frame, or ""
    // when it would.
    std::string whyNot(const PressState& s, const char* passed = "had passed at the press") const;
    // What a press on an instance of the clickable `name` does by the click
    // event alone, for the list of clickables ("" when it acts on it), and
    // where the bag stays open.
    static std::string pressedDoes(const std::string& name, RuntimeObject* o);

private:
    long firstTaken(const PressState& s) const;
    // Whether a rule of the scene's own saw a press on the object at the
    // last frame (see the README, "When a scene takes a click").
    bool ownRuleSaw(const std::string& name, RuntimeObject* target) const;

    host::Game& game_;
    const RuntimeScene* visit_ = nullptr;  // the frame's visit, at its start
    std::map<std::string, RuntimeScene::Timer, std::less<>> timersBefore_;
    // Timers seen made or reset by a frame without the button down.
    std::set<std::string, std::less<>> unpressedTimers_;
    // Timers the last frame made or reset after its events read the button
    // down (none when it began a new visit).
    std::vector<std::string> pressTimers_;
};

}  // namespace runner
