// Event evaluation: working lists of picked instances per event, taken the
// way the runtime's event rules take them, and typed picks the sheets use to
// read as events (conditions narrow lists, actions run per instance).
//
//   Event e(ctx);                                    // a top-level event
//   auto zones = e.pick<obj::ZoneAction>();          // all live instances
//   if (zones.keep([](RuntimeObject& o) { return opacity(o) > 0; }))
//       zones.each([](auto z) { var(z, obj::ZoneAction::Verrouille) = 1; });
//   { Event sub(e); ... }                            // a sub-event: copies of e's lists
//
// A pick's instances take only the variables of their type (or family);
// another type's variable does not compile. Names are resolved to the
// runtime's handles; an event's lists are working lists the runtime keeps
// between frames. A group's member without instances and without an
// enclosing event's list stays implicit: an empty list that is made only
// when an event names that member.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "frame/names.h"
#include "runtime/RuntimeContext.h"

// In check builds (XOL_CHECK_POSITIONS) every variable read at a declared
// position first checks that the container holds the declared name there,
// and stops the program when it does not; the program also stops when a
// TypedVar is used on an instance of another type, and when an event's list
// is narrowed while a sub-event of that event is open.
#ifdef XOL_CHECK_POSITIONS
#define XOL_CHECK_POSITION(container, index, name, owner) ::xol::checkPosition(container, index, name, owner)
#else
#define XOL_CHECK_POSITION(container, index, name, owner) ((void)0)
#endif

namespace xol {

using List = RuntimeObjList;

#ifdef XOL_CHECK_POSITIONS
void checkPosition(const RuntimeVariablesContainer& vars, unsigned int index, std::string_view name,
                   std::string_view owner);
#endif

// A name as the toolkit takes it: a declared name, its hash known at compile
// time, or any text.
struct Name {
    std::string_view text;
    std::uint64_t hash;
    constexpr Name(const ObjectName& n) : text(n.text), hash(n.hash) {}
    constexpr Name(std::string_view t) : text(t), hash(nameHash(t)) {}
    Name(const std::string& t) : Name(std::string_view(t)) {}
    constexpr Name(const char* t) : Name(std::string_view(t)) {}
};

// A member's name in a group a scene puts together.
struct MemberName {
    std::string_view text;
    constexpr MemberName() = default;
    constexpr MemberName(const ObjectName* n) : text(n->text) {}
    constexpr MemberName(std::string_view n) : text(n) {}
};

struct Member {
    MemberName name;
    List* list;
};

// Storage that keeps its first N elements inline.
template <class T, std::size_t N>
class InlineVector {
public:
    InlineVector() = default;
    InlineVector(const InlineVector& o) { *this = o; }
    InlineVector& operator=(const InlineVector& o) {
        if (this == &o) return *this;
        clear();
        for (const T& v : o) push_back(v);
        return *this;
    }
    void push_back(const T& v) {
        if (size_ < N) fixed_[size_] = v;
        else if (size_ == N) {
            more_.assign(fixed_, fixed_ + N);
            more_.push_back(v);
        } else more_.push_back(v);
        ++size_;
    }
    void insert(std::size_t at, const T& v) {
        push_back(v);
        T* d = data();
        for (std::size_t i = size_ - 1; i > at; --i) d[i] = d[i - 1];
        d[at] = v;
    }
    void clear() {
        size_ = 0;
        more_.clear();
    }
    T* data() { return size_ > N ? more_.data() : fixed_; }
    const T* data() const { return size_ > N ? more_.data() : fixed_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }

private:
    T fixed_[N];
    std::size_t size_ = 0;
    std::vector<T> more_;
};

class Event;
template <class T>
class Obj;
// The type of an object chosen at run time; it declares no variables.
struct AnyObject {};
template <class T>
class Pick;
template <class G>
class GroupPick;

// The lists of a group's members, in the group's member order: a view of an
// event's lists (members it holds no list for are empty), or the members a
// scene pushes.
class Group {
public:
    Group() = default;
    void push_back(const Member& m) { members_.push_back(m); }
    std::size_t size() const { return view().size(); }
    bool empty() const { return view().empty(); }
    Member* begin() { return view().begin(); }
    Member* end() { return view().end(); }
    const Member* begin() const { return view().begin(); }
    const Member* end() const { return view().end(); }

private:
    friend class Event;
    InlineVector<Member, 16>& view() const;

