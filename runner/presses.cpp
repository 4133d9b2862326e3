// What the runner says of a press on a clickable object.
#include "runner/presses.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "host/text.h"
#include "sheets/clicks/debounce.h"
#include "sheets/inventory/area.h"

namespace runner {

namespace {

// The game's own controls, which no puzzle of a scene owns: the arrows and
// the bar's objects (the bag and its buttons).
constexpr std::string_view kControls[] = {"Direction", "Save", "Quit", "InterfaceInvent", "InterfaceInvBouton"};

double numberOf(RuntimeObject* o, std::string_view name) {
    auto& vars = o->GetVariables();
    return vars.Has(name) ? vars.Get(name).GetValue() : 0;
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g s", s);  // whole microseconds
    return text;
}

double secondsOf(std::int64_t micros) { return static_cast<double>(micros) / 1e6; }

}  // namespace

Point centreOf(RuntimeObject* o) {
    const host::HitBox b = host::hitBoxOf(o);
    return {b.x + b.w / 2, b.y + b.h / 2};
}

void Presses::beforeFrame() {
    visit_ = game_.hasScene() ? &game_.scene() : nullptr;
    if (visit_) timersBefore_ = visit_->timers();
}

// The timers the frame made or reset (or paused, or resumed): those that
// change in a frame without the button down are learnt, so that at a press
// the others, named by the frame's events after they read the button down,
// tell that a rule of the scene's own saw it.
void Presses::afterFrame() {
    pressTimers_.clear();
    if (visit_ != &game_.scene()) return;
    const std::vector<std::string>& named = game_.timersAfterPress();
    for (const auto& [name, t] : game_.scene().timers()) {
        const auto was = timersBefore_.find(name);
        if (was != timersBefore_.end() && t.paused == was->second.paused &&
            t.micros == was->second.micros + (was->second.paused ? 0 : game_.frameMicros()))
            continue;
        if (!game_.button()) unpressedTimers_.insert(name);
        else if (!unpressedTimers_.count(name) && std::find(named.begin(), named.end(), name) != named.end())
            pressTimers_.push_back(name);
    }
}

PressState Presses::state() const {
    PressState s;
    s.scene = &game_.scene();
    s.frame = game_.frame();
    s.mode = game_.var("modeCurseur").GetValue();
    s.phase = game_.var("phaseTransition").GetValue();
    s.cursor = !game_.objects("Curseur").empty();
    if (const RuntimeScene::Timer* t = game_.scene().findTimer(xol::clicks::kDebounceTimer)) {
        s.timer = true;
        s.micros = t->micros;
    }
    return s;
}

bool Presses::ownRuleSaw(const std::string& name, RuntimeObject* target) const {
    if (std::find(std::begin(kControls), std::end(kControls), name) != std::end(kControls)) return false;
    if (numberOf(target, "Verrouille") != 0) return false;
    for (const std::string& timer : pressTimers_)
        if (timer != xol::clicks::kDebounceTimer) return true;
    return false;
}

std::string Presses::untaken(const std::string& name, RuntimeObject* target, const std::string& what,
                             const PressState& before) const {
    const std::string said = "click " + what + ": not taken, ";
    if (&game_.scene() != before.scene) {
        // The press fell in the first frame of a visit asked for before it
        // (its target left with the visit before).
        return said + "the scene changed to " + host::cp1252ToUtf8(game_.sceneName());
    }
    const RuntimeScene::Timer* t = game_.scene().findTimer(xol::clicks::kDebounceTimer);
    if (before.timer && t && t->micros == 0) return "";  // the click event took it
    // A target the press deleted (a book picked up) was taken by a rule of
    // the scene's own.
    const auto& live = game_.objects(name);
    if (std::find(live.begin(), live.end(), target) == live.end()) return "";
    if (ownRuleSaw(name, target)) return "";
    const std::string why = whyNot(before);
    if (why.empty()) return "";  // taken by the scene's own events before the click event ran
    return said + why;
}

std::string Presses::whyNot(const PressState& s, const char* passed) const {
    using GDpriv::CommonInstructions::ToString;
    if (!s.cursor || s.mode != 1)
        return "the cursor is not active (modeCurseur " + ToString(s.mode) + (s.cursor ? "" : ", no cursor") + ")";
    if (s.phase != 0)
        return "a transition runs (phaseTransition " + ToString(s.phase) + "); the scene takes a click " +
               seconds(xol::clicks::kDebounceSeconds) + " after it ends";
    const std::int64_t micros = s.timer ? s.micros + game_.frameMicros() : 0;
    if (host::timerHolds(micros, xol::clicks::kDebounceSeconds)) return "";
    return "the scene takes a click " + seconds(xol::clicks::kDebounceSeconds) +
           " after it shows the cursor with no transition running and " + seconds(xol::clicks::kDebounceSeconds) +
           " after the last click it took; " + seconds(secondsOf(micros)) + " " + passed +
           " (the first it takes is at frame " + std::to_string(firstTaken(s)) + ")";
}

// The frame of the first press the scene takes, while the cursor is active
// and no transition runs.
long Presses::firstTaken(const PressState& s) const {
    // No timer yet: the next frame makes it at 0.
    std::int64_t micros = s.timer ? s.micros : -game_.frameMicros();
    long frame = s.frame;
    do {
        micros += game_.frameMicros();
        ++frame;
    } while (!host::timerHolds(micros, xol::clicks::kDebounceSeconds));
    return frame;
}

std::string Presses::pressedDoes(const std::string& name, RuntimeObject* o) {
    // The click event acts on a code above 0 alone: on a free object, or
    // with the refusal sound on a locked one.
    const double lock = numberOf(o, "Verrouille");
    std::string does = numberOf(o, "Action") <= 0 || lock == 2 ? "does nothing when pressed" : "";
    if (name == "InterfaceInvent") {
        using GDpriv::CommonInstructions::ToString;
        does += std::string(does.empty() ? "" : "; ") + "the cursor over it opens the bag, which stays open while " +
                "the mouse is at x " + ToString(xol::inventory::kAreaLeft) + " or more and y " +
                ToString(xol::inventory::kAreaTop) + " or more";
    }
    return does;
}

}  // namespace runner
