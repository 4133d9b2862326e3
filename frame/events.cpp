#include "frame/events.h"

#include <functional>

namespace xol {

namespace {
std::size_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
}  // namespace

Event::Entry* Event::find(std::string_view name, std::size_t hash) {
    for (auto& e : entries_)
        if (e->hash == hash && e->name == name) return e.get();
    return nullptr;
}

const List* Event::inherited(std::string_view name, std::size_t hash) const {
    for (Event* p = parent_; p; p = p->parent_)
        if (Entry* e = p->find(name, hash)) return &e->list;
    return nullptr;
}

List& Event::add(std::string_view name, std::size_t hash, List initial) {
    entries_.push_back(std::make_unique<Entry>(Entry{hash, std::string(name), std::move(initial)}));
    return entries_.back()->list;
}

List& Event::objects(std::string_view name) {
    const std::size_t h = hashOf(name);
    if (Entry* e = find(name, h)) return e->list;
    if (const List* p = inherited(name, h)) return add(name, h, *p);
    return add(name, h, ctx_.GetObjectsRawPointers(std::string(name)));
}

List& Event::forCreation(std::string_view name) {
    const std::size_t h = hashOf(name);
    if (Entry* e = find(name, h)) return e->list;
    if (const List* p = inherited(name, h)) return add(name, h, *p);
    return add(name, h, {});
}

Group Event::group(std::string_view groupName) {
    Group g;
    for (const auto& member : ctx_.GetGroupMembers(std::string(groupName)))
        g.push_back({&member, &objects(member)});
    return g;
}

Group Event::groupForCreation(std::string_view groupName) {
    Group g;
    for (const auto& member : ctx_.GetGroupMembers(std::string(groupName)))
        g.push_back({&member, &forCreation(member)});
    return g;
}

ObjectListsMap Event::map(std::string_view name) {
    List& list = objects(name);
    return ctx_.ClearObjectListsMap().AddObjectListToMap(find(name, hashOf(name))->name, list).ReturnObjectListsMap();
}

ObjectListsMap Event::map(const Group& group) {
    ctx_.ClearObjectListsMap();
    for (const auto& m : group) ctx_.AddObjectListToMap(*m.name, *m.list);
    return ctx_.ReturnObjectListsMap();
}

RuntimeObject* Event::create(std::string_view name, double x, double y, const std::string& layer) {
    List& list = forCreation(name);
    std::size_t before = list.size();
    CreateObjectOnScene(scene(),
                        ctx_.ClearObjectListsMap().AddObjectListToMap(find(name, hashOf(name))->name, list).ReturnObjectListsMap(),
                        x, y, layer);
    return list.size() > before ? list.back() : nullptr;
}

RuntimeObject* Event::createFromGroup(std::string_view groupName, const std::string& member, double x,
                                      double y, const std::string& layer) {
    Group g = groupForCreation(groupName);
    List* target = nullptr;
    for (auto& m : g)
        if (*m.name == member) target = m.list;
    std::size_t before = target ? target->size() : 0;
    CreateObjectFromGroupOnScene(scene(), map(g), member, x, y, layer);
    return target && target->size() > before ? target->back() : nullptr;
}

double Event::count(const Group& group) {
    double n = 0;
    for (const auto& m : group)
        for (auto* o : *m.list)
            if (!o->IsDeleted()) ++n;
    return n;
}

bool Event::collide(std::string_view first, std::string_view second, bool inverted) {
    ObjectListsMap a = map(first);
    ObjectListsMap b = map(second);
    return HitBoxesCollision(a, b, inverted);
}

bool Event::collide(std::string_view first, Group& second, bool inverted) {
    ObjectListsMap a = map(first);
    ObjectListsMap b = map(second);
    return HitBoxesCollision(a, b, inverted);
}

void Event::pickAll(Group& group) { PickAllObjects(scene(), map(group)); }

RuntimeObject* Event::first(std::string_view name) {
    List& list = objects(name);
    return list.empty() ? nullptr : list.front();
}

RuntimeObject* Event::first(const Group& group) {
    for (const auto& m : group)
        if (!m.list->empty()) return m.list->front();
    return nullptr;
}

RuntimeSpriteObject* sprite(RuntimeObject* o) { return dynamic_cast<RuntimeSpriteObject*>(o); }
RuntimeTextObject* text(RuntimeObject* o) { return dynamic_cast<RuntimeTextObject*>(o); }
RuntimeTiledSpriteObject* tiled(RuntimeObject* o) { return dynamic_cast<RuntimeTiledSpriteObject*>(o); }

gd::Variable& var(RuntimeObject* o, unsigned int index) {
    return o ? o->GetVariables().Get(index)
             : RuntimeVariablesContainer::GetBadVariablesContainer().Get(index);
}

gd::Variable& var(RuntimeObject* o, const std::string& name) {
    return o ? o->GetVariables().Get(name)
             : RuntimeVariablesContainer::GetBadVariablesContainer().Get(name);
}

double opacity(RuntimeObject* o) {
    if (auto* s = sprite(o)) return s->GetOpacity();
    if (auto* t = text(o)) return t->GetOpacity();
    if (auto* ts = tiled(o)) return ts->GetOpacity();
    return 0;
}

void setOpacity(RuntimeObject* o, double value) {
    if (auto* s = sprite(o)) s->SetOpacity(value);
    else if (auto* t = text(o)) t->SetOpacity(value);
    else if (auto* ts = tiled(o)) ts->SetOpacity(value);
}

int animation(RuntimeObject* o) {
    auto* s = sprite(o);
    return s ? s->GetCurrentAnimation() : 0;
}

void setAnimation(RuntimeObject* o, double value) {
    if (auto* s = sprite(o)) s->SetCurrentAnimation(toInt(value));
}

int frameOf(RuntimeObject* o) {
    auto* s = sprite(o);
    return s ? s->GetSprite() : 0;
}

void setFrame(RuntimeObject* o, double value) {
    if (auto* s = sprite(o)) s->SetSprite(toInt(value));
}

}  // namespace xol