    Event* owner_ = nullptr;
    ObjectHandle group_ = 0;
    mutable std::size_t seen_ = 0;  // the owner's lists already looked at
    mutable InlineVector<Member, 16> members_;
    mutable InlineVector<int, 16> positions_;
};

// The caller's event, for a function whose events are sub-events of it: the
// only use of a Within is to open a sub-event (Event e(within)), so such a
// function cannot act inside its caller's event.
class Within {
public:
    Within(Event& parent) : parent_(parent) {}  // NOLINT: taken from the caller's event

private:
    friend class Event;
    Event& parent_;
};

class Event {
public:
    explicit Event(Within parent) : Event(parent.parent_) {}
    explicit Event(RuntimeContext& ctx) : ctx_(ctx), parent_(nullptr), lists_(ctx.GetWorkingLists()) {}
    explicit Event(Event& parent) : ctx_(parent.ctx_), parent_(&parent), lists_(parent.lists_) { ++parent.open_; }
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    RuntimeContext& ctx() const { return ctx_; }
    RuntimeScene& scene() const { return *ctx_.scene; }

    // The event's list of an object: a copy of the nearest enclosing event's
    // list, else every live instance.
    List& objects(Name name);
    // The same for an event whose first use of the object creates it: a copy
    // of the nearest enclosing event's list, else an empty list.
    List& forCreation(Name name);
    // The lists of every member of a group, in the group's member order.
    Group group(Name groupName);
    // Working lists held apart from the event's lists until the event ends: a
    // copy of a list, and every live instance of an object whatever was picked.
    List& copyOf(const List& list);
    List& allLive(Name name);

    // Services on the event's lists.
    RuntimeObject* create(Name name, double x, double y, std::string_view layer);
    double count(Name name);
    bool collide(Name first, Name second, bool inverted = false);
    bool collide(Name first, Group& second, bool inverted = false);
    template <class G>
    bool collide(Name first, GroupPick<G>& second, bool inverted = false) {
        return collide(first, second.members(), inverted);
    }
    void pickAll(Name name);
    void pickAll(Group& group);
    void pickRandom(Name name);

    // First-instance reads: nullptr / the placeholder when nothing is picked.
    RuntimeObject* first(Name name);

    // Typed picks: the event's list of the object type T (objects(T::name)),
    // the lists of the group G, and the new instance as an instance of T.
    template <class T> Pick<T> pick();
    template <class G> GroupPick<G> group();
    // The same kept at once to the instances that pass, as keep(pred) right
    // after group<G>() keeps them: a member none of whose instances passes
    // gets no list of its own (an empty one when named).
    template <class G, class Pred> GroupPick<G> groupWhere(Pred pred);
    // The lists of the objects named (declared names, or types of the family
    // F), as one group in the order given: a group the scene puts together.
    template <class F = AnyObject, class Names> GroupPick<F> together(const Names& names);
    template <class T> Obj<T> create(double x, double y, std::string_view layer);
    // The event's list of an object chosen at run time: its instances take
    // no declared variable.
    Pick<AnyObject> pickAny(Name name);
    // The same for a type of a family chosen at run time.
    template <class F> Pick<F> pick(TypeOf<F> type);
    template <class F> Obj<F> create(TypeOf<F> type, double x, double y, std::string_view layer);
    // Held copies (see copyOf and allLive): of a pick, and of every live
    // instance of T.
    template <class T> Pick<T> copyOf(const Pick<T>& pick);
    template <class T> Pick<T> allLive();
    // Sub-events open below this one (a pick refuses to narrow meanwhile).
    int openSubEvents() const { return open_; }
    // Whether an instance the event's list of the object would hold now
    // passes, read in place: no list is made.
    template <class Pred>
    bool anyWould(Name name, Pred pred) {
        for (RuntimeObject* o : peek(handle(name)))
            if (pred(*o)) return true;
        return false;
    }

