// The host's instances: positions, forces and behaviours, and the sprites'
// and texts' own state.
#include <algorithm>
#include <cmath>

#include "host/game.h"
#include "host/scene.h"
#include "host/objects.h"
#include "host/text.h"

namespace host {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// A new instance starts as a reused one does: the defaults are set in
// reset() alone.
Object::Object(const ObjectType& type, RuntimeScene& scene) : type_(type), scene_(&scene) { Object::reset(scene); }

// The first force beyond the inline room moves the whole list to spill_, so that it stays in one
// piece and in order; from then on forces are only appended there.
void Object::Forces::spill(const Force& f) {
    if (!spilled_) {
        spill_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(count_));
        spilled_ = true;
    }
    spill_.push_back(f);
    ++count_;
}

// The size must be that of the class built for the kind, since EndInPlace passes it on with the
// slot.
std::size_t slotSize(Kind kind) {
    switch (kind) {
        case Kind::Sprite: return sizeof(Sprite);
        case Kind::Text: return sizeof(Text);
        case Kind::TiledSprite: return sizeof(TiledSprite);
    }
    return sizeof(Sprite);
}

void EndInPlace::operator()(Object* o) const {
    // Size and address are taken while the object still lives: the type is read through it, and
    // the cast needs its dynamic type to find the start of the whole object, which may differ from
    // `o`. The destructor then runs in place, without a delete.
    const std::size_t size = slotSize(o->type_.kind);
    void* slot = dynamic_cast<void*>(o);
    o->~Object();
    markSlots(slot, size, false);
}

void Object::reset(RuntimeScene& scene) {
    scene_ = &scene;
    handle_ = 0;
    x_ = y_ = 0;
    layer_.clear();
    zOrder_ = 0;
    deleted_ = false;
    // Only the counts are compared. A type with three variables and an instance with four, one
    // made by name, takes the other branch; so does a new instance, whose container is still
    // empty. Index i fits both lists because the variables are declared in the type's order.
    if (variables_.Count() == type_.variables.size()) {
        // The declared variables in place, their storage kept.
        for (unsigned int i = 0; i < type_.variables.size(); ++i) variables_.Get(i) = type_.variables[i].second;
    } else {
        // Variables made by name since: the type's alone, made anew.
        variables_ = RuntimeVariablesContainer();
        variables_.Reserve(type_.variables.size());
        for (const auto& [name, value] : type_.variables) variables_.Declare(name, value);
    }
    forces_.clear();
    // One flag per behaviour, in the order of the type's list, so that behaviourAt's index serves
    // both.
    behaviours_.assign(type_.behaviours.size(), true);
    nextFree_ = nullptr;
}

// The setters leave an instance that is not live() as it was.
void Object::SetX(double x) { if (live()) x_ = x; }
void Object::SetY(double y) { if (live()) y_ = y; }
void Object::SetXY(double x, double y) {
    if (!live()) return;
    x_ = x;
    y_ = y;
}

void Object::PutAroundAPosition(double x, double y, double distance, double angle) {
    if (!live()) return;
    // The centre of the hit box goes onto the circle, whatever the origin.
    double a = angle * kPi / 180.0;
    // Moves by the gap between the wanted centre and the present one, which keeps the origin's
    // offset. With x_ and the left edge at 10, a width of 20, and a circle of radius 50 around 100
    // at angle 0, the centre goes from 20 to 150 and x_ becomes 10 + 150 - 20 = 140.
    x_ += x + std::cos(a) * distance - (GetDrawableX() + GetWidth() / 2);
    y_ += y + std::sin(a) * distance - (GetDrawableY() + GetHeight() / 2);
}

void Object::SetLayer(std::string_view layer) { if (live()) layer_.assign(layer); }
void Object::SetZOrder(int z) { if (live()) zOrder_ = z; }


void Object::DeleteFromScene(RuntimeScene& scene) {
    // A second deletion is ignored, so the scene is not asked to remove the same instance again.
    if (deleted_) return;
    scene.remove(this);
}

