// The host's instances: the state behind the runtime's object interface.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/project.h"
#include "runtime/Objects.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace host {

// A hit box in scene coordinates, its sizes never negative.
struct HitBox {
    double x, y, w, h;
};
// The hit box the collisions compare: a sprite's or a text's as its type
// gives it, another object's drawable box; a negative size is turned around.
HitBox hitBoxOf(RuntimeObject* o);
// Whether two hit boxes overlap: boxes that only share an edge do not.
inline bool overlap(const HitBox& p, const HitBox& q) {
    return p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
}

// What every kind of instance keeps.
class Object : public virtual RuntimeObject {
public:
    Object(const ObjectType& type, RuntimeScene& scene);
    // Back to what a new instance of its type in the scene holds, keeping
    // its storage (see Game::recycle).
    virtual void reset(RuntimeScene& scene);

    const std::string& GetName() const override { return type_.name; }

    double GetX() const override { return x_; }
    double GetY() const override { return y_; }
    void SetX(double x) override;
    void SetY(double y) override;
    void SetXY(double x, double y) override;
    void PutAroundAPosition(double x, double y, double distance, double angleInDegrees) override;

    const std::string& GetLayer() const override { return layer_; }
    void SetLayer(std::string_view layer) override;
    int GetZOrder() const override { return zOrder_; }
    void SetZOrder(int z) override;

    RuntimeVariablesContainer& GetVariables() override { return variables_; }

    void DeleteFromScene(RuntimeScene& scene) override;
    bool IsDeleted() const override { return deleted_; }

    void AddForce(double x, double y, double persistence) override;
    void AddForceUsingPolarCoordinates(double angleInDegrees, double length, double persistence) override;
    void ClearForce() override;
    bool IsStopped() const override;

    void ActivateAutomatism(std::string_view behaviour, bool active) override;
    bool AutomatismActivated(std::string_view behaviour) const override;

    double GetDrawableX() const override;
    double GetDrawableY() const override;
    double GetWidth() const override;
    double GetHeight() const override;

    struct Force { double x, y, persistence; };
    // An instance's forces: a few in place, more (rare) on the heap.
    class Forces {
    public:
        Force* begin() { return spilled_ ? spill_.data() : inline_.data(); }
        Force* end() { return begin() + size(); }
        const Force* begin() const { return spilled_ ? spill_.data() : inline_.data(); }
        const Force* end() const { return begin() + size(); }
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        void push_back(const Force& f) {
            if (!spilled_ && count_ < inline_.size()) inline_[count_++] = f;
            else spill(f);
        }
        // Drops the forces from `from` (an end of remove_if) to the end.
        void eraseFrom(Force* from) {
            count_ = static_cast<std::size_t>(from - begin());
            if (spilled_) spill_.resize(count_);
        }
        void clear() {
            count_ = 0;
            spill_.clear();
            spilled_ = false;
        }

    private:
        void spill(const Force& f);

        std::array<Force, 4> inline_;
        std::size_t count_ = 0;  // in place or spilled
        bool spilled_ = false;
        std::vector<Force> spill_;
    };
    // Whether each of the type's behaviours is active, by position: the
    // first 64 in place, the rest (rare) on the heap.
    class Flags {
    public:
        void assign(std::size_t count, bool value) {
            bits_ = value ? ~std::uint64_t{0} : 0;
            if (count > 64 || !more_.empty()) more_.assign(count > 64 ? count - 64 : 0, value);
        }
        bool operator[](std::size_t i) const { return i < 64 ? (bits_ >> i & 1) != 0 : more_[i - 64]; }
        void set(std::size_t i, bool value) {
            if (i >= 64) more_[i - 64] = value;
            else if (value) bits_ |= std::uint64_t{1} << i;
            else bits_ &= ~(std::uint64_t{1} << i);
        }

    private:
        std::uint64_t bits_ = 0;
        std::vector<bool> more_;
    };

    // An instance's defaults are set in reset() alone (a new instance's
    // constructor calls it, as Game::make does for a reused one), never
    // here: a default here would hide a field that reset() forgets.
    const ObjectType& type_;
    RuntimeScene* scene_;
    ObjectHandle handle_;
    double x_, y_;
    std::string layer_;
    int zOrder_;
    bool deleted_;
    RuntimeVariablesContainer variables_;
    Forces forces_;
    // Whether each of the type's behaviours is active, by its first position
    // there.
    Flags behaviours_;
    int behaviourAt(std::string_view behaviour) const;
    Object* nextFree_;  // in the game's pool of its type

protected:
    bool live() const { return !deleted_; }
};

