#include "host/scene.h"

#include <algorithm>
#include <cmath>

#include "host/game.h"

RuntimeScene::RuntimeScene(host::Game& g, const host::SceneDef& d) : game(g), def(d) {
    for (const auto& [name, value] : def.variables) variables.Declare(name, value);
}

RuntimeScene::~RuntimeScene() = default;

RuntimeScene::Timer& RuntimeScene::timer(const std::string& name) { return timers_[name]; }

void RuntimeScene::advanceTimers(std::int64_t micros) {
    for (auto& [name, t] : timers_)
        if (!t.paused) t.micros += micros;
}

RuntimeObject* RuntimeScene::create(const std::string& name, double x, double y,
                                    const std::string& layer) {
    const host::ObjectType* type = game.project().type(def, name);
    if (!type) return nullptr;
    std::unique_ptr<RuntimeObject> o;
    switch (type->kind) {
        case host::Kind::Sprite: o = std::make_unique<RuntimeSpriteObject>(*type, *this); break;
        case host::Kind::Text: o = std::make_unique<RuntimeTextObject>(*type, *this); break;
        case host::Kind::TiledSprite: o = std::make_unique<RuntimeTiledSpriteObject>(*type, *this); break;
    }
    o->x_ = x;
    o->y_ = y;
    o->layer_ = layer;
    RuntimeObject* raw = o.get();
    instances_.push_back(std::move(o));
    live_[name].push_back(raw);
    return raw;
}

const RuntimeObjList& RuntimeScene::live(const std::string& name) const {
    static const RuntimeObjList none;
    auto it = live_.find(name);
    return it == live_.end() ? none : it->second;
}

void RuntimeScene::remove(RuntimeObject* o) {
    o->deleted_ = true;
    auto& list = live_[o->GetName()];
    list.erase(std::remove(list.begin(), list.end(), o), list.end());
    if (dragged_ == o) dragged_ = nullptr;
}

int RuntimeScene::layerIndex(const std::string& layer) const {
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
        o->x_ += fx * dt;
        o->y_ += fy * dt;
        // Decay: persistence 0 lasts one frame, 1 until cleared.
        auto& fs = o->forces_;
        for (auto& f : fs) {
            double p = std::clamp(f.persistence, 0.0, 1.0);
            f.x *= p;
            f.y *= p;
        }
        fs.erase(std::remove_if(fs.begin(), fs.end(),
                                [](const RuntimeObject::Force& f) { return f.x == 0 && f.y == 0; }),
                 fs.end());
    }
    // Drag behaviour: a press over an instance that has it active picks the
    // top-most one, which follows the mouse while the button stays down.
    static const std::string drag = "D\xe9pla\xe7" "able";
    if (button && !wasDown_) {
        dragged_ = nullptr;
        for (auto& o : instances_) {
            if (o->deleted_ || !o->AutomatismActivated(drag)) continue;
            double x = o->GetDrawableX(), y = o->GetDrawableY();
            if (mouseX < x || mouseX >= x + o->GetWidth() || mouseY < y || mouseY >= y + o->GetHeight())
                continue;
            if (!dragged_ || layerIndex(o->layer_) > layerIndex(dragged_->layer_) ||
                (o->layer_ == dragged_->layer_ && o->zOrder_ >= dragged_->zOrder_))
                dragged_ = o.get();
        }
    } else if (button && dragged_ && dragged_->AutomatismActivated(drag)) {
        dragged_->x_ += mouseX - lastMouseX_;
        dragged_->y_ += mouseY - lastMouseY_;
    }
    if (!button) dragged_ = nullptr;
    wasDown_ = button;
    lastMouseX_ = mouseX;
    lastMouseY_ = mouseY;
}

void RuntimeScene::freeDeleted() {
    instances_.erase(std::remove_if(instances_.begin(), instances_.end(),
                                    [](const std::unique_ptr<RuntimeObject>& o) { return o->deleted_; }),
                     instances_.end());
}

double RuntimeScene::zoom(const std::string& layer, unsigned int camera) const {
    auto it = zooms_.find({layer, camera});
    return it == zooms_.end() ? 1.0 : it->second;
}

void RuntimeScene::setZoom(const std::string& layer, unsigned int camera, double z) {
    zooms_[{layer, camera}] = z;
}
