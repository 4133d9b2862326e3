// A minimal runtime of its own, written from docs/abi.md and runtime/ alone:
// it links nothing of the host, defines every service the game library
// imports, loads the library and plays the language scene.
#include "tests/embedder/runtime.h"

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

// The exported C symbol that the game library links against. Default visibility keeps it in the
// program's dynamic symbol table even when the build hides symbols, so that the loader can bind
// the library's reference to it at dlopen.
extern "C" __attribute__((visibility("default"))) const unsigned int XOL_RUNTIME_INTERFACE_MARKER =
    XOL_RUNTIME_INTERFACE;

namespace mini {

namespace {

// The game whose frame runs on this thread, null between frames. Game::frame sets it and puts the
// earlier value back. Services that get no scene argument, such as Random, reach their game
// through it.
thread_local Game* t_game = nullptr;

// UTF-8 data to Windows-1252: enough for the texts of the project data.
std::string cp1252(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // The lead byte gives five bits and the next byte six: C3 A9 gives (3 << 6) | 29 hex,
            // which is E9 hex, and that is the single byte written. The ++i consumes the second
            // byte.
            unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
            out += cp < 0x100 ? static_cast<char>(cp) : '?';
        } else {
            while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
            // A longer sequence ends as one '?', not one per byte, because its continuation bytes
            // are skipped first. A two-byte lead cut off at the end of the text lands here too.
            out += '?';
        }
    }
    return out;
}

nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    // The last two arguments make a syntax error throw and let the data files contain comments.
    return nlohmann::json::parse(in, nullptr, true, true);
}

gd::Variable value(const nlohmann::json& v) {
    if (v.is_number()) return gd::Variable(v.get<double>());
    if (v.is_string()) return gd::Variable(cp1252(v.get<std::string>()));
    gd::Variable s;
    // An object becomes a structure, one child per key, to any depth. A null has nothing to
    // iterate and leaves the default variable.
    for (auto it = v.begin(); it != v.end(); ++it) s.GetChild(cp1252(it.key())) = value(*it);
    return s;
}

// Keeps the order of the list, because declared variables are also reached by position. An entry
// without "value" still takes its place, with a default variable.
std::vector<std::pair<std::string, gd::Variable>> variables(const nlohmann::json& list) {
    std::vector<std::pair<std::string, gd::Variable>> out;
    for (const auto& v : list)
        out.emplace_back(cp1252(v.at("name").get<std::string>()),
                         v.contains("value") ? value(v["value"]) : gd::Variable());
    return out;
}

// Lays the keys present in v over the defaults passed in a. Because a is a copy, the caller's base
// stays unchanged for the next animation. Points are merged by name: one with a known name
// replaces the inherited one, the others remain.
Animation animation(const nlohmann::json& v, Animation a) {
    if (v.contains("frames")) a.frames = v["frames"].get<int>();
    if (v.contains("size")) {
        a.width = v["size"][0].get<double>();
        a.height = v["size"][1].get<double>();
    }
    if (v.contains("origin")) {
        a.originX = v["origin"][0].get<double>();
        a.originY = v["origin"][1].get<double>();
    }
    if (v.contains("points"))
        for (auto it = v["points"].begin(); it != v["points"].end(); ++it)
            a.points[cp1252(it.key())] = {(*it)[0].get<double>(), (*it)[1].get<double>()};
    return a;
}

Type readType(const std::string& name, const nlohmann::json& v) {
    Type t;
    t.name = name;
    const std::string kind = v.value("kind", "sprite");
    // A kind other than "text" or "tiled" is read as a sprite.
    t.kind = kind == "text" ? Kind::text : kind == "tiled" ? Kind::tiled : Kind::sprite;
    if (v.contains("variables")) t.variables = variables(v["variables"]);
    // The type's own keys form the base of its animations. "animations" as a number, say 3, gives
    // three copies of that base; as a list, each entry overrides the base where it differs; when
    // absent, the base is the single animation.
    Animation base = animation(v, Animation{});
    t.width = base.width;
    t.height = base.height;
    if (v.contains("animations") && v["animations"].is_number())
        t.animations.assign(v["animations"].get<std::size_t>(), base);
    else if (v.contains("animations"))
        for (const auto& a : v["animations"]) t.animations.push_back(animation(a, base));
    else
        t.animations.push_back(base);
    if (v.contains("behaviours"))
        for (const auto& b : v["behaviours"]) t.behaviours.push_back(cp1252(b.get<std::string>()));
    t.opacity = v.value("opacity", 255.0);
    t.scale = v.value("scale", 1.0);
    t.characterSize = v.value("characterSize", 20.0);
    t.text = cp1252(v.value("text", std::string()));
    return t;
}

}  // namespace

// --- objects ---

Object::Object(const Type& type, RuntimeScene& scene, double x, double y, std::string_view layer)
    : type_(type), scene_(scene), x_(x), y_(y), layer_(layer), behaviours_(type.behaviours.size(), true) {
    // Each object gets its own copies, declared in the type's order, so a variable's position is
    // the same in all objects of one type.
    for (const auto& [name, v] : type.variables) variables_.Declare(name, v);
}

