// A minimal runtime for the game library, of its own (no host/): the project
// data it needs, scenes with instances, timers and cameras, and the object
// classes behind runtime/Objects.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/RuntimeContext.h"

namespace mini {

// Keeps the project data, scene objects and frame state that a game library runs against. Game
// holds Type records and maps object names to handles; start() or request() names a scene, and the
// next frame() begins it. A RuntimeScene owns the objects, variables and timers of one visit, so
// none of these carry over to the next, while gameVariables lives in Game and does. Object holds
// the state shared by the three kinds; Sprite, Text and Tiled copy their starting values from a
// Type and then change only their own copies.
struct Animation {
    int frames = 1;
    double width = 0, height = 0, originX = 0, originY = 0;
    std::map<std::string, std::pair<double, double>> points;
};

enum class Kind { sprite, text, tiled };

// Shared by the instances of one object, which hold it by const reference. Sprite takes its size
// from the current animation instead of width and height here; Tiled uses these two directly.
struct Type {
    std::string name;
    Kind kind = Kind::sprite;
    std::vector<std::pair<std::string, gd::Variable>> variables;
    std::vector<Animation> animations;
    std::vector<std::string> behaviours;
    double opacity = 255, scale = 1, width = 0, height = 0, characterSize = 20;
    std::string text;
};

struct Channel {
    std::string file;
    bool playing = false;
    float volume = 100;
};

class Game;

// The virtual base leaves one RuntimeObject in a Sprite, Text or Tiled, so the overrides here also
// serve the interface each of them inherits beside Object. That interface has to inherit
// RuntimeObject virtually too.
class Object : public virtual RuntimeObject {
public:
    Object(const Type& type, RuntimeScene& scene, double x, double y, std::string_view layer);

    const std::string& GetName() const override { return type_.name; }
    double GetX() const override { return x_; }
    double GetY() const override { return y_; }
    void SetX(double x) override { if (!deleted_) x_ = x; }
    void SetY(double y) override { if (!deleted_) y_ = y; }
    // Goes through the virtual setters, so the check for a deleted object lives in SetX and SetY
    // alone.
    void SetXY(double x, double y) override { SetX(x), SetY(y); }
    void PutAroundAPosition(double x, double y, double distance, double angleInDegrees) override;
    const std::string& GetLayer() const override { return layer_; }
    void SetLayer(std::string_view layer) override { if (!deleted_) layer_.assign(layer); }
    int GetZOrder() const override { return z_; }
    void SetZOrder(int z) override { if (!deleted_) z_ = z; }
    RuntimeVariablesContainer& GetVariables() override { return variables_; }
    void DeleteFromScene(RuntimeScene& scene) override;
    bool IsDeleted() const override { return deleted_; }
    // Only queues the force; the position stays as it is until move() runs after the scene's
    // events. A ClearForce() later in the same events therefore cancels it before it has any
    // effect.
    void AddForce(double x, double y, double persistence) override {
        if (!deleted_) forces_.push_back({x, y, persistence});
    }
    void AddForceUsingPolarCoordinates(double angleInDegrees, double length, double persistence) override;
    void ClearForce() override { if (!deleted_) forces_.clear(); }
    bool IsStopped() const override;
    void ActivateAutomatism(std::string_view behaviour, bool active) override;
    bool AutomatismActivated(std::string_view behaviour) const override;
    // The plain case: the drawing starts at the position itself. Sprite shifts it by its origin
    // and Text by half its size, so code that needs the drawn area must ask here and not use
    // GetX().
    double GetDrawableX() const override { return x_; }
    double GetDrawableY() const override { return y_; }
    double GetWidth() const override { return type_.width; }
    double GetHeight() const override { return type_.height; }

    // After the call: the forces move the object, then decay.
    void move(double seconds);

    // A reference, not a copy, so the Type must outlive the object and stay at its address.
    const Type& type_;
    RuntimeScene& scene_;
    double x_, y_;
    std::string layer_;
    int z_ = 0;
    // Once set, the position, layer, Z and force setters do nothing, while the getters still
    // answer with the last values. Events that still hold a pointer to a deleted object can thus
    // read it as long as the instance exists.
    bool deleted_ = false;
    RuntimeVariablesContainer variables_;
    struct Force {
        double x, y, persistence;
    };
    std::vector<Force> forces_;
    std::vector<bool> behaviours_;
};

class Sprite final : public Object, public RuntimeSpriteObject {
public:
    Sprite(const Type& t, RuntimeScene& s, double x, double y, std::string_view layer)
        : Object(t, s, x, y, layer), scaleX_(t.scale), scaleY_(t.scale), opacity_(t.opacity) {}
    RuntimeSpriteObject* AsSprite() override { return this; }

