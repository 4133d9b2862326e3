#include <algorithm>
#include <cmath>

#include "host/game.h"
#include "host/scene.h"
#include "runtime/Objects.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

RuntimeObject::RuntimeObject(const host::ObjectType& type, RuntimeScene& scene)
    : type_(type), scene_(scene), name_(type.name) {
    for (const auto& [name, value] : type.variables) variables_.Declare(name, value);
    for (const auto& b : type.behaviours) behaviours_[b] = true;
}

RuntimeObject::~RuntimeObject() = default;

void RuntimeObject::SetX(double x) { if (live()) x_ = x; }
void RuntimeObject::SetY(double y) { if (live()) y_ = y; }
void RuntimeObject::SetXY(double x, double y) {
    if (!live()) return;
    x_ = x;
    y_ = y;
}

void RuntimeObject::PutAroundAPosition(double x, double y, double distance, double angle) {
    if (!live()) return;
    // The centre of the hit box goes onto the circle, whatever the origin.
    double a = angle * kPi / 180.0;
    x_ += x + std::cos(a) * distance - (GetDrawableX() + GetWidth() / 2);
    y_ += y + std::sin(a) * distance - (GetDrawableY() + GetHeight() / 2);
}

void RuntimeObject::SetLayer(const std::string& layer) { if (live()) layer_ = layer; }
void RuntimeObject::SetZOrder(int z) { if (live()) zOrder_ = z; }

double RuntimeObject::GetVariableValue(const gd::Variable& v) { return v.GetValue(); }
const std::string& RuntimeObject::GetVariableString(const gd::Variable& v) { return v.GetString(); }

void RuntimeObject::DeleteFromScene(RuntimeScene& scene) {
    if (deleted_) return;
    scene.remove(this);
}

void RuntimeObject::AddForce(double x, double y, double persistence) {
    if (live()) forces_.push_back({x, y, persistence});
}

void RuntimeObject::AddForceUsingPolarCoordinates(double angle, double length, double persistence) {
    double a = angle * kPi / 180.0;
    AddForce(std::cos(a) * length, std::sin(a) * length, persistence);
}

void RuntimeObject::ClearForce() { if (live()) forces_.clear(); }

bool RuntimeObject::IsStopped() const {
    double x = 0, y = 0;
    for (const auto& f : forces_) {
        x += f.x;
        y += f.y;
    }
    return x == 0 && y == 0;
}

void RuntimeObject::ActivateAutomatism(const std::string& behaviour, bool active) {
    if (!live()) return;
    auto it = behaviours_.find(behaviour);
    if (it != behaviours_.end()) it->second = active;
}

bool RuntimeObject::AutomatismActivated(const std::string& behaviour) const {
    auto it = behaviours_.find(behaviour);
    return it != behaviours_.end() && it->second;
}

double RuntimeObject::GetDrawableX() const { return x_; }
double RuntimeObject::GetDrawableY() const { return y_; }
double RuntimeObject::GetWidth() const { return type_.width; }
double RuntimeObject::GetHeight() const { return type_.height; }

// --- sprites ---

RuntimeSpriteObject::RuntimeSpriteObject(const host::ObjectType& type, RuntimeScene& scene)
    : RuntimeObject(type, scene), scaleX_(type.scale), scaleY_(type.scale), opacity_(type.opacity) {}

void RuntimeSpriteObject::SetCurrentAnimation(int animation) {
    if (!live() || animation < 0 || animation >= static_cast<int>(type_.animations.size())) return;
    if (animation != animation_) frame_ = 0;
    animation_ = animation;
}

void RuntimeSpriteObject::SetSprite(int frame) {
    if (!live() || frame < 0 || frame >= type_.animations[static_cast<std::size_t>(animation_)].frames) return;
    frame_ = frame;
}

