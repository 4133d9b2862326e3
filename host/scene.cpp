// One visit of a scene: its instances, groups, timers and cameras, and the
// end of each of its frames.
#include "host/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "host/game.h"

// Runs one visit of a scene, which owns its instances in instances_ and lists the undeleted ones
// by object handle in live_. The constructor recycles a previous visit's instances and takes over
// its emptied lists and timer nodes, so that visit must not be used afterwards. create() and
// remove() keep live_ in step and mark the group lists stale. endFrame() moves and drags
// instances, and freeDeleted() then gives back those remove() has marked.
RuntimeScene::RuntimeScene(host::Game& g, const host::SceneDef& d, RuntimeScene* previous) : game(g), def(d) {
    if (previous) {
        for (auto& o : previous->instances_) game.recycle(std::move(o));
        previous->instances_.clear();
        instances_.swap(previous->instances_);
        for (auto& l : previous->live_) l.clear();
        live_.swap(previous->live_);
        // These lists still hold the old visit's members, fresh flags included. They are harmless
        // because liveMembersStale_ starts out true, so the first liveMembers() call drops them.
        liveMembers_.swap(previous->liveMembers_);
        spareTimers_.swap(previous->spareTimers_);
        while (!previous->timers_.empty()) spareTimers_.push_back(previous->timers_.extract(previous->timers_.begin()));
    }
    live_.resize(game.handleCount());
    instances_.reserve(def.instances.size() + 32);
    variables.Reserve(def.variables.size());
    for (const auto& [name, value] : def.variables) variables.Declare(name, value);
}

RuntimeScene::~RuntimeScene() {
    // After a later visit has taken over the storage, instances_ is empty and nothing is recycled
    // twice.
    for (auto& o : instances_) game.recycle(std::move(o));
}

RuntimeScene::Timer& RuntimeScene::timer(std::string_view name) {
    // Timers are never removed, so a timer found stays where it is.
    const auto at = reinterpret_cast<std::uintptr_t>(name.data());
    // The slot comes from the address of the characters: 0x1000 gives (0x200 ^ 0x10) % 32 = 16.
    // The text is still compared, since another name may share the slot or a buffer may have been
    // rewritten in place; either then falls through to the map.
    RecentTimer& recent = recentTimers_[((at >> 3) ^ (at >> 8)) % std::size(recentTimers_)];
    if (recent.name && recent.name->size() == name.size() &&
        std::char_traits<char>::compare(recent.name->data(), name.data(), name.size()) == 0)
        return *recent.timer;
    auto it = timers_.find(name);
    if (it == timers_.end() && !spareTimers_.empty()) {
        auto node = std::move(spareTimers_.back());
        spareTimers_.pop_back();
        // A key can be changed only while its node is outside the map. Timer{} wipes the time and
        // the pause left by the earlier visit.
        node.key().assign(name);
        node.mapped() = Timer{};
        it = timers_.insert(std::move(node)).position;
    } else if (it == timers_.end()) {
        it = timers_.emplace(std::string(name), Timer{}).first;
    }
    recent = {&it->first, &it->second};
    return it->second;
}

const RuntimeScene::Timer* RuntimeScene::findTimer(std::string_view name) const {
    const auto it = timers_.find(name);
    return it == timers_.end() ? nullptr : &it->second;
}

void RuntimeScene::advanceTimers(std::int64_t micros) {
    for (auto& [name, t] : timers_)
        if (!t.paused) t.micros += micros;
}

RuntimeObject* RuntimeScene::create(std::string_view name, double x, double y, std::string_view layer) {
    const ObjectHandle handle = game.handle(name);
    const host::ObjectType* type = game.typeOf(def, handle);
    if (!type) return nullptr;
    host::ObjectPtr o = game.make(*type, *this);
    o->x_ = x;
    o->y_ = y;
    o->layer_.assign(layer);
    o->handle_ = handle;
    host::Object* raw = o.get();
    instances_.push_back(std::move(o));
    // Growing live_ may move its lists, so a reference obtained from live() must not be kept
    // across create().
    if (live_.size() <= raw->handle_) live_.resize(raw->handle_ + 1);
    // Only the step from no instance to one changes which members a group has live; a second
    // instance leaves the group lists valid.
    if (live_[raw->handle_].empty()) liveMembersStale_ = true;
    live_[raw->handle_].push_back(raw);
    return raw;
}

const RuntimeObjList& RuntimeScene::live(ObjectHandle object) const {
    static const RuntimeObjList none;
    return object < live_.size() ? live_[object] : none;
}

std::span<const ObjectHandle> RuntimeScene::liveMembers(ObjectHandle group) {
    // Staleness has two levels: the shared flag clears every group's fresh mark once, then each
    // group is rebuilt only when asked for. The returned span looks into that group's list and
    // holds only until its next rebuild.
    if (liveMembersStale_) {
        for (auto& l : liveMembers_) l.fresh = false;
        liveMembersStale_ = false;
    }
    // A handle that names nothing has no members (and no entry: it may be
    // any number).
    if (group >= game.handleCount()) return {};
    if (group >= liveMembers_.size()) liveMembers_.resize(group + 1);
    auto& l = liveMembers_[group];
    if (!l.fresh) {
        l.members.clear();
        for (ObjectHandle m : game.groupMembers(group))
            if (!live(m).empty()) l.members.push_back(m);
        l.fresh = true;
    }
    return l.members;
}