    // Animations never play: the frame is the one last set.
    int GetCurrentAnimation() const override { return animation_; }
    int GetSprite() const override { return frame_; }
    bool AnimationStopped() const override { return stopped_; }
    double GetCurrentDirectionOrAngle() const override { return direction_; }
    void SetCurrentAnimation(int animation) override;
    void SetSprite(int frame) override;
    void StopAnimation() override { stopped_ = true; }
    void SetDirection(double d) override { if (!deleted_) direction_ = d; }
    void ChangeScale(double value, std::string_view op) override;
    void SetScaleX(double s) override { if (!deleted_) scaleX_ = s; }
    void SetScaleY(double s) override { if (!deleted_) scaleY_ = s; }
    double GetScaleX() const override { return scaleX_; }
    double GetScaleY() const override { return scaleY_; }
    // The test o == o is false only for NaN, which std::clamp would let through; such a value
    // leaves the opacity unchanged. Others are limited: 300 becomes 255 and -5 becomes 0.
    void SetOpacity(double o) override { if (!deleted_ && o == o) opacity_ = std::clamp(o, 0.0, 255.0); }
    double GetOpacity() const override { return opacity_; }
    void SetBlendMode(int mode) override { if (!deleted_) blend_ = mode; }
    int GetBlendMode() const override { return blend_; }
    double GetPointX(std::string_view point) const override;
    double GetPointY(std::string_view point) const override;

    // The origin is in unscaled units, so it is scaled before it is taken off: x 100 with originX
    // 20 at scale 0.5 draws from 90.
    double GetDrawableX() const override { return x_ - current().originX * scaleX_; }
    double GetDrawableY() const override { return y_ - current().originY * scaleY_; }
    // Follows both the animation and the scale, so either setter changes the size at once: a width
    // of 200 at scale 0.3 gives 60.
    double GetWidth() const override { return current().width * scaleX_; }
    double GetHeight() const override { return current().height * scaleY_; }

private:
    // The index is not checked here. The type needs at least one animation, even for a new sprite
    // at index 0, and animation_ must stay within the list, since size and drawing position both
    // read through this.
    const Animation& current() const { return type_.animations[static_cast<std::size_t>(animation_)]; }
    int animation_ = 0, frame_ = 0, blend_ = 0;
    bool stopped_ = false;
    double direction_ = 0, scaleX_, scaleY_, opacity_;
};

class Text final : public Object, public RuntimeTextObject {
public:
    Text(const Type& t, RuntimeScene& s, double x, double y, std::string_view layer)
        : Object(t, s, x, y, layer), text_(t.text), characterSize_(t.characterSize), opacity_(t.opacity) {}
    RuntimeTextObject* AsText() override { return this; }

    void SetString(const std::string& text) override { if (!deleted_) text_ = text; }
    const std::string& GetString() const override { return text_; }
    void SetCharacterSize(double size) override { if (!deleted_) characterSize_ = size; }
    double GetCharacterSize() const override { return characterSize_; }
    void SetOpacity(double o) override { if (!deleted_ && o == o) opacity_ = std::clamp(o, 0.0, 255.0); }
    double GetOpacity() const override { return opacity_; }

    // Its position is the centre of its text.
    double GetDrawableX() const override { return x_ - GetWidth() / 2; }
    // Calls the virtual GetHeight(), so a new string or character size moves the drawn corner
    // while y_ stays put: y 300 with a height of 40 draws from 280.
    double GetDrawableY() const override { return y_ - GetHeight() / 2; }
    double GetWidth() const override;
    double GetHeight() const override;

private:
    std::string text_;
    double characterSize_, opacity_;
};

// Overrides neither size nor drawing position, so it covers the type's width and height from x_,
// y_. The offsets are stored and read back without moving the object.
class Tiled final : public Object, public RuntimeTiledSpriteObject {
public:
    Tiled(const Type& t, RuntimeScene& s, double x, double y, std::string_view layer)
        : Object(t, s, x, y, layer), opacity_(t.opacity) {}
    RuntimeTiledSpriteObject* AsTiledSprite() override { return this; }

    void SetXOffset(double offset) override { if (!deleted_) xOffset_ = offset; }
    double GetXOffset() const override { return xOffset_; }
    void SetYOffset(double offset) override { if (!deleted_) yOffset_ = offset; }
    double GetYOffset() const override { return yOffset_; }
    void SetOpacity(double o) override { if (!deleted_ && o == o) opacity_ = std::clamp(o, 0.0, 255.0); }
    double GetOpacity() const override { return opacity_; }

private:
    double xOffset_ = 0, yOffset_ = 0, opacity_;
};

}  // namespace mini