void RuntimeSpriteObject::ChangeScale(double value, const std::string& op) {
    if (!live()) return;
    if (op == "=") {
        scaleX_ = scaleY_ = value;
    } else if (op == "+") {
        scaleX_ += value;
        scaleY_ += value;
    } else if (op == "-") {
        scaleX_ -= value;
        scaleY_ -= value;
    } else if (op == "*") {
        scaleX_ *= value;
        scaleY_ *= value;
    } else if (op == "/") {
        scaleX_ /= value;
        scaleY_ /= value;
    }
}

void RuntimeSpriteObject::SetOpacity(double opacity) {
    if (!live() || std::isnan(opacity)) return;
    opacity_ = std::clamp(opacity, 0.0, 255.0);
}

double RuntimeSpriteObject::GetPointX(const std::string& point) const {
    const auto& a = type_.animations[static_cast<std::size_t>(animation_)];
    auto it = a.points.find(point);
    if (point.empty() || it == a.points.end()) return x_;
    return GetDrawableX() + it->second.x * std::fabs(scaleX_);
}

double RuntimeSpriteObject::GetPointY(const std::string& point) const {
    const auto& a = type_.animations[static_cast<std::size_t>(animation_)];
    auto it = a.points.find(point);
    if (point.empty() || it == a.points.end()) return y_;
    return GetDrawableY() + it->second.y * std::fabs(scaleY_);
}

double RuntimeSpriteObject::GetDrawableX() const {
    return x_ - type_.animations[static_cast<std::size_t>(animation_)].origin.x * std::fabs(scaleX_);
}
double RuntimeSpriteObject::GetDrawableY() const {
    return y_ - type_.animations[static_cast<std::size_t>(animation_)].origin.y * std::fabs(scaleY_);
}
double RuntimeSpriteObject::GetWidth() const {
    return type_.animations[static_cast<std::size_t>(animation_)].width * std::fabs(scaleX_);
}
double RuntimeSpriteObject::GetHeight() const {
    return type_.animations[static_cast<std::size_t>(animation_)].height * std::fabs(scaleY_);
}

// --- texts ---

RuntimeTextObject::RuntimeTextObject(const host::ObjectType& type, RuntimeScene& scene)
    : RuntimeObject(type, scene), text_(type.text), characterSize_(type.characterSize),
      opacity_(type.opacity) {}

void RuntimeTextObject::SetString(const std::string& text) {
    if (!live() || text == text_) return;
    text_ = text;
    std::string shown;
    for (char c : host::cp1252ToUtf8(text)) {
        if (c == '\n') shown += "\\n";
        else shown += c;
    }
    scene_.game.record("text " + name_ + " \"" + shown + "\"");
}

void RuntimeTextObject::SetOpacity(double opacity) {
    if (!live() || std::isnan(opacity)) return;
    opacity_ = std::clamp(opacity, 0.0, 255.0);
}

// A text's box: the type's size when given, else a size from the text; the
// position is the box's centre.
double RuntimeTextObject::GetWidth() const {
    if (type_.width > 0) return type_.width;
    std::size_t longest = 0, line = 0;
    for (char c : text_) {
        if (c == '\n') line = 0;
        else longest = std::max(longest, ++line);
    }
    return static_cast<double>(longest) * characterSize_ * 0.5;
}
double RuntimeTextObject::GetHeight() const {
    if (type_.height > 0) return type_.height;
    return static_cast<double>(1 + std::count(text_.begin(), text_.end(), '\n')) * characterSize_;
}
double RuntimeTextObject::GetDrawableX() const { return x_ - GetWidth() / 2; }
double RuntimeTextObject::GetDrawableY() const { return y_ - GetHeight() / 2; }

// --- tiled sprites ---

RuntimeTiledSpriteObject::RuntimeTiledSpriteObject(const host::ObjectType& type, RuntimeScene& scene)
    : RuntimeObject(type, scene), opacity_(type.opacity) {}

void RuntimeTiledSpriteObject::SetOpacity(double opacity) {
    if (!live() || std::isnan(opacity)) return;
    opacity_ = std::clamp(opacity, 0.0, 255.0);
}
