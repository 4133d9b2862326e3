// Runtime object instances: the common object, sprites, texts, tiled sprites.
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
    ObjectListsMap(const ObjectListsMap& other) { *this = other; }
    ObjectListsMap& operator=(const ObjectListsMap& other);
    ObjectListsMap(ObjectListsMap&& other) noexcept { *this = std::move(other); }
    ObjectListsMap& operator=(ObjectListsMap&& other) noexcept;

    // The entry of a name, added (at nullptr) when missing.
    RuntimeObjList*& operator[](std::string_view name);
    const_iterator find(std::string_view name) const;

    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear();

private:
    void own();

    const ObjectListsMapEntry* data_ = nullptr;
    std::size_t size_ = 0;
    std::forward_list<std::string> names_;  // owned entries' names
    std::vector<ObjectListsMapEntry> owned_;
};

namespace host { struct ObjectType; }

class RuntimeObject {
public:
    virtual ~RuntimeObject();

    const std::string& GetName() const { return name_; }

    double GetX() const { return x_; }
    double GetY() const { return y_; }
    void SetX(double x);
    void SetY(double y);
    void SetXY(double x, double y);
    // Places the object at distance and angle (degrees) around (x, y).
    void PutAroundAPosition(double x, double y, double distance, double angleInDegrees);

    const std::string& GetLayer() const { return layer_; }
    void SetLayer(const std::string& layer);
    bool IsOnLayer(const std::string& layer) const { return layer_ == layer; }

    int GetZOrder() const { return zOrder_; }
    void SetZOrder(int z);

    RuntimeVariablesContainer& GetVariables() { return variables_; }
    static gd::Variable& ReturnVariable(gd::Variable& variable) { return variable; }
    static double GetVariableValue(const gd::Variable& variable);
    static const std::string& GetVariableString(const gd::Variable& variable);

    // The instance leaves every later fetch at once; it stays readable until
    // the end of the frame.
    void DeleteFromScene(RuntimeScene& scene);
    bool IsDeleted() const { return deleted_; }

    // Forces in pixels per second. persistence 0: this frame only; 1: until
    // ClearForce; in between, the length decays by that factor each frame.
    void AddForce(double x, double y, double persistence);
    void AddForceUsingPolarCoordinates(double angleInDegrees, double length, double persistence);
    void ClearForce();
    bool IsStopped() const;

    void ActivateAutomatism(const std::string& behaviour, bool active);
    bool AutomatismActivated(const std::string& behaviour) const;

    // Hit box in scene coordinates.
    virtual double GetDrawableX() const;
    virtual double GetDrawableY() const;
    virtual double GetWidth() const;
    virtual double GetHeight() const;

    struct Force { double x, y, persistence; };

protected:
    RuntimeObject(const host::ObjectType& type, RuntimeScene& scene);
    bool live() const { return !deleted_; }

    const host::ObjectType& type_;
    RuntimeScene& scene_;
    std::string name_;
    ObjectHandle handle_ = 0;
    double x_ = 0, y_ = 0;
    std::string layer_;
    int zOrder_ = 0;
    bool deleted_ = false;
    RuntimeVariablesContainer variables_;
    std::vector<Force> forces_;
    std::map<std::string, bool> behaviours_;

    friend class RuntimeScene;
};

class RuntimeSpriteObject : public RuntimeObject {
public:
    RuntimeSpriteObject(const host::ObjectType& type, RuntimeScene& scene);

    // Refused (nothing changes) for an animation or frame the object lacks.
    void SetCurrentAnimation(int animation);
    int GetCurrentAnimation() const { return animation_; }
    void SetSprite(int frame);
    int GetSprite() const { return frame_; }
    void StopAnimation() { animationStopped_ = true; }
    bool AnimationStopped() const { return animationStopped_; }

    void SetDirection(double direction) { if (live()) direction_ = direction; }
    double GetCurrentDirectionOrAngle() const { return direction_; }

    // op "=" sets both scales, "+" adds to both.
    void ChangeScale(double value, const std::string& op);
    void SetScaleX(double s) { if (live()) scaleX_ = s; }
    void SetScaleY(double s) { if (live()) scaleY_ = s; }
    double GetScaleX() const { return scaleX_; }
    double GetScaleY() const { return scaleY_; }

    // Kept within 0..255.
    void SetOpacity(double opacity);
    double GetOpacity() const { return opacity_; }
    void SetBlendMode(int mode) { if (live()) blendMode_ = mode; }
    int GetBlendMode() const { return blendMode_; }

    // "" is the object's position.
    double GetPointX(const std::string& point) const;
    double GetPointY(const std::string& point) const;

    double GetDrawableX() const override;
    double GetDrawableY() const override;
    double GetWidth() const override;
    double GetHeight() const override;

private:
    int animation_ = 0, frame_ = 0;
    bool animationStopped_ = false;
    double direction_ = 0;
    double scaleX_ = 1, scaleY_ = 1;
    double opacity_ = 255;
    int blendMode_ = 0;
};

class RuntimeTextObject : public RuntimeObject {
public:
    RuntimeTextObject(const host::ObjectType& type, RuntimeScene& scene);

    // Also centres the object on its text: the position is the text's centre.
    void SetString(const std::string& text);
    const std::string& GetString() const { return text_; }
    void SetCharacterSize(double size) { if (live()) characterSize_ = size; }
    double GetCharacterSize() const { return characterSize_; }
    void SetOpacity(double opacity);
    double GetOpacity() const { return opacity_; }

    double GetDrawableX() const override;
    double GetDrawableY() const override;
    double GetWidth() const override;
    double GetHeight() const override;

private:
    std::string text_;
    double characterSize_ = 20;
    double opacity_ = 255;
};

class RuntimeTiledSpriteObject : public RuntimeObject {
public:
    RuntimeTiledSpriteObject(const host::ObjectType& type, RuntimeScene& scene);

    void SetXOffset(double offset) { if (live()) xOffset_ = offset; }
    double GetXOffset() const { return xOffset_; }
    void SetYOffset(double offset) { if (live()) yOffset_ = offset; }
    double GetYOffset() const { return yOffset_; }
    void SetOpacity(double opacity);
    double GetOpacity() const { return opacity_; }

private:
    double xOffset_ = 0, yOffset_ = 0;
    double opacity_ = 255;
};
