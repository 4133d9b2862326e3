// The format of a room card: what a room writes and creates when it is built,
// as data read by the one room builder (builder.cpp).
#pragma once

#include <optional>
#include <span>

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

enum class Kind : unsigned char {
    Var,     // game variable (or child) = value
    Arrow,   // a Direction on "Interaction"
    Zone,    // a ZoneAction on "Interaction"
    Thing,   // any other object
    Delete,  // every instance of `object`
    Frame,   // every Decor shows `value` as its frame
};

enum class Z : unsigned char { Keep, Set, AboveDecor, AboveOwn };

// What picks a new arrow or zone for its settings: a value still at 0.
enum class Fresh : unsigned char { Code, Mark, Animation };

// One step of a card; both conditions must hold.
struct Step {
    Kind kind = Kind::Var;
    Cond when[2] = {};
    bool joint = false;  // runs in the step before it: takes its outcome

    GameVar var = {};
    const char* child = nullptr;
    double value = 0;

    ObjectName object{std::string_view{}};
    double x = 0, y = 0;
    const char* layer = "Interaction";
    bool fresh = true;  // arrows and zones set through the fresh-object filter
    Fresh freshBy = Fresh::Code;
    // Scale and place given by the creating event itself, before the filter.
    bool early = false;
    std::optional<double> moveX = {}, moveY = {};
    // A game variable child written in the settings, before the code.
    const char* setsChild = nullptr;
    std::optional<double> action = {}, lock = {}, mark = {}, direction = {}, animation = {}, frame = {};
    std::optional<GameVar> animationOf = {};  // animation = a game variable, truncated
    std::optional<Cond> unlockWhen = {};  // a zone's lock drops to 0 when this holds
    std::optional<double> scale = {}, scaleX = {}, scaleY = {}, opacity = {}, blend = {};
    Z zFrom = Z::Keep;
    int z = 0;
    // The ending's exit zone starts the ghosts' clock.
    const char* resetTimer = nullptr;
    const SheetVar* sceneVar = nullptr;
    double sceneValue = 0;
};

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

constexpr Step arrow(double x, double y, double dir, double to) {
    return {.kind = Kind::Arrow, .when = {}, .object = obj::Direction::name, .x = x, .y = y, .action = to, .direction = dir};
}
constexpr Step arrow1(double x, double y, double dir, double to) {
    Step s = arrow(x, y, dir, to);
    s.animation = 1;
    return s;
}
constexpr Step setVar(GameVar v, double value, Cond when = {}) {
    return {.kind = Kind::Var, .when = {when}, .var = v, .value = value};
}
constexpr Step setChild(GameVar v, const char* child, double value) {
    return {.kind = Kind::Var, .when = {}, .var = v, .child = child, .value = value};
}
constexpr Step deleteAll(ObjectName object, Cond when = {}) {
    return {.kind = Kind::Delete, .when = {when}, .object = object};
}

// What the builder takes on trust: an arrow is a Direction (which has no
// shelf mark) and a zone a ZoneAction, and any other object is given no
// variable to set.
constexpr bool typesHold(std::span<const Step> steps) {
    for (const Step& s : steps) {
        if (s.kind == Kind::Arrow &&
            (s.object.text != obj::Direction::name.text || s.mark || s.freshBy == Fresh::Mark))
            return false;
        if (s.kind == Kind::Zone && s.object.text != obj::ZoneAction::name.text) return false;
        if (s.kind == Kind::Thing && (s.lock || s.mark || s.action || s.unlockWhen || s.freshBy == Fresh::Mark))
            return false;
    }
    return true;
}
constexpr bool typesHold(std::span<const Card> cards) {
    for (const Card& c : cards)
        if (!typesHold(c.first) || !typesHold(c.afterPlace) || !typesHold(c.beforeMusic) || !typesHold(c.state) ||
            !typesHold(c.objects))
            return false;
    return true;
}

}  // namespace xol::rooms
