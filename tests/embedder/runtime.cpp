// A minimal runtime of its own, written from docs/abi.md and runtime/ alone:
// it links nothing of the host, defines every service the game library
// imports, loads the library and plays the language scene.
#include "tests/embedder/runtime.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

extern "C" __attribute__((visibility("default"))) const unsigned int XOL_RUNTIME_INTERFACE_MARKER =
    XOL_RUNTIME_INTERFACE;

namespace mini {

namespace {

thread_local Game* t_game = nullptr;

// UTF-8 data to Windows-1252: enough for the texts of the project data.
std::string cp1252(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
            out += cp < 0x100 ? static_cast<char>(cp) : '?';
        } else {
            while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
            out += '?';
        }
    }
    return out;
}

nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return nlohmann::json::parse(in, nullptr, true, true);
}

gd::Variable value(const nlohmann::json& v) {
    if (v.is_number()) return gd::Variable(v.get<double>());
    if (v.is_string()) return gd::Variable(cp1252(v.get<std::string>()));
    gd::Variable s;
    for (auto it = v.begin(); it != v.end(); ++it) s.GetChild(cp1252(it.key())) = value(*it);
    return s;
}

std::vector<std::pair<std::string, gd::Variable>> variables(const nlohmann::json& list) {
    std::vector<std::pair<std::string, gd::Variable>> out;
    for (const auto& v : list)
        out.emplace_back(cp1252(v.at("name").get<std::string>()),
                         v.contains("value") ? value(v["value"]) : gd::Variable());
    return out;
}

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
    t.kind = kind == "text" ? Kind::text : kind == "tiled" ? Kind::tiled : Kind::sprite;
    if (v.contains("variables")) t.variables = variables(v["variables"]);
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
    for (const auto& [name, v] : type.variables) variables_.Declare(name, v);
}

void Object::PutAroundAPosition(double x, double y, double distance, double angle) {
    if (deleted_) return;
    const double a = angle * 3.14159265358979323846 / 180;
    x_ += x + std::cos(a) * distance - (GetDrawableX() + GetWidth() / 2);
    y_ += y + std::sin(a) * distance - (GetDrawableY() + GetHeight() / 2);
}

void Object::DeleteFromScene(RuntimeScene& scene) {
    if (deleted_) return;
    deleted_ = true;
    auto& live = scene.live(scene.game.handle(type_.name));
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void Object::AddForceUsingPolarCoordinates(double angle, double length, double persistence) {
    const double a = angle * 3.14159265358979323846 / 180;
    AddForce(std::cos(a) * length, std::sin(a) * length, persistence);
}

bool Object::IsStopped() const {
    double x = 0, y = 0;
    for (const Force& f : forces_) {
        x += f.x;
        y += f.y;
    }
    return x == 0 && y == 0;
}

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
    x_ += x * seconds;
    y_ += y * seconds;
    for (Force& f : forces_) {
        const double p = std::clamp(f.persistence, 0.0, 1.0);
        f.x *= p;
        f.y *= p;
    }
    std::erase_if(forces_, [](const Force& f) { return f.x == 0 && f.y == 0; });
}

void Sprite::SetCurrentAnimation(int animation) {
    if (deleted_ || animation < 0 || animation >= static_cast<int>(type_.animations.size())) return;
    if (animation != animation_) frame_ = 0;
    animation_ = animation;
}

void Sprite::SetSprite(int frame) {
    if (!deleted_ && frame >= 0 && frame < current().frames) frame_ = frame;
}

void Sprite::ChangeScale(double value, std::string_view op) {
    if (deleted_) return;
    if (op == "=") scaleX_ = scaleY_ = value;
    else if (op == "+") scaleX_ += value, scaleY_ += value;
}

double Sprite::GetPointX(std::string_view point) const {
    auto it = current().points.find(std::string(point));
    return it == current().points.end() ? x_ : GetDrawableX() + it->second.first * scaleX_;
}

double Sprite::GetPointY(std::string_view point) const {
    auto it = current().points.find(std::string(point));
    return it == current().points.end() ? y_ : GetDrawableY() + it->second.second * scaleY_;
}

double Text::GetWidth() const {
    return type_.width > 0 ? type_.width : 0.5 * characterSize_ * static_cast<double>(text_.size());
}

double Text::GetHeight() const { return type_.height > 0 ? type_.height : characterSize_; }

}  // namespace mini

// --- the scene ---