    // Variables.
    gd::Variable& game(NamedGameVar v) { return ctx_.GetGameVariables().Get(v.name); }
    gd::Variable& game(GameVar v) {
        XOL_CHECK_POSITION(ctx_.GetGameVariables(), v.index, v.name, "game variables");
        return ctx_.GetGameVariables().Get(v.index);
    }
    gd::Variable& sceneVar(std::string_view name) { return ctx_.GetSceneVariables().Get(name); }

private:
    friend class Group;
    struct Slot {
        ObjectHandle handle;
        List* list;
    };
    static constexpr ObjectHandle kApart = ~ObjectHandle{0};  // a held list's slot
    static std::uint64_t bit(ObjectHandle h) { return std::uint64_t{1} << (h & 63u); }
    ObjectHandle handle(const Name& n) const { return ctx_.GetObjectHandle(n.text, n.hash); }
    Slot* findSlot(ObjectHandle h);
    // A member of one of this event's groups that it holds no list for.
    bool implicit(ObjectHandle h) const;
    // Whether the event has its own list of h already: held, or implicit.
    bool hasOwnList(ObjectHandle h) { return findSlot(h) || (!groups_.empty() && implicit(h)); }
    // The nearest event from `from` up that holds h: its list, or nullptr
    // with found set for an implicit member.
    List* lookup(ObjectHandle h, Event* from, bool& found);
    List& addSlot(ObjectHandle h);
    List& take(ObjectHandle h, bool live);
    // What take(h, true) would give, without making a list.
    const List& peek(ObjectHandle h);
    bool hasGroup(ObjectHandle g) const;
    // A condition on instances for adopt, whatever its type.
    struct Filter {
        bool (*passes)(const void* pred, RuntimeObject* o);
        const void* pred;
    };
    void adopt(ObjectHandle g, const Filter* keep = nullptr);
    // The group adopted through the filter, and the lists held before it
    // narrowed by it.
    void adoptWhere(Name groupName, const Filter& keep);