// One visit of a scene.
class RuntimeScene {
public:
    RuntimeScene(mini::Game& g, std::string n) : game(g), name(std::move(n)) {}

    mini::Game& game;
    std::string name;
    RuntimeVariablesContainer variables;
    bool firstFrame = true;
    // Owns the objects. Growing the vector moves only the owning pointers, so a raw pointer to an
    // object holds until its entry is removed or the scene ends.
    std::vector<std::unique_ptr<mini::Object>> instances;
    struct Timer {
        double seconds = 0;
        bool paused = false;
    };
    // The transparent std::less<> lets find() take a string_view without building a string.
    std::map<std::string, Timer, std::less<>> timers;
    std::map<std::pair<std::string, unsigned int>, double> zooms;
    std::map<ObjectHandle, std::vector<ObjectHandle>> liveMembers;

    // Asking for an unknown name adds that timer, running from 0 seconds, so even a plain read
    // creates it. The reference stays good when other timers are added, because map entries do not
    // move.
    Timer& timer(std::string_view n) {
        auto it = timers.find(n);
        return it != timers.end() ? it->second : timers[std::string(n)];
    }
    RuntimeObject* create(std::string_view object, double x, double y, std::string_view layer);
    // The live instances of an object; the list never moves.
    RuntimeObjList& live(ObjectHandle h);

private:
    // Each list sits behind its own pointer, so a growing vector leaves the lists at their
    // addresses. Holding them by value would break references already given out by live().
    std::vector<std::unique_ptr<RuntimeObjList>> live_;
};

namespace mini {

class Game {
public:
    Game(const std::filesystem::path& data, const std::string& library);
    ~Game();

    // Starts the scene at the next frame.
    void start(const std::string& scene) { pending_ = scene; }
    // ChangeScene: a scene of the project data starts at the next frame.
    void request(std::string_view scene);
    // One frame; the entry function's answer (-1: it has none).
    int frame();
    // Needs an existing scene: start() only notes a name, so run a frame() before the first call.
    // A reference kept from here ends with its scene.
    RuntimeScene& scene() { return *scene_; }
    void* symbol(const char* name) const;

    ObjectHandle handle(std::string_view name);
    // The handle is an index into names_, and one past the end gives an empty view. The view
    // points into the stored string, so copy it if names_ may grow while it is in use.
    std::string_view name(ObjectHandle h) const { return h < names_.size() ? names_[h] : std::string_view(); }
    std::span<const ObjectHandle> members(ObjectHandle group);
    const Type* type(std::string_view name) const;
    double random(double max);
    // The error_code form makes a path that can't be examined answer false instead of throwing.
    // Only the presence of a regular file is tested, not its content.
    bool playable(std::string_view file) const {
        std::error_code ec;
        return std::filesystem::is_regular_file(data_ / "assets" / std::string(file), ec);
    }
    // The game whose frame runs on this thread.
    static Game* current();

    RuntimeVariablesContainer gameVariables;
    RuntimeWorkingLists lists;
    // A frame of 1/64 s is exact in binary, so summed frame times carry no rounding error: 128
    // frames make exactly 2 s and 320 make 5 s.
    double width = 800, height = 600, frameSeconds = 1.0 / 64;
    double mouseX = 0, mouseY = 0;
    bool button = false;
    long frames = 0;
    // The count in frames starts at 0, so the default -1 matches no frame.
    long throwAtFrame = -1;  // GetElapsedTimeInSeconds throws in that frame
    std::string title;
    std::string stopReason;  // the last EventsStopped text
    std::vector<std::string> requested, launched;
    std::map<unsigned int, Channel> sounds, musics;
    float volume = 100;
    std::map<std::string, double> values;

private:
    std::filesystem::path data_;
    void* library_ = nullptr;
    std::mt19937_64 rng_;
    std::vector<std::string> names_;
    // The reverse of names_: text to handle here, handle to text there. The two must change
    // together, or name() answers with the wrong object.
    std::unordered_map<std::string, ObjectHandle> handles_;
    std::map<ObjectHandle, std::vector<ObjectHandle>> groups_;
    // A map keeps each Type at a fixed address when others are added, which the references held by
    // objects rely on.
    std::map<std::string, Type> types_;
    // Declared after types_ and therefore destroyed before it, so the objects go while the Types
    // they refer to still exist.
    std::unique_ptr<RuntimeScene> scene_;
    // Holds a single name, so a second start() before the next frame replaces the first.
    std::string pending_;
    int (*entry_)(RuntimeContext*) = nullptr;
};

}  // namespace mini
