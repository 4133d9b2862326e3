// Groups in nested events against the plain rule: in every event, a group
// member's list is a copy of the nearest enclosing event's list of it, else
// every live instance. The toolkit makes a member's list only when it may
// differ from empty; these cases check that what it shows is what the plain
// rule gives, over nested events, other groups on the way, creations and
// deletions.
#include "fixture.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "frame/events.h"
#include "sheets/catalogue/objects.h"

using xol::Event;
using xol::List;

namespace xoltest {
namespace {

using Objects = std::vector<RuntimeObject*>;

// The plain rule, kept apart from the toolkit: each event of the model holds
// the lists it has taken, by object name.
class Model {
public:
    struct Ev {
        Ev* parent = nullptr;
        std::map<std::string, Objects> lists;
    };
    explicit Model(RuntimeContext& ctx) : ctx_(ctx) {}

    Objects& take(Ev& e, const std::string& name) {
        if (auto it = e.lists.find(name); it != e.lists.end()) return it->second;
        for (Ev* p = e.parent; p; p = p->parent)
            if (auto it = p->lists.find(name); it != p->lists.end()) return e.lists[name] = it->second;
        const List& live = ctx_.GetLiveObjects(handle(name));
        return e.lists[name] = Objects(live.begin(), live.end());
    }
    std::vector<std::string> members(const std::string& group) {
        std::vector<std::string> out;
        for (ObjectHandle h : ctx_.GetGroupMemberHandles(handle(group))) out.emplace_back(ctx_.GetObjectName(h));
        return out;
    }
    void takeGroup(Ev& e, const std::string& group) {
        for (const std::string& m : members(group)) take(e, m);
    }
    // What take would give, without taking it.
    Objects peek(const Ev& e, const std::string& name) {
        for (const Ev* p = &e; p; p = p->parent)
            if (auto it = p->lists.find(name); it != p->lists.end()) return it->second;
        const List& live = ctx_.GetLiveObjects(handle(name));
        return Objects(live.begin(), live.end());
    }

private:
    ObjectHandle handle(const std::string& n) { return ctx_.GetObjectHandle(n, xol::nameHash(n)); }
    RuntimeContext& ctx_;
};

// Every member of the group in the toolkit's view against the model's list.
void expectSame(Model& model, Model::Ev& m, xol::Group& g, const std::string& group, const char* where) {
    SCOPED_TRACE(where);
    std::map<std::string, Objects> shown;
    std::vector<std::string> order;
    for (const xol::Member& member : g) {
        order.emplace_back(member.name.text);
        shown[std::string(member.name.text)] = Objects(member.list->begin(), member.list->end());
    }
    const std::vector<std::string> members = model.members(group);
    // Members come in the group's declared order.
    std::vector<std::string> declared;
    for (const std::string& n : members)
        if (shown.count(n)) declared.push_back(n);
    EXPECT_EQ(order, declared);
    for (const std::string& n : members) {
        SCOPED_TRACE(n);
        const Objects& expected = model.take(m, n);
        auto it = shown.find(n);
        EXPECT_EQ(it == shown.end() ? Objects{} : it->second, expected);
    }
}

// Read in place, the event's would-be list of the object against the model's.
void expectWould(Model& model, Event& e, const Model::Ev& m, const std::string& name) {
    SCOPED_TRACE(name);
    const Objects expected = model.peek(m, name);
    for (double x : {0.0, 20.0}) {
        auto from = [x](RuntimeObject& o) { return o.GetX() >= x; };
        const bool any = std::any_of(expected.begin(), expected.end(), [&](RuntimeObject* o) { return from(*o); });
        EXPECT_EQ(e.anyWould(name, from), any) << "from x " << x;
    }
}

// The event names the group, the model takes it, and the two must agree.
xol::Group nameGroup(Model& model, Event& e, Model::Ev& m, const std::string& group, const char* where) {
    xol::Group g = e.group(group);
    model.takeGroup(m, group);
    expectSame(model, m, g, group, where);
    return g;
}

class LazyGroupsTest : public GameTest {};

TEST_F(LazyGroupsTest, MembersFollowTheNearestEnclosingListElseTheLiveInstances) {
    enter("Pieces1");
    const std::string clickables = "ObjetsCliquables", interface = "ObjetsInterface";
    game->step([&](RuntimeContext& ctx) {
        Model model(ctx);
        {
            Event seed(ctx);
            seed.create("ZoneAction", 0, 0, "");
            seed.create("ZoneAction", 10, 0, "");
            seed.create("Direction", 20, 0, "");
        }
        // A names the interface group while no Save exists: Save (a member
        // of both groups) is empty there.
        Event a(ctx);
        Model::Ev ma;
        nameGroup(model, a, ma, interface, "A");
        EXPECT_EQ(ma.lists["Save"].size(), 0u);
        {
            Event maker(ctx);  // a later top-level event makes a Save and a Direction
            maker.create("Save", 0, 0, "");
            maker.create("Direction", 30, 0, "");
        }
        {
            // B, below A, names the clickables: Save stays A's empty list,
            // Direction and ZoneAction (not taken by A) are the live ones.
            Event b(a);
            Model::Ev mb{&ma, {}};
            xol::Group bGroup = nameGroup(model, b, mb, clickables, "B");
            EXPECT_EQ(mb.lists["Save"].size(), 0u);
            EXPECT_EQ(mb.lists["Direction"].size(), 2u);
            EXPECT_EQ(mb.lists["ZoneAction"].size(), 3u - 1u);

            // B narrows: the first zone goes.
            RuntimeObject* gone = mb.lists["ZoneAction"].front();
            b.group<xol::obj::ObjetsCliquables>().keep([&](RuntimeObject& o) { return &o != gone; });
            for (auto& [name, list] : mb.lists) std::erase(list, gone);
            expectSame(model, mb, bGroup, clickables, "B narrowed");
            {
                // C takes the zones by name and makes one; D below names the group.
                Event c(b);
                Model::Ev mc{&mb, {}};
                List& zones = c.objects("ZoneAction");
                EXPECT_EQ(Objects(zones.begin(), zones.end()), model.take(mc, "ZoneAction"));
                RuntimeObject* made = c.create("ZoneAction", 40, 0, "");
                model.take(mc, "ZoneAction").push_back(made);
                Event d(c);
                Model::Ev md{&mc, {}};
                nameGroup(model, d, md, clickables, "D");
                EXPECT_EQ(md.lists["ZoneAction"].size(), 2u);

                // D deletes a Direction: lists that hold it keep it, fetches drop it.
                RuntimeObject* doomed = md.lists["Direction"].front();
                doomed->DeleteFromScene(*ctx.scene);
                Event e(d);
                Model::Ev me{&md, {}};
                nameGroup(model, e, me, clickables, "E");
                EXPECT_EQ(me.lists["Direction"].size(), 2u);
            }
        }
        {
            // F, a sibling of B, sees the deletion in the live instances.
            Event f(a);
            Model::Ev mf{&ma, {}};
            nameGroup(model, f, mf, clickables, "F");
            EXPECT_EQ(mf.lists["Direction"].size(), 1u);
            EXPECT_EQ(mf.lists["Save"].size(), 0u);
        }
        // G, top level, sees every live instance; H below it names the other
        // group, and I and J name G's group again, through H and directly.
        Event g(ctx);
        Model::Ev mg;
        List& saves = g.objects("Save");
        model.take(mg, "Save");
        EXPECT_EQ(saves.size(), 1u);
        nameGroup(model, g, mg, clickables, "G");
        g.group<xol::obj::ObjetsCliquables>().keep([](RuntimeObject& o) { return o.GetX() >= 10; });
        for (auto& [name, list] : mg.lists)
            std::erase_if(list, [](RuntimeObject* o) { return o->GetX() < 10; });
        {
            Event h(g);
            Model::Ev mh{&mg, {}};
            nameGroup(model, h, mh, interface, "H");
            EXPECT_EQ(mh.lists["Save"].size(), 0u);  // G's narrowed list
            h.create("Save", 50, 0, "");
            // H holds a group: what it would read of an object outside it
            // is G's list, and of its member its own.
            expectWould(model, h, mh, "ZoneAction");
            model.take(mh, "Save").push_back(h.objects("Save").back());
            expectWould(model, h, mh, "Save");
            {
                Event i(h);
                Model::Ev mi{&mh, {}};
                nameGroup(model, i, mi, clickables, "I");
                EXPECT_EQ(mi.lists["Save"].size(), 1u);
            }
        }
        {
            Event j(g);
            Model::Ev mj{&mg, {}};
            nameGroup(model, j, mj, clickables, "J");
            EXPECT_EQ(mj.lists["ZoneAction"].size(), 2u);
        }
        {
            // K, below a plain event that took only Direction and narrowed it
            // to nothing, names the group: Direction empty, the rest live.
            Event plain(ctx);
            Model::Ev mp;
            plain.pickAny("Direction").keep([](RuntimeObject&) { return false; });
            model.take(mp, "Direction").clear();
            Event k(plain);
            Model::Ev mk{&mp, {}};
            nameGroup(model, k, mk, clickables, "K");
            EXPECT_EQ(mk.lists["Direction"].size(), 0u);
            EXPECT_EQ(mk.lists["Save"].size(), 2u);
        }
        {
            // L narrows the group to nothing as it names it: a member it then
            // takes by name is its narrowed list, not the live instances.
            Event l(ctx);
            Model::Ev ml;
            l.groupWhere<xol::obj::ObjetsCliquables>([](RuntimeObject& o) { return o.GetX() >= 1000; });
            model.takeGroup(ml, clickables);
            for (auto& [name, list] : ml.lists)
                std::erase_if(list, [](RuntimeObject* o) { return o->GetX() < 1000; });
            List& zones = l.objects("ZoneAction");
            EXPECT_EQ(Objects(zones.begin(), zones.end()), model.take(ml, "ZoneAction"));
            EXPECT_TRUE(zones.empty());
        }
        {
            // M names the group while no Indice1 exists and a sub-event makes
            // one: M's own list of Indice1, taken by name afterwards, is the
            // empty one it took with the group.
            Event m(ctx);
            Model::Ev mm;
            nameGroup(model, m, mm, clickables, "M");
            ASSERT_TRUE(mm.lists["Indice1"].empty());
            {
                Event maker(m);
                maker.create("Indice1", 0, 0, "");
            }
            List& pieces = m.objects("Indice1");
            EXPECT_EQ(Objects(pieces.begin(), pieces.end()), model.take(mm, "Indice1"));
            EXPECT_TRUE(pieces.empty());
        }
    });
}

TEST_F(LazyGroupsTest, AnEventNamingTwoGroupsTakesTheSecondsMembersFromTheEnclosingLists) {
    enter("Pieces1");
    game->step([&](RuntimeContext& ctx) {
        Model model(ctx);
        {
            Event seed(ctx);
            for (double x : {0.0, 10.0, 20.0}) seed.create("Direction", x, 0, "");
        }
        // A narrows the arrows (clickables only) to those from x 10.
        Event a(ctx);
        Model::Ev ma;
        List& arrows = a.objects("Direction");
        model.take(ma, "Direction");
        a.pick<xol::obj::Direction>().keep([](RuntimeObject& o) { return o.GetX() >= 10; });
        std::erase_if(ma.lists["Direction"], [](RuntimeObject* o) { return o->GetX() < 10; });
        ASSERT_EQ(arrows.size(), 2u);
        // B, below A, names the interface group, then the clickables: the
        // arrows, no member of the first, are A's two.
        Event b(a);
        Model::Ev mb{&ma, {}};
        nameGroup(model, b, mb, "ObjetsInterface", "B, the interface");
        nameGroup(model, b, mb, "ObjetsCliquables", "B, then the clickables");
        EXPECT_EQ(mb.lists["Direction"].size(), 2u);
    });
}

TEST_F(LazyGroupsTest, AMemberEveryInstanceOfWhichIsGoneIsTheEnclosingEventsList) {
    enter("Pieces1");
    game->step([&](RuntimeContext& ctx) {
        Model model(ctx);
        {
            Event seed(ctx);
            seed.create("ZoneAction", 0, 0, "");
            seed.create("ZoneAction", 10, 0, "");
        }
        // A takes the zones first, then deletes every one: its list keeps them.
        Event a(ctx);
        Model::Ev ma;
        List& zones = a.objects("ZoneAction");
        model.take(ma, "ZoneAction");
        for (RuntimeObject* z : ctx.GetObjectsRawPointers("ZoneAction")) z->DeleteFromScene(*ctx.scene);
        ASSERT_TRUE(ctx.GetObjectsRawPointers("ZoneAction").empty());
        ASSERT_FALSE(zones.empty());
        // B, below A, names the clickables: its zones are A's list.
        Event b(a);
        Model::Ev mb{&ma, {}};
        nameGroup(model, b, mb, "ObjetsCliquables", "B");
        EXPECT_EQ(mb.lists["ZoneAction"].size(), zones.size());
    });
}

}  // namespace
}  // namespace xoltest