const RuntimeObjList& RuntimeScene::live(std::string_view name) const { return live(game.handle(name)); }

void RuntimeScene::remove(host::Object* o) {
    // The instance leaves live_ at once but stays owned by instances_ until freeDeleted(), so
    // pointers held in picked lists remain valid meanwhile and are filtered by the deleted mark.
    o->deleted_ = true;
    auto& list = live_[o->handle_];
    list.erase(std::remove(list.begin(), list.end(), o), list.end());
    if (list.empty()) liveMembersStale_ = true;
    if (dragged_ == o) dragged_ = nullptr;
}

int RuntimeScene::layerIndex(const std::string& layer) const {
    // A layer the scene does not declare ranks as 0, level with the first one.
    auto it = std::find(def.layers.begin(), def.layers.end(), layer);
    return it == def.layers.end() ? 0 : static_cast<int>(it - def.layers.begin());
}

void RuntimeScene::endFrame(double mouseX, double mouseY, bool button) {
    double dt = static_cast<double>(game.frameMicros()) / 1e6;
    for (auto& o : instances_) {
        if (o->deleted_ || o->forces_.empty()) continue;
        double fx = 0, fy = 0;
        for (const auto& f : o->forces_) {
            fx += f.x;
            fy += f.y;
        }
        // Forces are in pixels per second: a sum of 100 over a frame of 20000 microseconds moves
        // the instance by 2.
        o->x_ += fx * dt;
        o->y_ += fy * dt;
        // Decay: persistence 0 lasts one frame, 1 until cleared.
        auto& fs = o->forces_;
        for (auto& f : fs) {
            double p = std::clamp(f.persistence, 0.0, 1.0);
            f.x *= p;
            f.y *= p;
        }
        // Runs after the motion, so a force of persistence 0 still acts for one frame before it is
        // dropped. At 0.5, a force of 100 acts as 100, 50, 25 and so on.
        fs.eraseFrom(std::remove_if(fs.begin(), fs.end(),
                                    [](const host::Object::Force& f) { return f.x == 0 && f.y == 0; }));
    }
    // Drag behaviour: a press over an instance that has it active picks the
    // top-most one, which follows the mouse while the button stays down.
    static const std::string drag = "D\xe9pla\xe7" "able";
    // Only the frame in which the button goes down picks an instance; moving onto one with the
    // button already held picks nothing.
    if (button && !wasDown_) {
        dragged_ = nullptr;
        for (auto& o : instances_) {
            if (o->deleted_ || !o->AutomatismActivated(drag)) continue;
            double x = o->GetDrawableX(), y = o->GetDrawableY();
            // The right and bottom edges are outside: with x 10 and width 20, 10 hits and 30
            // misses.
            if (mouseX < x || mouseX >= x + o->GetWidth() || mouseY < y || mouseY >= y + o->GetHeight())
                continue;
            // A higher layer wins first, then the Z-order within the layer. The >= lets the later
            // of two equals in instances_ win.
            if (!dragged_ || layerIndex(o->layer_) > layerIndex(dragged_->layer_) ||
                (o->layer_ == dragged_->layer_ && o->zOrder_ >= dragged_->zOrder_))
                dragged_ = o.get();
        }
    } else if (button && dragged_ && dragged_->AutomatismActivated(drag)) {
        // Moving by the mouse's change since the last frame keeps the point where the instance was
        // grabbed under the cursor. lastMouseX_ and lastMouseY_ are updated even while the
        // behaviour is off, so switching it back on causes no jump.
        dragged_->x_ += mouseX - lastMouseX_;
        dragged_->y_ += mouseY - lastMouseY_;
    }
    if (!button) dragged_ = nullptr;
    wasDown_ = button;
    lastMouseX_ = mouseX;
    lastMouseY_ = mouseY;
}

void RuntimeScene::freeDeleted() {
    // Closes the gaps in place and keeps the order, which the drag's tie-break depends on: A,
    // deleted B, C becomes A, C, with B recycled. No list may still point to a deleted instance
    // after this.
    std::size_t kept = 0;
    for (auto& o : instances_) {
        if (o->deleted_) game.recycle(std::move(o));
        else instances_[kept++] = std::move(o);
    }
    instances_.resize(kept);
}

double RuntimeScene::zoom(std::string_view layer, unsigned int camera) const {
    // A camera never set in this visit has zoom 1; zooms are not carried over from the previous
    // visit.
    for (const Zoom& c : zooms_)
        if (c.camera == camera && c.layer == layer) return c.z;
    return 1.0;
}

void RuntimeScene::setZoom(std::string_view layer, unsigned int camera, double z) {
    for (Zoom& c : zooms_)
        if (c.camera == camera && c.layer == layer) {
            c.z = z;
            return;
        }
    zooms_.push_back({std::string(layer), camera, z});
}