    RuntimeContext& ctx_;
    Event* parent_;
    RuntimeWorkingLists& lists_;
    std::uint64_t mask_ = 0;  // bits of the handles this event holds lists for
    int open_ = 0;            // sub-events open below this one
    InlineVector<Slot, 12> slots_;
    InlineVector<ObjectHandle, 2> groups_;
};

// Typed access; an instance of another kind reads 0 and ignores writes.
RuntimeSpriteObject* sprite(RuntimeObject* o);
RuntimeTextObject* text(RuntimeObject* o);
RuntimeTiledSpriteObject* tiled(RuntimeObject* o);

// Reads that give 0 without an instance, and writes for any kind.
double opacity(RuntimeObject* o);
void setOpacity(RuntimeObject* o, double value);
int animation(RuntimeObject* o);
void setAnimation(RuntimeObject* o, double value);
int frameOf(RuntimeObject* o);
void setFrame(RuntimeObject* o, double value);
inline int zOf(RuntimeObject* o) { return o ? o->GetZOrder() : 0; }
inline double opacity(RuntimeObject& o) { return opacity(&o); }
inline void setOpacity(RuntimeObject& o, double v) { setOpacity(&o, v); }
inline int animation(RuntimeObject& o) { return animation(&o); }
inline void setAnimation(RuntimeObject& o, double v) { setAnimation(&o, v); }
inline int frameOf(RuntimeObject& o) { return frameOf(&o); }
inline void setFrame(RuntimeObject& o, double v) { setFrame(&o, v); }

// An instance of the object type T, or of a member of the group T; or none,
// whose reads go to the placeholder and whose writes vanish. It takes only
// the variables T declares (or, for a family of types, the family's).
namespace detail {
struct Access;
}

template <class T>
class Obj {
public:
    Obj() = default;
    RuntimeObject* get() const { return o_; }
    RuntimeObject* operator->() const { return o_; }
    RuntimeObject& operator*() const { return *o_; }
    operator RuntimeObject*() const { return o_; }  // NOLINT: the untyped services take any instance

private:
    friend struct detail::Access;
    explicit Obj(RuntimeObject* o) : o_(o) {}
    RuntimeObject* o_ = nullptr;
};

namespace detail {
// Only picks and events make typed instances, from the lists they hold.
struct Access {
    template <class T>
    static Obj<T> make(RuntimeObject* o) {
        return Obj<T>(o);
    }
};

// A variable of an instance, or of the placeholder when there is none: at a
// declared position (checked against the instance's name there in check
// builds), or by name.
#ifdef XOL_CHECK_POSITIONS
gd::Variable& varAt(RuntimeObject* o, unsigned int index, std::string_view name);
#else
inline gd::Variable& varAt(RuntimeObject* o, unsigned int index, std::string_view) {
    return o ? o->GetVariables().Get(index) : RuntimeVariablesContainer::GetBadVariablesContainer().Get(index);
}
#endif
gd::Variable& varNamed(RuntimeObject* o, std::string_view name);
}  // namespace detail

template <class T, class Owner>
    requires std::is_base_of_v<Owner, T>
gd::Variable& var(Obj<T> o, const ObjectVar<Owner>& v) {
    return detail::varAt(o.get(), v.index, v.name);
}
template <class G, class Owner>
    requires std::is_base_of_v<Owner, G>
gd::Variable& var(Obj<G> o, const NamedVar<Owner>& v) {
    return detail::varNamed(o.get(), v.name);
}

// A table's typed variable, on an instance of its type.
gd::Variable& var(RuntimeObject* o, const TypedVar& v);

namespace detail {
// Calls fn with the instance as an Obj<T> when it takes one, else as a plain
// instance (for the reads and writes any kind takes).
template <class T, class Fn>
decltype(auto) call(Fn& fn, RuntimeObject* o) {
    if constexpr (std::is_invocable_v<Fn&, Obj<T>>) return fn(Access::make<T>(o));
    else return fn(*o);
}
void narrowedUnderSubEvent(std::string_view what);
// Keeps in place, in order, the instances of the list that pass; true when
// one remains.
template <class Pass>
inline bool narrow(List& l, Pass&& pass) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < l.size(); ++i)
        if (pass(l[i])) l[out++] = l[i];
    l.resize(out);
    return out > 0;
}
inline const ObjectName& objectName(const ObjectName& n) { return n; }
template <class F>
const ObjectName& objectName(const TypeOf<F>& type) {
    return type.name;
}
template <class T>
constexpr std::string_view nameOf() {
    if constexpr (requires { T::name; }) return T::name.text;
    else return "an object";
}
}  // namespace detail

// An event's list of the object type T. Narrowing and acting go through the
// pick, on its own event's list; a sub-event takes a pick of its own.
template <class T>
class Pick {
public:

    // Condition: keeps the instances that pass, true when one remains.
    template <class Pred>
    bool keep(Pred pred) {
        if (owner_->openSubEvents() != 0) detail::narrowedUnderSubEvent(detail::nameOf<T>());
        return detail::narrow(*list_, [&](RuntimeObject* o) { return detail::call<T>(pred, o); });
    }
    // Action: once per instance, in list order.
    template <class Fn>
    void each(Fn fn) const {
        List& l = *list_;
        for (std::size_t i = 0; i < l.size(); ++i) detail::call<T>(fn, l[i]);
    }
    Obj<T> first() const { return detail::Access::make<T>(list_->empty() ? nullptr : list_->front()); }
    Obj<T> operator[](std::size_t i) const { return detail::Access::make<T>((*list_)[i]); }
    std::size_t size() const { return list_->size(); }
    bool empty() const { return list_->empty(); }
    // The list itself, for the runtime services.
    List& list() const { return *list_; }

private:
    friend class Event;
    Pick(Event& owner, List& list) : owner_(&owner), list_(&list) {}