void Object::AddForce(double x, double y, double persistence) {
    if (live()) forces_.push_back({x, y, persistence});
}

// The angle is in degrees, turned to radians here; AddForce does the live() check.
void Object::AddForceUsingPolarCoordinates(double angle, double length, double persistence) {
    double a = angle * kPi / 180.0;
    AddForce(std::cos(a) * length, std::sin(a) * length, persistence);
}

void Object::ClearForce() { if (live()) forces_.clear(); }

// Tells whether the forces cancel out, not whether there are none: (3, 0) and (-3, 0) together
// count as stopped. The sums are compared with zero exactly.
bool Object::IsStopped() const {
    double x = 0, y = 0;
    for (const auto& f : forces_) {
        x += f.x;
        y += f.y;
    }
    return x == 0 && y == 0;
}

// The position in the type's list, or -1 for a behaviour the type lacks; activating such a one
// does nothing, and asking about it gives false.
int Object::behaviourAt(std::string_view behaviour) const {
    for (std::size_t i = 0; i < type_.behaviours.size(); ++i)
        if (type_.behaviours[i] == behaviour) return static_cast<int>(i);
    return -1;
}

void Object::ActivateAutomatism(std::string_view behaviour, bool active) {
    if (!live()) return;
    const int at = behaviourAt(behaviour);
    if (at >= 0) behaviours_.set(static_cast<std::size_t>(at), active);
}

bool Object::AutomatismActivated(std::string_view behaviour) const {
    const int at = behaviourAt(behaviour);
    return at >= 0 && behaviours_[static_cast<std::size_t>(at)];
}

// Here the position is the box's top left corner; Sprite and Text shift it by their origin or half
// their size.
double Object::GetDrawableX() const { return x_; }
double Object::GetDrawableY() const { return y_; }
double Object::GetWidth() const { return type_.width; }
double Object::GetHeight() const { return type_.height; }

// --- sprites ---

Sprite::Sprite(const ObjectType& type, RuntimeScene& scene) : Object(type, scene) { defaults(); }

void Sprite::reset(RuntimeScene& scene) {
    Object::reset(scene);
    defaults();
}

// Shared by the constructor and reset(): Object's constructor runs Object::reset alone, so the
// sprite's own fields have to be set again after it.
void Sprite::defaults() {
    animation_ = frame_ = 0;
    animationStopped_ = false;
    direction_ = 0;
    scaleX_ = scaleY_ = type_.scale;
    opacity_ = type_.opacity;
    blendMode_ = 0;
}

void Sprite::SetCurrentAnimation(int animation) {
    if (!live() || animation < 0 || animation >= static_cast<int>(type_.animations.size())) return;
    // Frame 0 avoids keeping a frame number the new animation may not have; choosing the current
    // animation again leaves its frame alone.
    if (animation != animation_) frame_ = 0;
    animation_ = animation;
}

void Sprite::SetSprite(int frame) {
    // The limit is the frame count of the current animation, so the animation has to be chosen
    // before the frame.
    if (!live() || frame < 0 || frame >= type_.animations[static_cast<std::size_t>(animation_)].frames) return;
    frame_ = frame;
}

// Sets or adds to both scales alike; any other operator changes nothing. The scale may go
// negative, and the measures below use its absolute value.
void Sprite::ChangeScale(double value, std::string_view op) {
    if (!live()) return;
    if (op == "=") {
        scaleX_ = scaleY_ = value;
    } else if (op == "+") {
        scaleX_ += value;
        scaleY_ += value;
    }
}

void Sprite::SetOpacity(double opacity) {
    // NaN is turned away first because clamp would let it through: it compares as neither below 0
    // nor above 255.
    if (!live() || std::isnan(opacity)) return;
    opacity_ = std::clamp(opacity, 0.0, 255.0);
}