void Object::PutAroundAPosition(double x, double y, double distance, double angle) {
    if (deleted_) return;
    const double a = angle * 3.14159265358979323846 / 180;
    // Shifts the position by the distance between the wanted centre and the present one, since the
    // position need not be the box's corner. With a 20 by 20 box drawn at (0, 0), the call (100,
    // 100, 50, 90 degrees) wants the centre at (100, 150) and adds 90 to x and 140 to y.
    x_ += x + std::cos(a) * distance - (GetDrawableX() + GetWidth() / 2);
    y_ += y + std::sin(a) * distance - (GetDrawableY() + GetHeight() / 2);
}

void Object::DeleteFromScene(RuntimeScene& scene) {
    if (deleted_) return;
    // Only marks the object and takes it off the live list. The memory stays in the scene's
    // instances until the end of Game::frame, so pointers still held in picking lists can be
    // tested with IsDeleted for the rest of the frame. A second call does nothing.
    deleted_ = true;
    auto& live = scene.live(scene.game.handle(type_.name));
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void Object::AddForceUsingPolarCoordinates(double angle, double length, double persistence) {
    const double a = angle * 3.14159265358979323846 / 180;
    AddForce(std::cos(a) * length, std::sin(a) * length, persistence);
}

bool Object::IsStopped() const {
    // Stopped: the forces add up to nothing on both axes.
    double sumX = 0, sumY = 0;
    for (const Force& f : forces_) sumX += f.x, sumY += f.y;
    // An object without forces counts as stopped, and so does one whose forces cancel exactly,
    // such as 50 and -50 on the same axis. The comparison has no tolerance.
    return sumX == 0 && sumY == 0;
}

// behaviours_ runs parallel to the type's list of names, so the index found in one is used in the
// other. A name the type lacks changes nothing, and AutomatismActivated answers false for it.
void Object::ActivateAutomatism(std::string_view behaviour, bool active) {
    for (std::size_t i = 0; i < type_.behaviours.size(); ++i)
        if (!deleted_ && type_.behaviours[i] == behaviour) behaviours_[i] = active;
}

bool Object::AutomatismActivated(std::string_view behaviour) const {
    for (std::size_t i = 0; i < type_.behaviours.size(); ++i)
        if (type_.behaviours[i] == behaviour) return behaviours_[i];
    return false;
}

void Object::move(double seconds) {
    double x = 0, y = 0;
    for (const Force& f : forces_) {
        x += f.x;
        y += f.y;
    }
    // The position moves by the forces as they were during the frame; they weaken only afterwards.
    // A total force of 60 over 0.5 seconds moves the object by 30.
    x_ += x * seconds;
    y_ += y * seconds;
    for (Force& f : forces_) {
        // The persistence is the share of a force kept for the next frame: 0 makes it last one
        // move, 1 keeps it unchanged, and 0.5 takes 100 to 50, then 25. The clamp stops a value
        // above 1 from making the force grow.
        const double p = std::clamp(f.persistence, 0.0, 1.0);
        f.x *= p;
        f.y *= p;
    }
    // Spent forces are removed so that the list does not grow with each one-frame push.
    std::erase_if(forces_, [](const Force& f) { return f.x == 0 && f.y == 0; });
}

void Sprite::SetCurrentAnimation(int animation) {
    if (deleted_ || animation < 0 || animation >= static_cast<int>(type_.animations.size())) return;
    // Choosing the animation already shown does not restart it. The test must come before the
    // assignment, or a change could not be seen and the old frame number might lie outside the new
    // animation.
    if (animation != animation_) frame_ = 0;
    animation_ = animation;
}

void Sprite::SetSprite(int frame) {
    if (!deleted_ && frame >= 0 && frame < current().frames) frame_ = frame;
}

void Sprite::ChangeScale(double value, std::string_view op) {
    if (deleted_) return;
    // "=" makes both axes equal, while "+" adds to each and so keeps a difference between them.
    // Other operators leave the scale alone.
    if (op == "=") scaleX_ = scaleY_ = value;
    else if (op == "+") scaleX_ += value, scaleY_ += value;
}

// A point: from the box's corner, by the point times the absolute scale.
double Sprite::GetPointX(std::string_view point) const {
    auto it = current().points.find(std::string(point));
    // A name the current animation lacks gives the object's position, not its corner. A point at
    // 10 with a scale of -2 lies 20 from the corner, as the sign of the scale is dropped.
    return it == current().points.end() ? x_ : GetDrawableX() + it->second.first * std::abs(scaleX_);
}

double Sprite::GetPointY(std::string_view point) const {
    auto it = current().points.find(std::string(point));
    return it == current().points.end() ? y_ : GetDrawableY() + it->second.second * std::abs(scaleY_);
}

// Without a width or height of its type's, a text is half its character
// size wide per byte of its longest line, and its character size high per line.
double Text::GetWidth() const {
    if (type_.width > 0) return type_.width;
    std::size_t widest = 0;
    // With "ab\nabcd" the lines run from 0 to 2 and from 3 to 7; from then becomes 8, past the
    // size of 7, and the loop ends. The widest line has 4 bytes, so at character size 20 the width
    // is 40. The min turns "no newline found" into the end of the text.
    for (std::size_t from = 0; from <= text_.size();) {
        const std::size_t to = std::min(text_.find('\n', from), text_.size());
        widest = std::max(widest, to - from);
        from = to + 1;
    }
    return 0.5 * characterSize_ * static_cast<double>(widest);
}

double Text::GetHeight() const {
    if (type_.height > 0) return type_.height;
    // Lines are newlines plus one, so an empty text is still one line high.
    return characterSize_ * static_cast<double>(1 + std::ranges::count(text_, '\n'));
}

}  // namespace mini