// Instances live in slots of the game's blocks (Game::make): ending one
// runs its destructor, and the block keeps the memory.
struct EndInPlace {
    void operator()(Object* o) const;
};
using ObjectPtr = std::unique_ptr<Object, EndInPlace>;
// The size of a slot for an instance of a kind.
std::size_t slotSize(Kind kind);
// Slots not in use (never used yet, or their instance ended) are out of
// bounds for the address checker of the sanitizer build.
inline void markSlots(void* at, std::size_t size, bool inUse) {
#if defined(__SANITIZE_ADDRESS__)
    if (inUse) ASAN_UNPOISON_MEMORY_REGION(at, size);
    else ASAN_POISON_MEMORY_REGION(at, size);
#else
    (void)at;
    (void)size;
    (void)inUse;
#endif
}

class Sprite final : public Object, public RuntimeSpriteObject {
public:
    Sprite(const ObjectType& type, RuntimeScene& scene);
    void reset(RuntimeScene& scene) override;
    RuntimeSpriteObject* AsSprite() override { return this; }

    void SetCurrentAnimation(int animation) override;
    int GetCurrentAnimation() const override { return animation_; }
    void SetSprite(int frame) override;
    int GetSprite() const override { return frame_; }
    void StopAnimation() override { animationStopped_ = true; }
    bool AnimationStopped() const override { return animationStopped_; }

    void SetDirection(double direction) override { if (live()) direction_ = direction; }
    double GetCurrentDirectionOrAngle() const override { return direction_; }

    void ChangeScale(double value, std::string_view op) override;
    void SetScaleX(double s) override { if (live()) scaleX_ = s; }
    void SetScaleY(double s) override { if (live()) scaleY_ = s; }
    double GetScaleX() const override { return scaleX_; }
    double GetScaleY() const override { return scaleY_; }

    void SetOpacity(double opacity) override;
    double GetOpacity() const override { return opacity_; }
    void SetBlendMode(int mode) override { if (live()) blendMode_ = mode; }
    int GetBlendMode() const override { return blendMode_; }

    double GetPointX(std::string_view point) const override;
    double GetPointY(std::string_view point) const override;

    double GetDrawableX() const override;
    double GetDrawableY() const override;
    double GetWidth() const override;
    double GetHeight() const override;
    // The hit box as those four give it, in one call.
    void hitBox(double& x, double& y, double& w, double& h) const {
        const Animation& a = current();
        x = x_ - a.origin.x * std::fabs(scaleX_);
        y = y_ - a.origin.y * std::fabs(scaleY_);
        w = a.width * std::fabs(scaleX_);
        h = a.height * std::fabs(scaleY_);
    }

private:
    // The type's start, for a new instance and a reused one: the only
    // place that sets the fields below first.
    void defaults();
    const Animation& current() const { return type_.animations[static_cast<std::size_t>(animation_)]; }

    int animation_, frame_;
    bool animationStopped_;
    double direction_;
    double scaleX_, scaleY_;
    double opacity_;
    int blendMode_;
};

class Text final : public Object, public RuntimeTextObject {
public:
    Text(const ObjectType& type, RuntimeScene& scene);
    void reset(RuntimeScene& scene) override;
    RuntimeTextObject* AsText() override { return this; }

    void SetString(const std::string& text) override;
    const std::string& GetString() const override { return text_; }
    void SetCharacterSize(double size) override { if (live()) characterSize_ = size; }
    double GetCharacterSize() const override { return characterSize_; }
    void SetOpacity(double opacity) override;
    double GetOpacity() const override { return opacity_; }

    double GetDrawableX() const override;
    double GetDrawableY() const override;
    double GetWidth() const override;
    double GetHeight() const override;
    // The hit box as those four give it, its size measured once.
    void hitBox(double& x, double& y, double& w, double& h) const {
        w = GetWidth();
        h = GetHeight();
        x = x_ - w / 2;
        y = y_ - h / 2;
    }

private:
    // The type's start, for a new instance and a reused one: the only
    // place that sets the fields below first.
    void defaults();
    std::string text_;
    double characterSize_;
    double opacity_;
};

class TiledSprite final : public Object, public RuntimeTiledSpriteObject {
public:
    TiledSprite(const ObjectType& type, RuntimeScene& scene);
    void reset(RuntimeScene& scene) override;
    RuntimeTiledSpriteObject* AsTiledSprite() override { return this; }

    void SetXOffset(double offset) override { if (live()) xOffset_ = offset; }
    double GetXOffset() const override { return xOffset_; }
    void SetYOffset(double offset) override { if (live()) yOffset_ = offset; }
    double GetYOffset() const override { return yOffset_; }
    void SetOpacity(double opacity) override;
    double GetOpacity() const override { return opacity_; }

private:
    // The type's start, for a new instance and a reused one: the only
    // place that sets the fields below first.
    void defaults();
    double xOffset_, yOffset_;
    double opacity_;
};

}  // namespace host