    Event* owner_;
    List* list_;
};

// An event's lists of the members of the group G, read by G's declared names.
template <class G>
class GroupPick {
public:

    template <class Pred>
    bool keep(Pred pred) {
        if (owner_->openSubEvents() != 0) detail::narrowedUnderSubEvent(detail::nameOf<G>());
        bool any = false;
        for (auto& m : group_)
            any = detail::narrow(*m.list, [&](RuntimeObject* o) { return detail::call<G>(pred, o); }) || any;
        return any;
    }
    template <class Fn>
    void each(Fn fn) const {
        for (const auto& m : group_)
            for (std::size_t i = 0; i < m.list->size(); ++i) detail::call<G>(fn, (*m.list)[i]);
    }
    Obj<G> first() const {
        for (const auto& m : group_)
            if (!m.list->empty()) return detail::Access::make<G>(m.list->front());
        return Obj<G>();
    }
    // The members' lists, for the runtime services.
    Group& members() { return group_; }
    // Whether no member's list holds an instance.
    bool empty() const {
        for (const auto& m : group_)
            if (!m.list->empty()) return false;
        return true;
    }

private:
    friend class Event;
    GroupPick(Event& owner, Name group);
    GroupPick(Event& owner, Group members) : owner_(&owner), group_(members) {}

    Event* owner_;
    Group group_;
};

inline Pick<AnyObject> Event::pickAny(Name name) { return Pick<AnyObject>(*this, objects(name)); }
template <class F>
Pick<F> Event::pick(TypeOf<F> type) {
    return Pick<F>(*this, objects(type.name));
}
template <class F>
Obj<F> Event::create(TypeOf<F> type, double x, double y, std::string_view layer) {
    return detail::Access::make<F>(create(type.name, x, y, layer));
}
template <class T>
Pick<T> Event::pick() {
    return Pick<T>(*this, objects(T::name));
}
template <class G>
GroupPick<G>::GroupPick(Event& owner, Name group) : owner_(&owner), group_(owner.group(group)) {}
template <class G>
GroupPick<G> Event::group() {
    return GroupPick<G>(*this, G::name);
}
template <class G, class Pred>
GroupPick<G> Event::groupWhere(Pred pred) {
    if (open_ != 0) detail::narrowedUnderSubEvent(detail::nameOf<G>());
    const Filter keep{[](const void* p, RuntimeObject* o) -> bool {
                          return detail::call<G>(*static_cast<Pred*>(const_cast<void*>(p)), o);
                      },
                      &pred};
    adoptWhere(G::name, keep);
    return GroupPick<G>(*this, G::name);
}
template <class F, class Names>
GroupPick<F> Event::together(const Names& names) {
    Group members;
    for (const auto& n : names) {
        const ObjectName& name = detail::objectName(n);
        members.push_back({&name, &objects(name)});
    }
    return GroupPick<F>(*this, members);
}
template <class T>
Obj<T> Event::create(double x, double y, std::string_view layer) {
    return detail::Access::make<T>(create(T::name, x, y, layer));
}
template <class T>
Pick<T> Event::copyOf(const Pick<T>& pick) {
    return Pick<T>(*this, copyOf(pick.list()));
}
template <class T>
Pick<T> Event::allLive() {
    return Pick<T>(*this, allLive(T::name));
}

// The runtime keeps positions, angles, forces, scales, opacities, zooms,
// volumes and pitches in single precision: a value computed in double is
// rounded here as the runtime stores it.
inline float single(double v) { return static_cast<float>(v); }

// Runtime integers are truncated toward zero; NaN gives 0 and values past
// the int range give its ends.
inline int toInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace xol