// --- the scene ---

RuntimeObject* RuntimeScene::create(std::string_view object, double x, double y, std::string_view layer) {
    using namespace mini;
    const Type* t = game.type(object);
    // An unknown object name creates nothing; the callers test for null and leave their lists as
    // they were.
    if (!t) return nullptr;
    std::unique_ptr<Object> o;
    switch (t->kind) {
        case Kind::sprite: o = std::make_unique<Sprite>(*t, *this, x, y, layer); break;
        case Kind::text: o = std::make_unique<Text>(*t, *this, x, y, layer); break;
        case Kind::tiled: o = std::make_unique<Tiled>(*t, *this, x, y, layer); break;
    }
    Object* raw = o.get();
    // The scene owns the object through instances. The live list and the picking lists hold plain
    // pointers, so the object must be dropped from instances only after the frame's events have
    // run. An object created by the events is moved at the end of that same frame.
    instances.push_back(std::move(o));
    live(game.handle(t->name)).push_back(raw);
    return raw;
}

// Handles are small consecutive numbers, so they index the lists directly, and missing lists up to
// h are added. Each list has its own allocation: a reference handed out earlier stays good when
// live_ grows.
RuntimeObjList& RuntimeScene::live(ObjectHandle h) {
    while (live_.size() <= h) live_.push_back(std::make_unique<RuntimeObjList>());
    return *live_[h];
}

namespace mini {

// --- the game ---

Game::Game(const std::filesystem::path& data, const std::string& library) : data_(data), rng_(1) {
    const auto project = readJson(data / "project.json");
    width = project["window"]["width"].get<double>();
    height = project["window"]["height"].get<double>();
    for (const auto& [name, v] : variables(project["variables"])) gameVariables.Declare(name, v);
    for (auto it = project["groups"].begin(); it != project["groups"].end(); ++it) {
        // Groups and objects draw their handles from the same numbering, so a handle alone does
        // not tell which of the two it names.
        const ObjectHandle g = handle(cp1252(it.key()));
        for (const auto& m : *it) groups_[g].push_back(handle(cp1252(m.get<std::string>())));
    }
    for (const auto& file : std::filesystem::directory_iterator(data / "objects"))
        if (file.path().extension() == ".json") {
            // The objects are copied out of the parsed document, which is a temporary and is gone
            // after this line; a reference into it would dangle in the loop.
            const auto objects = readJson(file.path())["objects"];
            for (auto it = objects.begin(); it != objects.end(); ++it)
                types_.emplace(cp1252(it.key()), readType(cp1252(it.key()), *it));
        }
    // RTLD_NOW binds all functions at once, so a service that cannot be found fails here with a
    // message instead of at its first call. RTLD_LOCAL keeps the library's symbols out of the
    // global scope, so entries are looked up through library_.
    library_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) throw std::runtime_error(dlerror());
}

Game::~Game() {
    // The scene and its objects are destroyed while the library is still loaded.
    scene_.reset();
    if (library_) dlclose(library_);
}

ObjectHandle Game::handle(std::string_view name) {
    auto it = handles_.find(std::string(name));
    if (it != handles_.end()) return it->second;
    // A handle is the index of its name in names_, in the order names are first asked for: with
    // three names stored, the next one gets 3. The name must be appended before the size is read.
    names_.emplace_back(name);
    return handles_.emplace(std::string(name), static_cast<ObjectHandle>(names_.size() - 1)).first->second;
}

std::span<const ObjectHandle> Game::members(ObjectHandle group) {
    auto it = groups_.find(group);
    return it == groups_.end() ? std::span<const ObjectHandle>() : std::span<const ObjectHandle>(it->second);
}

const Type* Game::type(std::string_view name) const {
    auto it = types_.find(std::string(name));
    return it == types_.end() ? nullptr : &it->second;
}

// Null when the library has no such symbol; frame then runs the scene without events and answers
// -1.
void* Game::symbol(const char* name) const { return dlsym(library_, name); }

// Records each request, but only a scene with a data file becomes pending. The switch waits for
// the start of the next frame, because the running events still use the present scene. Of several
// valid requests in one frame the last wins. The error code keeps a failed file check from
// throwing.
void Game::request(std::string_view scene) {
    requested.emplace_back(scene);
    std::error_code ec;
    if (std::filesystem::is_regular_file(data_ / "scenes" / (std::string(scene) + ".json"), ec))
        pending_.assign(scene);
}

