// Runtime object instances as the events see them: the common object,
// sprites, texts, tiled sprites. The runtime owns their layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Variable.h"

class RuntimeScene;
class RuntimeObject;
class RuntimeSpriteObject;
class RuntimeTextObject;
class RuntimeTiledSpriteObject;

using RuntimeObjList = std::vector<RuntimeObject*>;

// An object or group name resolved by the runtime: the same name has the same
// handle for the whole run, whether or not the project declares it.
using ObjectHandle = std::uint32_t;

// Object name -> one working list, for one service call: a flat view of
// entries, or entries of its own kept in name order.
struct ObjectListsMapEntry {
    std::string_view first;
    RuntimeObjList* second;
};

class ObjectListsMap {
public:
    using const_iterator = const ObjectListsMapEntry*;

    ObjectListsMap() = default;
    // A view of entries the caller keeps alive for the call.
    ObjectListsMap(const ObjectListsMapEntry* entries, std::size_t count) : data_(entries), size_(count) {}
    ObjectListsMap(std::initializer_list<std::pair<std::string_view, RuntimeObjList*>> entries) {
        for (const auto& [name, list] : entries) (*this)[name] = list;
    }

    // The entry of a name, added (at nullptr) when missing: the map then owns
    // its entries, kept in name order.
    RuntimeObjList*& operator[](std::string_view name);

    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // The runtime's own: the game library calls none of these.
    ObjectListsMap(const ObjectListsMap& other) { *this = other; }
    ObjectListsMap& operator=(const ObjectListsMap& other);
    ObjectListsMap(ObjectListsMap&& other) noexcept { *this = std::move(other); }
    ObjectListsMap& operator=(ObjectListsMap&& other) noexcept;
    const_iterator find(std::string_view name) const;
    void clear();

private:
    void own();

    const ObjectListsMapEntry* data_ = nullptr;
    std::size_t size_ = 0;
    std::forward_list<std::string> names_;  // owned entries' names
    std::vector<ObjectListsMapEntry> owned_;
};

class RuntimeObject {
public:
    virtual ~RuntimeObject() = default;

    virtual const std::string& GetName() const = 0;

    // The instance as its kind, or nullptr for another kind.
    virtual RuntimeSpriteObject* AsSprite() { return nullptr; }
    virtual RuntimeTextObject* AsText() { return nullptr; }
    virtual RuntimeTiledSpriteObject* AsTiledSprite() { return nullptr; }

    virtual double GetX() const = 0;
    virtual double GetY() const = 0;
    virtual void SetX(double x) = 0;
    virtual void SetY(double y) = 0;
    virtual void SetXY(double x, double y) = 0;
    // Places the object at distance and angle (degrees) around (x, y).
    virtual void PutAroundAPosition(double x, double y, double distance, double angleInDegrees) = 0;

    virtual const std::string& GetLayer() const = 0;
    virtual void SetLayer(std::string_view layer) = 0;
    bool IsOnLayer(std::string_view layer) const { return GetLayer() == layer; }

    virtual int GetZOrder() const = 0;
    virtual void SetZOrder(int z) = 0;

    virtual RuntimeVariablesContainer& GetVariables() = 0;

    // The instance leaves every later fetch at once; it stays readable until
    // the end of the frame.
    virtual void DeleteFromScene(RuntimeScene& scene) = 0;
    virtual bool IsDeleted() const = 0;

    // Forces in pixels per second. persistence 0: this frame only; 1: until
    // ClearForce; in between, the length decays by that factor each frame.
    virtual void AddForce(double x, double y, double persistence) = 0;
    virtual void AddForceUsingPolarCoordinates(double angleInDegrees, double length, double persistence) = 0;
    virtual void ClearForce() = 0;
    virtual bool IsStopped() const = 0;

    virtual void ActivateAutomatism(std::string_view behaviour, bool active) = 0;
    virtual bool AutomatismActivated(std::string_view behaviour) const = 0;

    // Hit box in scene coordinates.
    virtual double GetDrawableX() const = 0;
    virtual double GetDrawableY() const = 0;
    virtual double GetWidth() const = 0;
    virtual double GetHeight() const = 0;

protected:
    RuntimeObject() = default;
};

class RuntimeSpriteObject : public virtual RuntimeObject {
public:
    // Refused (nothing changes) for an animation or frame the object lacks.
    virtual void SetCurrentAnimation(int animation) = 0;
    virtual int GetCurrentAnimation() const = 0;
    virtual void SetSprite(int frame) = 0;
    virtual int GetSprite() const = 0;
    virtual void StopAnimation() = 0;
    virtual bool AnimationStopped() const = 0;

    virtual void SetDirection(double direction) = 0;
    virtual double GetCurrentDirectionOrAngle() const = 0;

    // op "=" sets both scales, "+" adds to both.
    virtual void ChangeScale(double value, std::string_view op) = 0;
    virtual void SetScaleX(double s) = 0;
    virtual void SetScaleY(double s) = 0;
    virtual double GetScaleX() const = 0;
    virtual double GetScaleY() const = 0;

    // Kept within 0..255.
    virtual void SetOpacity(double opacity) = 0;
    virtual double GetOpacity() const = 0;
    virtual void SetBlendMode(int mode) = 0;
    virtual int GetBlendMode() const = 0;

    // "" is the object's position.
    virtual double GetPointX(std::string_view point) const = 0;
    virtual double GetPointY(std::string_view point) const = 0;
};

class RuntimeTextObject : public virtual RuntimeObject {
public:
    // Also centres the object on its text: the position is the text's centre.
    virtual void SetString(const std::string& text) = 0;
    virtual const std::string& GetString() const = 0;
    virtual void SetCharacterSize(double size) = 0;
    virtual double GetCharacterSize() const = 0;
    virtual void SetOpacity(double opacity) = 0;
    virtual double GetOpacity() const = 0;
};

class RuntimeTiledSpriteObject : public virtual RuntimeObject {
public:
    virtual void SetXOffset(double offset) = 0;
    virtual double GetXOffset() const = 0;
    virtual void SetYOffset(double offset) = 0;
    virtual double GetYOffset() const = 0;
    virtual void SetOpacity(double opacity) = 0;
    virtual double GetOpacity() const = 0;
};