RuntimeObject* RuntimeScene::create(std::string_view object, double x, double y, std::string_view layer) {
    using namespace mini;
    const Type* t = game.type(object);
    if (!t) return nullptr;
    std::unique_ptr<Object> o;
    switch (t->kind) {
        case Kind::sprite: o = std::make_unique<Sprite>(*t, *this, x, y, layer); break;
        case Kind::text: o = std::make_unique<Text>(*t, *this, x, y, layer); break;
        case Kind::tiled: o = std::make_unique<Tiled>(*t, *this, x, y, layer); break;
    }
    Object* raw = o.get();
    instances.push_back(std::move(o));
    live(game.handle(t->name)).push_back(raw);
    return raw;
}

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
        const ObjectHandle g = handle(cp1252(it.key()));
        for (const auto& m : *it) groups_[g].push_back(handle(cp1252(m.get<std::string>())));
    }
    for (const auto& file : std::filesystem::directory_iterator(data / "objects"))
        if (file.path().extension() == ".json") {
            const auto objects = readJson(file.path())["objects"];
            for (auto it = objects.begin(); it != objects.end(); ++it)
                types_.emplace(cp1252(it.key()), readType(cp1252(it.key()), *it));
        }
    library_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) throw std::runtime_error(dlerror());
}

Game::~Game() {
    scene_.reset();
    if (library_) dlclose(library_);
}