// Plays one frame in a fixed order: enter the pending scene or advance the timers, run the scene's
// events, move the objects, free the deleted ones. It returns the entry's answer, or -1 when the
// library has no entry for the scene. A scene must have been requested before the first call,
// since the code below uses scene_ without a test.
int Game::frame() {
    Game* before = t_game;
    t_game = this;
    if (!pending_.empty()) {
        // The name is copied before pending_ is cleared, so that a request made by this scene's
        // events can be told from the one being served.
        const std::string name = pending_;
        pending_.clear();
        scene_.reset();
        scene_ = std::make_unique<RuntimeScene>(*this, name);
        const auto def = readJson(data_ / "scenes" / (name + ".json"));
        if (def.contains("variables"))
            for (const auto& [n, v] : variables(def["variables"])) scene_->variables.Declare(n, v);
        // Must come before the instances, which are created by type name. Here a definition
        // replaces one of the same name read from the objects folder, and it stays in force for
        // later scenes.
        if (def.contains("objects"))
            for (auto it = def["objects"].begin(); it != def["objects"].end(); ++it)
                types_.insert_or_assign(cp1252(it.key()), readType(cp1252(it.key()), *it));
        for (const auto& in : def.value("instances", nlohmann::json::array())) {
            RuntimeObject* o = scene_->create(cp1252(in.at("object").get<std::string>()), in.value("x", 0.0),
                                              in.value("y", 0.0), cp1252(in.value("layer", std::string())));
            // An instance of an unknown type is skipped and the rest of the scene still loads.
            if (!o) continue;
            o->SetZOrder(in.value("z", 0));
            if (in.contains("variables"))
                for (auto it = in["variables"].begin(); it != in["variables"].end(); ++it)
                    o->GetVariables().Get(cp1252(it.key())) = value(*it);
            // Opacity is set only when the instance gives one, so the value from its type holds
            // otherwise. An animation number out of range is refused by SetCurrentAnimation.
            if (RuntimeSpriteObject* s = o->AsSprite()) {
                if (in.contains("opacity")) s->SetOpacity(in["opacity"].get<double>());
                s->SetCurrentAnimation(in.value("animation", 0));
            } else if (RuntimeTextObject* t = o->AsText()) {
                if (in.contains("opacity")) t->SetOpacity(in["opacity"].get<double>());
            } else if (RuntimeTiledSpriteObject* ts = o->AsTiledSprite()) {
                if (in.contains("opacity")) ts->SetOpacity(in["opacity"].get<double>());
            }
        }
        std::string entry = "GDSceneEvents";
        // A hyphen cannot stand in a C symbol, so it is spelled out: "S00-Titre" becomes
        // "GDSceneEventsS00_45Titre". The entry is looked up once here and reused until the scene
        // changes.
        for (char c : name) entry += c == '-' ? std::string("_45") : std::string(1, c);
        entry_ = reinterpret_cast<int (*)(RuntimeContext*)>(symbol(entry.c_str()));
    } else {
        // Timers advance only when no scene was entered, so a scene's first events see no time
        // passed. A timer started by this frame's events receives its first step at the next
        // frame. A paused one keeps its time.
        for (auto& [n, t] : scene_->timers)
            if (!t.paused) t.seconds += frameSeconds;
    }
    int answer = -1;
    if (entry_) {
        RuntimeContext context(scene_.get());
        answer = entry_(&context);
    }
    // Cleared after the events, so SceneJustBegins is true for the whole first frame and false
    // from then on.
    scene_->firstFrame = false;
    for (auto& o : scene_->instances)
        if (!o->deleted_) o->move(frameSeconds);
    // The point where deleted objects are really freed: the events have returned and no longer
    // walk lists that may point to them.
    std::erase_if(scene_->instances, [](const std::unique_ptr<Object>& o) { return o->deleted_; });
    // Counted at the end, so during the events the number is that of the frames already finished.
    // A test can therefore set throwAtFrame to the current count to hit the coming frame.
    ++frames;
    t_game = before;
    return answer;
}

// Every whole number from 0 to the bound alike; 0 for a bound below 1 or
// NaN, at most 2^53.
double Game::random(double max) {
    if (!(max >= 1)) return 0;
    // A bound of 2.7 is floored to 2 and draws 0, 1 or 2. Up to 2^53 a double holds each whole
    // number exactly, so the conversion back loses nothing. The generator starts from a fixed seed
    // in the constructor, which makes runs repeatable.
    std::uniform_int_distribution<std::uint64_t> draw(0, static_cast<std::uint64_t>(std::floor(std::min(max, 0x1p53))));
    return static_cast<double>(draw(rng_));
}

Game* Game::current() { return t_game; }

}  // namespace mini

// --- variables ---

