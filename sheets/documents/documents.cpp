#include "sheets/documents/documents.h"

#include "sheets/variables/variables.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/sounds.h"

namespace xol::documents {

namespace {

const std::string kClickables = "ObjetsCliquables";

constexpr double kMapCode = 6029;
constexpr double kPenCode = 10701;

// The seven hidden documents; a document's number is its row, which is the
// animation of its view and of its inventory icon.
struct Document {
    const char* flag;  // child of indicesCaches
    double revealCode;  // the zone's code
    double takeCode;    // the view's code
    double x, y;        // the view, on "Interaction"
};
constexpr Document kDocuments[] = {
    {"AeuDeuxEnfants", 6140, 6240, 200, 200},   {"AmanDeLaPerfidie", 6071, 6171, 400, 300},
    {"Deborah", 6137, 6237, 350, 200},          {"Etymologie", 6154, 6254, 300, 100},
    {"Kamishibai", 6061, 6062, 200, 200},       {"PremiereTragedie", 6234, 6334, 200, 200},
    {"Wikipedia", 6021, 6022, 300, 200},
};

double code(RuntimeObject& o) { return var(o, "Action").GetValue(); }

// Keeps the clicked members that carry the code.
bool keepCode(Group& kept, double wanted) {
    return Event::keep(kept, [&](RuntimeObject& o) { return code(o) == wanted; });
}

void deleteAll(Event& e, std::string_view name) {
    Event::each(e.objects(name), [&](RuntimeObject& o) { o.DeleteFromScene(e.scene()); });
}

void mapItem(Event& container) {
    Event e(container);
    e.pickAll(obj::Decor::name);
    Group kept = e.group(kClickables);
    if (!keepCode(kept, kMapCode)) return;
    e.game(gv::effetSonore) = sound::kCoinSpin;
    Event::each(e.objects(obj::Decor::name), [](RuntimeObject& o) { setFrame(o, 0); });
    e.game(gv::carteTrouve) = 1;
    e.game(gv::planAffiche) = 0;
    e.sceneVar("FlammeAction") -= 1;
    deleteAll(e, "ZoneAction");
}

void take(Event& container, const Document& d) {
    Event e(container);
    Group kept = e.group(kClickables);
    if (!keepCode(kept, d.takeCode)) return;
    e.sceneVar("FlammeAction") -= 1;
    e.game(gv::effetSonore) = sound::kCoinSpin;
    e.game(gv::indicesCaches).GetChild(d.flag) = 1;
    deleteAll(e, "IndiceCache");
}

void reveal(Event& container, const Document& d, int number) {
    Event e(container);
    Group kept = e.group(kClickables);
    if (!keepCode(kept, d.revealCode)) return;
    e.game(gv::effetSonore) = sound::kPut;
    e.create(obj::IndiceCache::name, d.x, d.y, "Interaction");
    deleteAll(e, "ZoneAction");
    Event view(e);
    List& views = view.objects(obj::IndiceCache::name);
    if (!Event::keep(views, [](RuntimeObject& o) { return var(o, 0u).GetValue() == 0; })) return;
    const double langue = view.game(gv::langue).GetValue();
    Event::each(views, [&](RuntimeObject& o) {
        setAnimation(o, number);
        var(o, 0u) = d.takeCode;
        var(o, 1u) = 0;
        setFrame(o, toInt(langue));
    });
}

void pen(Event& clicked) {
    Event e(clicked);
    Group kept = e.group(kClickables);
    if (!keepCode(kept, kPenCode)) return;
    deleteAll(e, "StyloTable");
    e.sceneVar("FlammeAction") -= 1;
    e.game(gv::stylo) = 1;
}

}  // namespace

void clicks(Event& clicked) {
    {
        Event container(clicked);
        Group kept = container.group(kClickables);
        if (Event::keep(kept, [](RuntimeObject& o) { return code(o) > 6000; }) &&
            Event::keep(kept, [](RuntimeObject& o) { return code(o) < 7000; })) {
            mapItem(container);
            int number = 0;
            for (const Document& d : kDocuments) {
                take(container, d);
                reveal(container, d, number++);
            }
        }
    }
    pen(clicked);
}

}  // namespace xol::documents