ObjectHandle Game::handle(std::string_view name) {
    auto it = handles_.find(std::string(name));
    if (it != handles_.end()) return it->second;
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

void* Game::symbol(const char* name) const { return dlsym(library_, name); }

void Game::request(std::string_view scene) {
    requested.emplace_back(scene);
    std::error_code ec;
    if (std::filesystem::is_regular_file(data_ / "scenes" / (std::string(scene) + ".json"), ec))
        pending_.assign(scene);
}

int Game::frame() {
    Game* before = t_game;
    t_game = this;
    if (!pending_.empty()) {
        const std::string name = pending_;
        pending_.clear();
        scene_.reset();
        scene_ = std::make_unique<RuntimeScene>(*this, name);
        const auto def = readJson(data_ / "scenes" / (name + ".json"));
        if (def.contains("variables"))
            for (const auto& [n, v] : variables(def["variables"])) scene_->variables.Declare(n, v);
        if (def.contains("objects"))
            for (auto it = def["objects"].begin(); it != def["objects"].end(); ++it)
                types_.insert_or_assign(cp1252(it.key()), readType(cp1252(it.key()), *it));
        for (const auto& in : def.value("instances", nlohmann::json::array())) {
            RuntimeObject* o = scene_->create(cp1252(in.at("object").get<std::string>()), in.value("x", 0.0),
                                              in.value("y", 0.0), cp1252(in.value("layer", std::string())));
            if (!o) continue;
            o->SetZOrder(in.value("z", 0));
            if (in.contains("variables"))
                for (auto it = in["variables"].begin(); it != in["variables"].end(); ++it)
                    o->GetVariables().Get(cp1252(it.key())) = value(*it);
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
        for (char c : name) entry += c == '-' ? std::string("_45") : std::string(1, c);
        entry_ = reinterpret_cast<int (*)(RuntimeContext*)>(symbol(entry.c_str()));
    } else {
        for (auto& [n, t] : scene_->timers)
            if (!t.paused) t.seconds += frameSeconds;
    }
    int answer = -1;
    if (entry_) {
        RuntimeContext context(scene_.get());
        answer = entry_(&context);
    }
    scene_->firstFrame = false;
    for (auto& o : scene_->instances)
        if (!o->deleted_) o->move(frameSeconds);
    std::erase_if(scene_->instances, [](const std::unique_ptr<Object>& o) { return o->deleted_; });
    ++frames;
    t_game = before;
    return answer;
}

double Game::random(double max) {
    if (!(max >= 1)) return 0;
    const auto n = static_cast<std::uint64_t>(std::min(max, 9007199254740992.0));
    return static_cast<double>(rng_() % (n + 1));
}

Game* Game::current() { return t_game; }

}  // namespace mini

// --- variables ---

namespace gd {

Variable::Variable() = default;
Variable::Variable(double value) : value_(value) {}
Variable::Variable(const std::string& text) : text_(text), isText_(true) {}
Variable::Variable(const Variable& other) { *this = other; }
Variable::~Variable() = default;

Variable& Variable::operator=(const Variable& other) {
    if (this == &other) return *this;
    std::map<std::string, std::unique_ptr<Variable>, std::less<>> children;
    for (const auto& [name, child] : other.children_) children[name] = std::make_unique<Variable>(*child);
    value_ = other.value_;
    text_ = other.text_;
    isText_ = other.isText_;
    children_ = std::move(children);
    return *this;
}

double Variable::TextValue() const { return std::strtod(text_.c_str(), nullptr); }

const std::string& Variable::GetString() const {
    if (!isText_) text_ = GDpriv::CommonInstructions::ToString(value_);
    return text_;
}

void Variable::SetValue(double value) {
    value_ = value;
    isText_ = false;
}

void Variable::SetString(const std::string& text) {
    text_ = text;
    isText_ = true;
}

Variable& Variable::operator+=(const std::string& text) {
    SetString(GetString() + text);
    return *this;
}

Variable& Variable::GetChild(std::string_view name) {
    auto it = children_.find(name);
    if (it == children_.end()) it = children_.emplace(std::string(name), std::make_unique<Variable>()).first;
    return *it->second;
}

std::vector<std::string> Variable::GetChildNames() const {
    std::vector<std::string> out;
    for (const auto& [name, child] : children_) out.push_back(name);
    return out;
}

}  // namespace gd

RuntimeVariablesContainer::RuntimeVariablesContainer() = default;
RuntimeVariablesContainer::~RuntimeVariablesContainer() = default;

gd::Variable& RuntimeVariablesContainer::Get(std::string_view name) {
    if (this == &GetBadVariablesContainer()) return GetBadVariable();
    for (auto& [n, v] : declared_)
        if (n == name) return v;
    for (auto& [n, v] : added_)
        if (n == name) return *v;
    added_.emplace_back(std::string(name), std::make_unique<gd::Variable>());
    return *added_.back().second;
}

const std::string& RuntimeVariablesContainer::NameAt(unsigned int index) const {
    static const std::string none;
    if (index < declared_.size()) return declared_[index].first;
    index -= static_cast<unsigned int>(declared_.size());
    return index < added_.size() ? added_[index].first : none;
}

gd::Variable& RuntimeVariablesContainer::GetAdded(unsigned int index) {
    index -= static_cast<unsigned int>(declared_.size());
    return index < added_.size() ? *added_[index].second : GetBadVariable();
}

gd::Variable& RuntimeVariablesContainer::Declare(const std::string& name, const gd::Variable& value) {
    declared_.emplace_back(name, value);
    return declared_.back().second;
}

RuntimeVariablesContainer& RuntimeVariablesContainer::GetBadVariablesContainer() {
    static RuntimeVariablesContainer bad;
    return bad;
}

namespace {
void zero(gd::Variable& v) {
    v.SetValue(0);
    for (const std::string& name : v.GetChildNames()) zero(v.GetChild(name));
}
}  // namespace

gd::Variable& RuntimeVariablesContainer::GetBadVariable() {
    static thread_local gd::Variable placeholder;
    zero(placeholder);
    return placeholder;
}

const std::string& GetVariableString(const gd::Variable& variable) { return variable.GetString(); }

// --- context, working lists, maps ---

namespace {
mini::Game& game(RuntimeScene& scene) { return scene.game; }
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
    auto& out = scene->liveMembers[group];
    out.clear();
    for (ObjectHandle m : scene->game.members(group))
        if (!scene->live(m).empty()) out.push_back(m);
    return out;
}
RuntimeWorkingLists& RuntimeContext::GetWorkingLists() { return scene->game.lists; }

RuntimeObjList* RuntimeWorkingLists::Grow() {
    all_.push_back(std::make_unique<RuntimeObjList>());
    free_.reserve(all_.size());
    return all_.back().get();
}

RuntimeObjList*& ObjectListsMap::operator[](std::string_view name) {
    if (data_ != owned_.data()) {  // a view: own copies of its entries
        std::vector<ObjectListsMapEntry> entries(data_, data_ + size_);
        names_.clear();
        owned_.clear();
        for (const auto& e : entries) {
            names_.emplace_front(e.first);
            owned_.push_back({names_.front(), e.second});
        }
        std::sort(owned_.begin(), owned_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    auto at = std::lower_bound(owned_.begin(), owned_.end(), name,
                               [](const ObjectListsMapEntry& e, std::string_view n) { return e.first < n; });
    if (at == owned_.end() || at->first != name) {
        names_.emplace_front(name);
        at = owned_.insert(at, {names_.front(), nullptr});
    }
    data_ = owned_.data();
    size_ = owned_.size();
    return at->second;
}

// --- scene, window, input, timers ---

bool SceneJustBegins(RuntimeScene& scene) { return scene.firstFrame; }
void ChangeScene(RuntimeScene& scene, std::string_view name) { game(scene).request(name); }
void SetWindowTitle(RuntimeScene& scene, std::string_view title) { game(scene).title.assign(title); }
void SetCameraZoom(RuntimeScene& scene, double zoom, std::string_view layer, unsigned int camera) {
    scene.zooms[{std::string(layer), camera}] = zoom;
}
double GetElapsedTimeInSeconds(RuntimeScene& scene) {
    if (game(scene).throwAtFrame == game(scene).frames) throw std::runtime_error("the clock is gone");
    return game(scene).frameSeconds;
}
double GetCursorXPosition(RuntimeScene& scene, std::string_view layer, unsigned int camera) {
    auto it = scene.zooms.find({std::string(layer), camera});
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

void ResetTimer(RuntimeScene& scene, std::string_view name) { scene.timer(name).seconds = 0; }
bool TimerElapsedTime(RuntimeScene& scene, double seconds, std::string_view name) {
    return scene.timer(name).seconds >= seconds;
}
void PauseTimer(RuntimeScene& scene, std::string_view name) { scene.timer(name).paused = true; }
void UnPauseTimer(RuntimeScene& scene, std::string_view name) { scene.timer(name).paused = false; }
bool TimerPaused(RuntimeScene& scene, std::string_view name) { return scene.timer(name).paused; }

// --- objects and picking ---

void PickAllObjects(RuntimeScene& scene, const ObjectListsMap& objects) {
    for (const auto& [name, list] : objects) *list = scene.live(game(scene).handle(name));
}

void PickRandomObject(RuntimeScene& scene, const ObjectListsMap& objects) {
    std::vector<std::pair<RuntimeObjList*, RuntimeObject*>> all;
    for (const auto& [name, list] : objects)
        for (RuntimeObject* o : *list)
            if (alive(o)) all.emplace_back(list, o);
    for (const auto& [name, list] : objects) list->clear();
    if (all.empty()) return;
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
    const Box* b = nullptr;
    for (const Box& m : mine)
        if (m.o == o) b = &m;
    for (const Box& q : others)
        if (q.o != o && b->x < q.x + q.w && q.x < b->x + b->w && b->y < q.y + q.h && q.y < b->y + b->h) return true;
    return false;
}
void narrow(const ObjectListsMap& m, const std::vector<Box>& mine, const std::vector<Box>& others, bool inverted) {
    for (const auto& [name, list] : m)
        std::erase_if(*list, [&](RuntimeObject* o) { return !alive(o) || touches(o, mine, others) == inverted; });
}
}  // namespace

bool HitBoxesCollision(const ObjectListsMap& first, const ObjectListsMap& second, bool inverted) {
    const std::vector<Box> a = boxes(first), b = boxes(second);
    narrow(first, a, b, inverted);
    bool any = false;
    for (const auto& e : first) any = any || !e.second->empty();
    narrow(second, b, a, inverted);
    return any;
}

void CreateObjectOnScene(RuntimeScene& scene, const ObjectListsMap& objects, double x, double y,
                         std::string_view layer) {
    if (objects.empty()) return;
    if (RuntimeObject* o = scene.create(objects.begin()->first, x, y, layer)) objects.begin()->second->push_back(o);
}

void CreateObjectFromGroupOnScene(RuntimeScene& scene, const ObjectListsMap& objects, std::string_view name,
                                  double x, double y, std::string_view layer) {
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
    return game(scene).values.count(file + "|" + path) > 0;
}
void ReadValueFromFile(const std::string& file, const std::string& path, RuntimeScene& scene,
                       gd::Variable& variable) {
    auto it = game(scene).values.find(file + "|" + path);
    if (it != game(scene).values.end()) variable.SetValue(it->second);
}
void WriteValueInFile(const std::string& file, const std::string& path, double value, RuntimeScene& scene) {
    game(scene).values[file + "|" + path] = value;
}

// --- utilities ---

namespace GDpriv {
namespace CommonInstructions {
double Random(double max) {
    mini::Game* g = mini::Game::current();
    return g ? g->random(max) : 0;
}
std::string ToString(double number) {
    char buf[40];
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", number);
    else
        std::snprintf(buf, sizeof buf, "%.15g", number);
    return buf;
}
}  // namespace CommonInstructions
namespace MathematicalTools {
double floor(double value) { return std::floor(value); }
double mod(double value, double modulo) { return value - modulo * std::floor(value / modulo); }
}  // namespace MathematicalTools
namespace StringTools {
unsigned int StrLen(std::string_view text) { return static_cast<unsigned int>(text.size()); }
std::string NewLine() { return "\n"; }
}  // namespace StringTools
}  // namespace GDpriv