namespace gd {

Variable::Variable() = default;
Variable::Variable(double value) { SetValue(value); }
Variable::Variable(const std::string& text) { SetString(text); }
Variable::Variable(const Variable& other) { *this = other; }
Variable::~Variable() = default;

Variable& Variable::operator=(const Variable& other) {
    if (this == &other) return *this;
    // The children are copied before any is dropped: other may be one of them.
    decltype(children_) copies;
    for (const auto& [name, child] : other.children_) copies.emplace(name, std::make_unique<Variable>(*child));
    // The setters carry over which of the two kinds other holds, and not only the value.
    if (other.isText_) SetString(other.text_);
    else SetValue(other.value_);
    // Comes last: if other is a child of this variable, it is destroyed here, after its value and
    // children have been read.
    children_ = std::move(copies);
    return *this;
}

// A text as a number: what strtod reads at its start, 0 when nothing.
double Variable::TextValue() const {
    const char* start = text_.c_str();
    char* end = nullptr;
    const double number = std::strtod(start, &end);
    // "12.5px" reads as 12.5. For "px" strtod consumes nothing and leaves end at the start.
    return end == start ? 0 : number;
}

// A number's text is kept in the variable, so that the reference outlives the call.
const std::string& Variable::GetString() const {
    if (isText_) return text_;
    // isText_ stays false, so the variable remains a number and the text is written afresh at the
    // next call, following any SetValue in between. That also changes what a reference from an
    // earlier call shows.
    text_ = GDpriv::CommonInstructions::ToString(value_);
    return text_;
}

// Which of the two it holds follows the last one set.
void Variable::SetValue(double value) { value_ = value, isText_ = false; }
void Variable::SetString(const std::string& text) { text_ = text, isText_ = true; }

Variable& Variable::operator+=(const std::string& text) {
    // Works on a copy, since text may be this variable's own string. A number is turned into text
    // first: 4 plus "a" gives "4a", and the variable is a text afterwards.
    std::string joined(GetString());
    joined.append(text);
    SetString(joined);
    return *this;
}

Variable& Variable::GetChild(std::string_view name) {
    // Indexing adds an empty slot for a new name, filled on the next line, so asking for a child
    // is enough to create it. Children are held by pointer and keep their address when others are
    // added.
    std::unique_ptr<Variable>& child = children_[std::string(name)];
    if (!child) child = std::make_unique<Variable>();
    return *child;
}

std::vector<std::string> Variable::GetChildNames() const {
    std::vector<std::string> names;
    names.reserve(children_.size());
    for (const auto& entry : children_) names.push_back(entry.first);
    return names;
}

}  // namespace gd

RuntimeVariablesContainer::RuntimeVariablesContainer() = default;
RuntimeVariablesContainer::~RuntimeVariablesContainer() = default;

// The declared variables, then those made by name, then a new one at the end.
gd::Variable& RuntimeVariablesContainer::Get(std::string_view name) {
    // The bad container is recognised by its address and stores nothing: whatever the name, the
    // answer is the reset placeholder.
    if (this == &GetBadVariablesContainer()) return GetBadVariable();
    auto named = [&](const auto& entry) { return entry.first == name; };
    if (auto d = std::ranges::find_if(declared_, named); d != declared_.end()) return d->second;
    if (auto a = std::ranges::find_if(added_, named); a != added_.end()) return *a->second;
    // Held by pointer, so the reference returned stays good while later names are appended.
    return *added_.emplace_back(std::string(name), std::make_unique<gd::Variable>()).second;
}

const std::string& RuntimeVariablesContainer::NameAt(unsigned int index) const {
    static const std::string none;
    if (index < declared_.size()) return declared_[index].first;
    // Positions run on from the declared variables into those made by name: with three declared,
    // index 4 is the second added. Past both, the static string gives the reference something
    // lasting to refer to.
    const std::size_t later = index - declared_.size();
    return later < added_.size() ? added_[later].first : none;
}

// Past the declared positions: those made by name in their order, then the placeholder.
gd::Variable& RuntimeVariablesContainer::GetAdded(unsigned int index) {
    // An index below the declared count wraps round to a huge number and so gets the placeholder
    // as well.
    const std::size_t later = index - declared_.size();
    if (later < added_.size()) return *added_[later].second;
    return GetBadVariable();
}

// Does not look for an existing name. If a name is declared twice, both keep a position and Get
// finds the first.
gd::Variable& RuntimeVariablesContainer::Declare(const std::string& name, const gd::Variable& value) {
    return declared_.emplace_back(name, value).second;
}

RuntimeVariablesContainer& RuntimeVariablesContainer::GetBadVariablesContainer() {
    static RuntimeVariablesContainer bad;
    return bad;
}

// One placeholder per thread, back at 0 with all its children (in place) at
// every access.
gd::Variable& RuntimeVariablesContainer::GetBadVariable() {
    static thread_local gd::Variable placeholder;
    // Walks the tree with its own stack instead of recursion. Children are zeroed but not removed,
    // so a reference obtained earlier still points to a living variable, though its value is gone
    // after the next access.
    std::vector<gd::Variable*> pending{&placeholder};
    while (!pending.empty()) {
        gd::Variable* v = pending.back();
        pending.pop_back();
        v->SetValue(0);
        for (const std::string& name : v->GetChildNames()) pending.push_back(&v->GetChild(name));
    }
    return placeholder;
}

const std::string& GetVariableString(const gd::Variable& variable) { return variable.GetString(); }

// --- context, working lists, maps ---

namespace {
mini::Game& game(RuntimeScene& scene) { return scene.game; }
// Picking lists may still hold objects deleted earlier in the frame, so those who walk them ask
// here first.
bool alive(const RuntimeObject* o) { return o && !o->IsDeleted(); }
}  // namespace

