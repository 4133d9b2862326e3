#include "frame/events.h"

#include <algorithm>

#ifdef XOL_CHECK_POSITIONS
#include <cstdio>
#include <cstdlib>
#endif

namespace xol {

namespace {

// A view map of one list, for one service call.
struct One {
    ObjectListsMapEntry entry;
    ObjectListsMap map() const { return ObjectListsMap(&entry, 1); }
};

// A view map of a group's lists.
struct Many {
    InlineVector<ObjectListsMapEntry, 16> entries;
    explicit Many(const Group& g) {
        for (const Member& m : g) entries.push_back({m.name.text, m.list});
    }
    ObjectListsMap map() const { return ObjectListsMap(entries.data(), entries.size()); }
};

}  // namespace

// --- groups ---

InlineVector<Member, 16>& Group::view() const {
    if (!owner_) return members_;
    const auto& slots = owner_->slots_;
    for (; seen_ < slots.size(); ++seen_) {
        const auto& s = slots[seen_];
        const int pos = owner_->ctx_.GetGroupMemberPosition(group_, s.handle);
        if (pos < 0) continue;
        std::size_t at = positions_.size();
        while (at > 0 && positions_[at - 1] > pos) --at;
        positions_.insert(at, pos);
        members_.insert(at, {owner_->ctx_.GetObjectName(s.handle), s.list});
    }
    return members_;
}

// --- events ---

Event::~Event() {
    if (parent_) --parent_->open_;
    for (const Slot& s : slots_) lists_.GiveBack(s.list);
}

Event::Slot* Event::findSlot(ObjectHandle h) {
    if (!(mask_ & bit(h))) return nullptr;
    for (Slot& s : slots_)
        if (s.handle == h) return &s;
    return nullptr;
}

bool Event::implicit(ObjectHandle h) const {
    for (ObjectHandle g : groups_)
        if (ctx_.GetGroupMemberPosition(g, h) >= 0) return true;
    return false;
}

List* Event::lookup(ObjectHandle h, Event* from, bool& found) {
    for (Event* p = from; p; p = p->parent_) {
        if (Slot* s = p->findSlot(h)) {
            found = true;
            return s->list;
        }
        if (!p->groups_.empty() && p->implicit(h)) {
            found = true;
            return nullptr;
        }
    }
    found = false;
    return nullptr;
}

List& Event::addSlot(ObjectHandle h) {
    List* list = lists_.Take();
    slots_.push_back({h, list});
    mask_ |= bit(h);
    return *list;
}

List& Event::take(ObjectHandle h, bool live) {
    if (Slot* s = findSlot(h)) return *s->list;
    if (!groups_.empty() && implicit(h)) return addSlot(h);
    bool found = false;
    const List* inherited = lookup(h, parent_, found);
    List& list = addSlot(h);
    if (found) {
        if (inherited) list = *inherited;
    } else if (live) {
        list = ctx_.GetLiveObjects(h);
    }
    return list;
}

const List& Event::peek(ObjectHandle h) {
    static const List none;
    if (Slot* s = findSlot(h)) return *s->list;
    if (!groups_.empty() && implicit(h)) return none;
    bool found = false;
    const List* inherited = lookup(h, parent_, found);
    if (found) return inherited ? *inherited : none;
    return ctx_.GetLiveObjects(h);
}

List& Event::copyOf(const List& list) {
    List* held = lists_.Take();
    slots_.push_back({kApart, held});
    *held = list;
    return *held;
}

List& Event::allLive(Name name) { return copyOf(ctx_.GetLiveObjects(handle(name))); }

List& Event::objects(Name name) { return take(handle(name), true); }
List& Event::forCreation(Name name) { return take(handle(name), false); }

bool Event::hasGroup(ObjectHandle g) const {
    for (ObjectHandle x : groups_)
        if (x == g) return true;
    return false;
}

// Makes this event hold, for every member of the group, what its own list
// would be: a copy when an enclosing event's list or the live instances are
// not empty; nothing (an implicit empty list) otherwise.
void Event::adopt(ObjectHandle g, const Filter* keep) {
    const auto members = ctx_.GetGroupMemberHandles(g);
    // This event's list of member h from the list it would copy: the copy,
    // or through the filter the instances that pass; none when empty.
    auto give = [&](ObjectHandle h, const List& from) {
        if (!keep) {
            if (!from.empty()) addSlot(h) = from;
            return;
        }
        List* kept = nullptr;
        for (RuntimeObject* o : from)
            if (keep->passes(keep->pred, o)) {
                if (!kept) kept = &addSlot(h);
                kept->push_back(o);
            }
    };
    // The nearest enclosing event that holds the group: every member not
    // listed between here and there is empty there.
    Event* holder = nullptr;
    bool groupsBelow = false;  // other groups on the way, which may hide members
    std::uint64_t masks = 0;
    for (Event* p = parent_; p; p = p->parent_) {
        masks |= p->mask_;
        if (p->hasGroup(g)) {
            holder = p;
            break;
        }
        if (!p->groups_.empty()) groupsBelow = true;
    }
    // This event's list of member h: a copy of the nearest enclosing list
    // (when one may hold it), else of the live instances; nothing when empty.
    auto consider = [&](ObjectHandle h, bool mayBeListed) {
        if (hasOwnList(h)) return;
        if (mayBeListed) {
            bool found = false;
            const List* nearest = lookup(h, parent_, found);
            if (found) {
                if (nearest) give(h, *nearest);
                return;
            }
        }
        give(h, ctx_.GetLiveObjects(h));
    };
    // The members listed by the enclosing events.
    auto listedOnTheWay = [&] {
        for (Event* p = parent_; p; p = p->parent_)
            for (std::size_t i = 0; i < p->slots_.size(); ++i)
                if (ctx_.GetGroupMemberPosition(g, p->slots_[i].handle) >= 0) consider(p->slots_[i].handle, true);
    };
    if (groupsBelow) {
        for (ObjectHandle h : members) consider(h, true);
    } else if (holder) {
        // Every member not listed on the way is empty at the holder. No event
        // on the way holds a group, so the first list of a member met going
        // up is its nearest.
        if (holder == parent_) {
            // One event on the way: its empty lists give nothing.
            for (const Slot& s : holder->slots_) {
                if (s.list->empty() || ctx_.GetGroupMemberPosition(g, s.handle) < 0) continue;
                if (hasOwnList(s.handle)) continue;
                give(s.handle, *s.list);
            }
        } else {
            InlineVector<ObjectHandle, 16> met;
            for (Event* p = parent_;; p = p->parent_) {
                for (const Slot& s : p->slots_) {
                    if (ctx_.GetGroupMemberPosition(g, s.handle) < 0) continue;
                    bool seen = false;
                    for (ObjectHandle m : met) seen = seen || m == s.handle;
                    if (seen) continue;
                    met.push_back(s.handle);
                    if (hasOwnList(s.handle)) continue;
                    give(s.handle, *s.list);
                }
                if (p == holder) break;
            }
        }
    } else {
        // Only members listed on the way up or with live instances can differ from empty.
        listedOnTheWay();
        for (ObjectHandle h : ctx_.GetGroupLiveMembers(g)) consider(h, (masks & bit(h)) != 0);
    }
    groups_.push_back(g);
}

void Event::adoptWhere(Name groupName, const Filter& keep) {
    const ObjectHandle g = handle(groupName);
    if (ctx_.GetGroupMemberHandles(g).empty()) return;
    // The lists the event held before narrow in place, as keep does.
    const std::size_t before = slots_.size();
    if (!hasGroup(g)) adopt(g, &keep);
    for (std::size_t i = 0; i < before; ++i) {
        Slot& s = slots_[i];
        if (s.handle == kApart || ctx_.GetGroupMemberPosition(g, s.handle) < 0) continue;
        detail::narrow(*s.list, [&](RuntimeObject* o) { return keep.passes(keep.pred, o); });
    }
}

Group Event::group(Name groupName) {
    const ObjectHandle g = handle(groupName);
    Group out;
    if (ctx_.GetGroupMemberHandles(g).empty()) return out;
    if (!hasGroup(g)) adopt(g);
    out.owner_ = this;
    out.group_ = g;
    return out;
}

RuntimeObject* Event::create(Name name, double x, double y, std::string_view layer) {
    List& list = forCreation(name);
    std::size_t before = list.size();
    CreateObjectOnScene(scene(), One{{name.text, &list}}.map(), x, y, layer);
    return list.size() > before ? list.back() : nullptr;
}

double Event::count(Name name) { return PickedObjectsCount(One{{name.text, &objects(name)}}.map()); }

bool Event::collide(Name first, Name second, bool inverted) {
    List& a = objects(first);
    List& b = objects(second);
    // Nothing touches an object without a live instance: both lists end
    // empty, as the service leaves them.
    if (!inverted && std::all_of(b.begin(), b.end(), [](RuntimeObject* o) { return o->IsDeleted(); })) {
        a.clear();
        b.clear();
        return false;
    }
    return HitBoxesCollision(One{{first.text, &a}}.map(), One{{second.text, &b}}.map(), inverted);
}

bool Event::collide(Name first, Group& second, bool inverted) {
    List& a = objects(first);
    Many b(second);
    return HitBoxesCollision(One{{first.text, &a}}.map(), b.map(), inverted);
}

void Event::pickAll(Name name) { PickAllObjects(scene(), One{{name.text, &objects(name)}}.map()); }

void Event::pickAll(Group& group) {
    // Every member takes its live instances, implicit ones included.
    if (group.owner_)
        for (ObjectHandle h : ctx_.GetGroupMemberHandles(group.group_))
            if (!group.owner_->findSlot(h) && !ctx_.GetLiveObjects(h).empty()) group.owner_->addSlot(h);
    Many all(group);
    PickAllObjects(scene(), all.map());
}

void Event::pickRandom(Name name) { PickRandomObject(scene(), One{{name.text, &objects(name)}}.map()); }

RuntimeObject* Event::first(Name name) {
    List& list = objects(name);
    return list.empty() ? nullptr : list.front();
}

RuntimeSpriteObject* sprite(RuntimeObject* o) { return o ? o->AsSprite() : nullptr; }
RuntimeTextObject* text(RuntimeObject* o) { return o ? o->AsText() : nullptr; }
RuntimeTiledSpriteObject* tiled(RuntimeObject* o) { return o ? o->AsTiledSprite() : nullptr; }

#ifdef XOL_CHECK_POSITIONS
void checkPosition(const RuntimeVariablesContainer& vars, unsigned int index, std::string_view name,
                   std::string_view owner) {
    const std::string& held = vars.NameAt(index);
    if (held == name) return;
    std::fprintf(stderr, "xol: variable %.*s declared at position %u, but %.*s holds \"%s\" there\n",
                 static_cast<int>(name.size()), name.data(), index, static_cast<int>(owner.size()), owner.data(),
                 held.c_str());
    std::abort();
}

gd::Variable& detail::varAt(RuntimeObject* o, unsigned int index, std::string_view name) {
    if (!o) return RuntimeVariablesContainer::GetBadVariablesContainer().Get(index);
    XOL_CHECK_POSITION(o->GetVariables(), index, name, o->GetName());
    return o->GetVariables().Get(index);
}
#endif

gd::Variable& var(RuntimeObject* o, const TypedVar& v) {
#ifdef XOL_CHECK_POSITIONS
    if (o && o->GetName() != v.type) {
        std::fprintf(stderr, "xol: variable %.*s of %.*s used on %s\n", static_cast<int>(v.name.size()),
                     v.name.data(), static_cast<int>(v.type.size()), v.type.data(), o->GetName().c_str());
        std::abort();
    }
#endif
    return detail::varAt(o, v.index, v.name);
}

namespace detail {
void narrowedUnderSubEvent(std::string_view what) {
#ifdef XOL_CHECK_POSITIONS
    std::fprintf(stderr, "xol: the list of %.*s narrowed while a sub-event of its event is open\n",
                 static_cast<int>(what.size()), what.data());
    std::abort();
#else
    (void)what;
#endif
}
}  // namespace detail

gd::Variable& detail::varNamed(RuntimeObject* o, std::string_view name) {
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
