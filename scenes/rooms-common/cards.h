// The format of a room card: what a room writes and creates when it is built,
// as data read by the one room builder (builder.cpp).
#pragma once

#include <optional>
#include <span>
#include <variant>

#include "sheets/variables/variables.h"
#include "frame/names.h"
#include "sheets/catalogue/objects.h"
#include "sheets/documents/documents.h"

namespace xol::rooms {

// A test on the game state, made when a step runs.
enum class Test : unsigned char {
    Always,
    Eq, Ne, Lt, Gt, Ge,  // game variable (or child) against a value
    AllEq,               // every child of `children` equals the value
    NoInstance,          // the scene holds no instance of `object`
    DecorFrameSet,       // some Decor shows a frame other than 0 (keeps those)
};

struct Cond {
    Test test = Test::Always;
    GameVar var = {};
    const char* child = nullptr;
    double value = 0;
    ObjectName object{std::string_view{}};
    std::span<const char* const> children = {};
};

constexpr Cond eq(GameVar v, double x) { return {Test::Eq, v, nullptr, x}; }
constexpr Cond eq(GameVar v, const char* child, double x) { return {Test::Eq, v, child, x}; }
// Whether the document is found (1) or not (0), by its flag in indicesCaches.
constexpr Cond found(const documents::Document& d, double x) { return eq(gv::indicesCaches, d.flag, x); }
constexpr Cond ne(GameVar v, double x) { return {Test::Ne, v, nullptr, x}; }
constexpr Cond ne(GameVar v, const char* child, double x) { return {Test::Ne, v, child, x}; }
constexpr Cond lt(GameVar v, double x) { return {Test::Lt, v, nullptr, x}; }
constexpr Cond lt(GameVar v, const char* child, double x) { return {Test::Lt, v, child, x}; }
constexpr Cond gt(GameVar v, double x) { return {Test::Gt, v, nullptr, x}; }
constexpr Cond gt(GameVar v, const char* child, double x) { return {Test::Gt, v, child, x}; }
constexpr Cond ge(GameVar v, double x) { return {Test::Ge, v, nullptr, x}; }
constexpr Cond allEq(GameVar v, std::span<const char* const> children, double x) {
    return {.test = Test::AllEq, .var = v, .value = x, .children = children};
}
constexpr Cond none(ObjectName object) { return {.test = Test::NoInstance, .object = object}; }
constexpr Cond decorFrameSet{.test = Test::DecorFrameSet};

enum class Z : unsigned char { Keep, Set, AboveDecor, AboveOwn };

// The steps of a card, one kind each; a step runs when both its conditions
// hold, or, when joint, in the step before it, taking its outcome.

// A game variable (or its child) set to the value.
struct VarStep {
    Cond when[2] = {};
    bool joint = false;
    GameVar var = {};
    const char* child = nullptr;
    double value = 0;
};

// An arrow: a Direction on "Interaction", its settings through the
// fresh-object filter (those still leading nowhere).
struct ArrowStep {
    Cond when[2] = {};
    bool joint = false;
    // A child of a game variable set to the value in the settings, before the code.
    GameVar var = {};
    double value = 0;
    double x = 0, y = 0;
    const char* setsChild = nullptr;
    std::optional<double> action = {}, direction = {}, animation = {}, frame = {};
};

// What picks a new zone for its settings: its code, or its shelf mark, still at 0.
enum class Fresh : unsigned char { Code, Mark };

// A zone: a ZoneAction on "Interaction".
struct ZoneStep {
    Cond when[2] = {};
    bool joint = false;
    double x = 0, y = 0;
    bool fresh = true;  // set through the fresh-object filter
    Fresh freshBy = Fresh::Code;
    // Scale and place given by the creating event itself, before the filter.
    bool early = false;
    std::optional<double> moveX = {}, moveY = {};
    std::optional<double> action = {}, lock = {}, mark = {};
    std::optional<Cond> unlockWhen = {};  // the lock drops to 0 when this holds
    std::optional<double> scale = {}, scaleX = {}, scaleY = {};
    Z zFrom = Z::Keep;
    int z = 0;
    // The ending's exit zone starts the ghosts' clock.
    const char* resetTimer = nullptr;
    const SheetVar* sceneVar = nullptr;
    double sceneValue = 0;
};

// Any other object; it takes no variable.
struct ThingStep {
    Cond when[2] = {};
    bool joint = false;
    ObjectName object{std::string_view{}};
    double x = 0, y = 0;
    const char* layer = "Interaction";
    bool fresh = false;  // set only where still at animation 0
    std::optional<double> animation = {};
    std::optional<GameVar> animationOf = {};  // animation = a game variable, truncated
    std::optional<double> scale = {}, opacity = {}, blend = {};
    Z zFrom = Z::Keep;
    int z = 0;
};

// Every instance of the object deleted.
struct DeleteStep {
    Cond when[2] = {};
    bool joint = false;
    ObjectName object{std::string_view{}};
};

// Every Decor shows the frame.
struct FrameStep {
    Cond when[2] = {};
    bool joint = false;
    double frame = 0;
};

using Step = std::variant<VarStep, ArrowStep, ZoneStep, ThingStep, DeleteStep, FrameStep>;

// A change of FlammeAction when both conditions hold: added, or set.
struct Task {
    Cond when[2] = {};
    double change = -1;
    bool assign = false;
};

struct Variant {
    double frame;
    Cond when[2] = {};
};

struct Card {
    int room;
    std::span<const Step> first = {};  // before everything else
    int tasks = -1;                    // -1: FlammeAction left as it is
    std::span<const Task> done = {};   // in order, each that holds
    std::span<const Step> afterPlace = {};
    std::span<const Step> beforeMusic = {};
    double music = 0;
    std::span<const Step> state = {};  // the room's own game variables
    double interface = 1;
    double piece = 0, animation = 0, frame = 0;
    std::span<const Variant> variants = {};
    std::span<const Step> objects = {};
};

constexpr ArrowStep arrow(double x, double y, double dir, double to) {
    return {.when = {}, .x = x, .y = y, .action = to, .direction = dir};
}
constexpr ArrowStep arrow1(double x, double y, double dir, double to) {
    ArrowStep s = arrow(x, y, dir, to);
    s.animation = 1;
    return s;
}
constexpr VarStep setVar(GameVar v, double value, Cond when = {}) { return {.when = {when}, .var = v, .value = value}; }
constexpr VarStep setChild(GameVar v, const char* child, double value) {
    return {.when = {}, .var = v, .child = child, .value = value};
}
constexpr DeleteStep deleteAll(ObjectName object, Cond when = {}) { return {.when = {when}, .object = object}; }

}  // namespace xol::rooms