RuntimeContext* RuntimeContext::StartNewFrame() { return this; }
RuntimeVariablesContainer& RuntimeContext::GetGameVariables() { return scene->game.gameVariables; }
RuntimeVariablesContainer& RuntimeContext::GetSceneVariables() { return scene->variables; }
ObjectHandle RuntimeContext::GetObjectHandle(std::string_view name, std::uint64_t) { return scene->game.handle(name); }
std::string_view RuntimeContext::GetObjectName(ObjectHandle object) { return scene->game.name(object); }
const RuntimeObjList& RuntimeContext::GetLiveObjects(ObjectHandle object) { return scene->live(object); }
std::span<const ObjectHandle> RuntimeContext::GetGroupMemberHandles(ObjectHandle group) {
    return scene->game.members(group);
}
int RuntimeContext::GetGroupMemberPosition(ObjectHandle group, ObjectHandle member) {
    auto m = scene->game.members(group);
    auto it = std::find(m.begin(), m.end(), member);
    return it == m.end() ? -1 : static_cast<int>(it - m.begin());
}
std::span<const ObjectHandle> RuntimeContext::GetGroupLiveMembers(ObjectHandle group) {
    // The span returned refers to this stored list, which is rebuilt at each call. A caller must
    // not keep it across another call for the same group or past the end of the scene.
    auto& out = scene->liveMembers[group];
    out.clear();
    for (ObjectHandle m : scene->game.members(group))
        if (!scene->live(m).empty()) out.push_back(m);
    return out;
}
RuntimeWorkingLists& RuntimeContext::GetWorkingLists() { return scene->game.lists; }

RuntimeObjList* RuntimeWorkingLists::Grow() {
    all_.push_back(std::make_unique<RuntimeObjList>());
    // Room for all lists is reserved in free_ now, so that giving them back later needs no
    // allocation and cannot fail for want of memory.
    free_.reserve(all_.size());
    return all_.back().get();
}

// The entry of a name, the entries in name order; a view first becomes a
// map of its own, with copies of its names.
RuntimeObjList*& ObjectListsMap::operator[](std::string_view name) {
    if (data_ != owned_.data()) {
        // The entries are copied first because data_ points outside owned_, and the loop builds
        // the map's own entries from them.
        const std::vector<ObjectListsMapEntry> viewed(data_, data_ + size_);
        names_.clear();
        owned_.clear();
        for (const ObjectListsMapEntry& e : viewed) owned_.push_back({names_.emplace_front(e.first), e.second});
        std::ranges::sort(owned_, {}, &ObjectListsMapEntry::first);
    }
    auto found = std::ranges::find(owned_, name, &ObjectListsMapEntry::first);
    if (found == owned_.end())
        found = owned_.insert(std::ranges::upper_bound(owned_, name, {}, &ObjectListsMapEntry::first),
                              {names_.emplace_front(name), nullptr});
    // The insertion may have moved the entries, so pointer and size are taken anew. For the same
    // reason the reference returned holds only until the next new name. A new entry starts as a
    // null list, for the caller to fill.
    data_ = owned_.data();
    size_ = owned_.size();
    return found->second;
}

// --- scene, window, input, timers ---

bool SceneJustBegins(RuntimeScene& scene) { return scene.firstFrame; }
void ChangeScene(RuntimeScene& scene, std::string_view name) { game(scene).request(name); }
void SetWindowTitle(RuntimeScene& scene, std::string_view title) { game(scene).title.assign(title); }
void SetCameraZoom(RuntimeScene& scene, double zoom, std::string_view layer, unsigned int camera) {
    scene.zooms[{std::string(layer), camera}] = zoom;
}
void EventsStopped(RuntimeScene& scene, std::string_view reason) { game(scene).stopReason.assign(reason); }
double GetElapsedTimeInSeconds(RuntimeScene& scene) {
    // Throws on demand, in the frame whose number stands in throwAtFrame, to let a test see how
    // the library deals with a failing service.
    if (game(scene).throwAtFrame == game(scene).frames) throw std::runtime_error("the clock is gone");
    return game(scene).frameSeconds;
}
double GetCursorXPosition(RuntimeScene& scene, std::string_view layer, unsigned int camera) {
    auto it = scene.zooms.find({std::string(layer), camera});
    // The zoom works about the window's centre. With a width of 800, the mouse at 600 and a zoom
    // of 2, the result is 400 + 200 / 2 = 500. A layer and camera without a recorded zoom count as
    // 1, and a zoom of 0 gives the raw position instead of a division by zero.
    const double z = it == scene.zooms.end() ? 1 : it->second, c = game(scene).width / 2;
    return z == 0 ? game(scene).mouseX : c + (game(scene).mouseX - c) / z;
}
double GetCursorYPosition(RuntimeScene& scene, std::string_view layer, unsigned int camera) {
    auto it = scene.zooms.find({std::string(layer), camera});
    const double z = it == scene.zooms.end() ? 1 : it->second, c = game(scene).height / 2;
    return z == 0 ? game(scene).mouseY : c + (game(scene).mouseY - c) / z;
}
bool MouseButtonPressed(RuntimeScene& scene, std::string_view button) {
    return button == "Left" && game(scene).button;
}