double Sprite::GetPointX(std::string_view point) const {
    if (point.empty()) return x_;
    const auto& a = current();
    auto it = a.points.find(point);
    // An unknown point, like an empty name, stands for the sprite's position.
    if (it == a.points.end()) return x_;
    // Points are measured from the image's corner, unscaled. With x_ 100, an origin at 10 and
    // scale 2, the corner is at 80, and a point at 15 lies at 80 + 30 = 110.
    return GetDrawableX() + it->second.x * std::fabs(scaleX_);
}

double Sprite::GetPointY(std::string_view point) const {
    if (point.empty()) return y_;
    const auto& a = current();
    auto it = a.points.find(point);
    if (it == a.points.end()) return y_;
    return GetDrawableY() + it->second.y * std::fabs(scaleY_);
}

double Sprite::GetDrawableX() const {
    // The index needs no check against SetCurrentAnimation, which admits only existing animations,
    // but the type must have at least one, since defaults() picks number 0.
    return x_ - type_.animations[static_cast<std::size_t>(animation_)].origin.x * std::fabs(scaleX_);
}
double Sprite::GetDrawableY() const {
    return y_ - type_.animations[static_cast<std::size_t>(animation_)].origin.y * std::fabs(scaleY_);
}
double Sprite::GetWidth() const {
    return type_.animations[static_cast<std::size_t>(animation_)].width * std::fabs(scaleX_);
}
double Sprite::GetHeight() const {
    return type_.animations[static_cast<std::size_t>(animation_)].height * std::fabs(scaleY_);
}

// --- texts ---

Text::Text(const ObjectType& type, RuntimeScene& scene) : Object(type, scene) { defaults(); }

void Text::reset(RuntimeScene& scene) {
    Object::reset(scene);
    defaults();
}

void Text::defaults() {
    text_.assign(type_.text);
    characterSize_ = type_.characterSize;
    opacity_ = type_.opacity;
}

void Text::SetString(const std::string& text) {
    // Setting the text it already has returns early, so the record gets a line only for a real
    // change.
    if (!live() || text == text_) return;
    text_ = text;
    std::string& line = scene_->game.lineBuffer();
    line += "text ";
    line += type_.name;
    line += ' ';
    appendQuoted(line, text);
    scene_->game.record(line);
}

void Text::SetOpacity(double opacity) {
    if (!live() || std::isnan(opacity)) return;
    opacity_ = std::clamp(opacity, 0.0, 255.0);
}

// A text's box: the type's size when given, else a size from the text; the
// position is the box's centre.
double Text::GetWidth() const {
    if (type_.width > 0) return type_.width;
    std::size_t longest = 0, line = 0;
    for (char c : text_) {
        // A line break restarts the count without adding to it. "ab", a break and "abcd" at
        // character size 20 give a longest line of 4, so a width of 4 * 20 * 0.5 = 40.
        if (c == '\n') line = 0;
        else longest = std::max(longest, ++line);
    }
    return static_cast<double>(longest) * characterSize_ * 0.5;
}
double Text::GetHeight() const {
    if (type_.height > 0) return type_.height;
    // One line more than there are breaks, so an empty text is still one line high, though its
    // width is 0.
    return static_cast<double>(1 + std::count(text_.begin(), text_.end(), '\n')) * characterSize_;
}
// The size follows the text when the type gives none, so a longer text moves this edge left while
// x_ stays.
double Text::GetDrawableX() const { return x_ - GetWidth() / 2; }
double Text::GetDrawableY() const { return y_ - GetHeight() / 2; }

// --- tiled sprites ---

TiledSprite::TiledSprite(const ObjectType& type, RuntimeScene& scene) : Object(type, scene) { defaults(); }

void TiledSprite::reset(RuntimeScene& scene) {
    Object::reset(scene);
    defaults();
}

// Run after Object's part both at construction and on reuse, so a reused instance keeps no offset
// or opacity from its former life.
void TiledSprite::defaults() {
    xOffset_ = yOffset_ = 0;
    opacity_ = type_.opacity;
}

void TiledSprite::SetOpacity(double opacity) {
    if (!live() || std::isnan(opacity)) return;
    opacity_ = std::clamp(opacity, 0.0, 255.0);
}

}  // namespace host