// Only the time returns to 0; a paused timer stays paused.
void ResetTimer(RuntimeScene& scene, std::string_view name) { scene.timer(name).seconds = 0; }
bool TimerElapsedTime(RuntimeScene& scene, double seconds, std::string_view name) {
    return scene.timer(name).seconds >= seconds;
}
void PauseTimer(RuntimeScene& scene, std::string_view name) { scene.timer(name).paused = true; }
void UnPauseTimer(RuntimeScene& scene, std::string_view name) { scene.timer(name).paused = false; }
bool TimerPaused(RuntimeScene& scene, std::string_view name) { return scene.timer(name).paused; }

// --- objects and picking ---

void PickAllObjects(RuntimeScene& scene, const ObjectListsMap& objects) {
    // Each list receives a copy of the live objects, so that later conditions can narrow it
    // without touching the scene's own list.
    for (const auto& [name, list] : objects) *list = scene.live(game(scene).handle(name));
}

void PickRandomObject(RuntimeScene& scene, const ObjectListsMap& objects) {
    // Objects are gathered from all lists before the draw, so each has the same chance whatever
    // the length of its list. The list is kept beside the object so that the winner goes back
    // where it came from.
    std::vector<std::pair<RuntimeObjList*, RuntimeObject*>> all;
    for (const auto& [name, list] : objects)
        for (RuntimeObject* o : *list)
            if (alive(o)) all.emplace_back(list, o);
    for (const auto& [name, list] : objects) list->clear();
    if (all.empty()) return;
    // The bound of random is included, hence the minus one: five objects draw from 0 to 4. The
    // empty case must have returned before this, or the subtraction would wrap round.
    auto& [list, o] = all[static_cast<std::size_t>(game(scene).random(static_cast<double>(all.size() - 1)))];
    list->push_back(o);
}

double PickedObjectsCount(const ObjectListsMap& objects) {
    double n = 0;
    for (const auto& [name, list] : objects)
        for (RuntimeObject* o : *list) n += alive(o) ? 1 : 0;
    return n;
}

namespace {
// An object's box as measured before any list is narrowed.
struct Box {
    RuntimeObject* o;
    double x, y, w, h;
};
std::vector<Box> boxes(const ObjectListsMap& m) {
    std::vector<Box> out;
    for (const auto& [name, list] : m)
        for (RuntimeObject* o : *list)
            if (alive(o)) out.push_back({o, o->GetDrawableX(), o->GetDrawableY(), o->GetWidth(), o->GetHeight()});
    return out;
}
bool touches(RuntimeObject* o, const std::vector<Box>& mine, const std::vector<Box>& others) {
    // The object's own box must be in mine, or b stays null. narrow ensures this by testing alive
    // first: boxes measured all living objects of the same lists.
    const Box* b = nullptr;
    for (const Box& m : mine)
        if (m.o == o) b = &m;
    // An object does not touch itself, which matters when both maps hold the same object. The
    // comparisons are strict, so boxes that merely share an edge, such as 0 to 10 and 10 to 20, do
    // not touch.
    for (const Box& q : others)
        if (q.o != o && b->x < q.x + q.w && q.x < b->x + b->w && b->y < q.y + q.h && q.y < b->y + b->h) return true;
    return false;
}
void narrow(const ObjectListsMap& m, const std::vector<Box>& mine, const std::vector<Box>& others, bool inverted) {
    // Normally the objects that touch nothing are dropped; inverted, those that touch something
    // are. Deleted objects go in both cases.
    for (const auto& [name, list] : m)
        std::erase_if(*list, [&](RuntimeObject* o) { return !alive(o) || touches(o, mine, others) == inverted; });
}
}  // namespace

bool HitBoxesCollision(const ObjectListsMap& first, const ObjectListsMap& second, bool inverted) {
    // Both sides are measured before either is narrowed. The two maps may share a list, and
    // narrowing the first would otherwise take away boxes that the second still has to be compared
    // with.
    const std::vector<Box> a = boxes(first), b = boxes(second);
    narrow(first, a, b, inverted);
    // Decided between the two narrowings, because the second could empty a list the maps share.
    // The answer is whether any object of the first side is left.
    bool any = false;
    for (const auto& e : first) any = any || !e.second->empty();
    narrow(second, b, a, inverted);
    return any;
}

void CreateObjectOnScene(RuntimeScene& scene, const ObjectListsMap& objects, double x, double y,
                         std::string_view layer) {
    if (objects.empty()) return;
    // The new object joins the list of the first entry, so that the actions that follow apply to
    // it.
    if (RuntimeObject* o = scene.create(objects.begin()->first, x, y, layer)) objects.begin()->second->push_back(o);
}

void CreateObjectFromGroupOnScene(RuntimeScene& scene, const ObjectListsMap& objects, std::string_view name,
                                  double x, double y, std::string_view layer) {
    // The name must be one of the entries; otherwise nothing is created.
    for (const auto& [n, list] : objects)
        if (n == name) {
            if (RuntimeObject* o = scene.create(name, x, y, layer)) list->push_back(o);
            return;
        }
}

// --- audio ---

namespace {
void play(RuntimeScene& scene, std::map<unsigned int, mini::Channel>& set, std::string_view file,
          unsigned int channel, float volume) {
    // A channel holds one file, so starting another replaces it. The file is recorded even when it
    // is not playable, in which case the channel counts as stopped.
    mini::Channel& c = set[channel];
    c.file.assign(file);
    c.volume = std::clamp(volume, 0.0f, 100.0f);
    c.playing = game(scene).playable(file);
}
}  // namespace

void PlaySoundOnChannel(RuntimeScene& scene, std::string_view file, unsigned int channel, bool, float volume,
                        float) {
    play(scene, game(scene).sounds, file, channel, volume);
}
void PlayMusicOnChannel(RuntimeScene& scene, std::string_view file, unsigned int channel, bool, float volume,
                        float) {
    play(scene, game(scene).musics, file, channel, volume);
}
void StopMusicOnChannel(RuntimeScene& scene, unsigned int channel) { game(scene).musics[channel].playing = false; }
bool SoundStopped(RuntimeScene& scene, unsigned int channel) { return !game(scene).sounds[channel].playing; }
bool MusicStopped(RuntimeScene& scene, unsigned int channel) { return !game(scene).musics[channel].playing; }
bool MusicPlaying(RuntimeScene& scene, unsigned int channel) { return game(scene).musics[channel].playing; }
void SetMusicVolumeOnChannel(RuntimeScene& scene, unsigned int channel, float volume) {
    game(scene).musics[channel].volume = std::clamp(volume, 0.0f, 100.0f);
}
float GetMusicVolumeOnChannel(RuntimeScene& scene, unsigned int channel) { return game(scene).musics[channel].volume; }
void SetGlobalVolume(RuntimeScene& scene, float volume) { game(scene).volume = std::clamp(volume, 0.0f, 100.0f); }
float GetGlobalVolume(RuntimeScene& scene) { return game(scene).volume; }

// --- files and settings: nothing on disk ---

std::string GetProjectSetting(RuntimeScene&, std::string_view) { return ""; }
bool FileExists(RuntimeScene&, std::string_view) { return false; }
void LaunchFile(RuntimeScene& scene, std::string_view file) { game(scene).launched.emplace_back(file); }
void LoadFileInMemory(RuntimeScene&, const std::string&) {}
void UnloadFileFromMemory(RuntimeScene&, const std::string&) {}
bool GroupExists(const std::string& file, const std::string& path, RuntimeScene& scene) {
    // Keys are "file|path" and only an exact match counts: a stored "f|Root/A/B" does not make
    // "f|Root/A" exist.
    return game(scene).values.count(file + "|" + path) > 0;
}
void ReadValueFromFile(const std::string& file, const std::string& path, RuntimeScene& scene,
                       gd::Variable& variable) {
    auto it = game(scene).values.find(file + "|" + path);
    // A missing value leaves the variable as it was, so a default set beforehand survives. A found
    // one makes it a number, and its text then comes from ToString.
    if (it != game(scene).values.end()) variable.SetValue(it->second);
}
void WriteValueInFile(const std::string& file, const std::string& path, double value, RuntimeScene& scene) {
    game(scene).values[file + "|" + path] = value;
}

// --- utilities ---

namespace GDpriv::CommonInstructions {

double Random(double max) {
    // The game whose frame runs on this thread draws.
    if (mini::Game* drawing = mini::Game::current()) return drawing->random(max);
    // Outside a frame there is no game to draw from.
    return 0;
}

std::string ToString(double number) {
    // A whole number below 10^15 in magnitude: its digits, the sign of -0 kept.
    if (number == std::trunc(number) && std::abs(number) < 1e15) {
        // The digits come from the magnitude and the sign is added after, which is how -0 becomes
        // "-0". Below 10^15 the value fits a long long. Infinity fails the size test and NaN the
        // equality, so both go on to the general form.
        std::string digits = std::to_string(static_cast<long long>(std::abs(number)));
        return std::signbit(number) ? "-" + digits : digits;
    }
    // Anything else as printf's "%.15g" writes it.
    char text[32];
    // Fifteen significant digits turn 0.1 + 0.2 into "0.3" and keep 4711.25 as it is. The longest
    // result, with sign, point and a three-digit exponent, is 22 characters, so the buffer
    // suffices.
    const auto written = std::to_chars(text, text + sizeof text, number, std::chars_format::general, 15);
    return std::string(text, written.ptr);
}

}  // namespace GDpriv::CommonInstructions

namespace GDpriv::MathematicalTools {

double floor(double value) { return std::floor(value); }

// The floored remainder: the sign of the modulo.
double mod(double value, double modulo) {
    const double rest = std::fmod(value, modulo);
    // For -7 and 3, fmod gives -1, the signs differ, and the result is 2; for 7 and -3 it is 1 - 3
    // = -2. A remainder of zero is left alone, or it would come out as the modulo itself. A modulo
    // of 0 gives NaN.
    return rest != 0 && (rest < 0) != (modulo < 0) ? rest + modulo : rest;
}

}  // namespace GDpriv::MathematicalTools

namespace GDpriv::StringTools {

// Counts bytes, which equal characters for the single-byte texts that cp1252 produces.
unsigned int StrLen(std::string_view text) { return static_cast<unsigned int>(text.length()); }
// The same character at which the text objects break their lines when they measure themselves.
std::string NewLine() { return std::string(1, '\n'); }

}  // namespace GDpriv::StringTools
