/*
 * Handles the clicks that uncover and collect the hidden documents, the map and the pen, and
 * creates the documents' large views. A document takes two clicks: reveal swaps the clicked zone
 * for a view that carries the document's take code, then take removes that view and sets the flag
 * in indicesCaches that found reads. Codes and positions come from the rows of kDocuments.
 */
#include "sheets/documents/documents.h"

#include "sheets/variables/variables.h"
#include "sheets/catalogue/scene-variables.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/clickables.h"
#include "sheets/catalogue/sounds.h"

namespace xol::documents {

namespace {

constexpr double kMapCode = 6029;
constexpr double kPenCode = 10701;

using obj::code;

using obj::withCode;

void mapItem(Within container) {
    Event e(container);
    e.pickAll(obj::Decor::name);
    auto kept = withCode(e, kMapCode);
    if (kept.empty()) return;
    e.game(gv::effetSonore) = sound::kCoinSpin;
    e.pick<obj::Decor>().each([](RuntimeObject& o) { setFrame(o, 0); });
    e.game(gv::carteTrouve) = 1;
    e.game(gv::planAffiche) = 0;
    // Collecting takes one off FlammeAction, here as in take and pen; at 0 the inventory bar
    // changes its glow.
    sceneVar(e, sheetvar::FlammeAction) -= 1;
    deletePicked(e, obj::ZoneAction::name);
}

void take(Within container, const Document& d) {
    Event e(container);
    auto kept = withCode(e, d.takeCode);
    if (kept.empty()) return;
    sceneVar(e, sheetvar::FlammeAction) -= 1;
    e.game(gv::effetSonore) = sound::kCoinSpin;
    e.game(gv::indicesCaches).GetChild(d.flag) = 1;
    deletePicked(e, obj::IndiceCache::name);
}

void reveal(Within container, const Document& d, int number) {
    Event e(container);
    auto kept = withCode(e, d.revealCode);
    if (kept.empty()) return;
    e.game(gv::effetSonore) = sound::kPut;
    e.create(obj::IndiceCache::name, d.revealX, d.revealY, "Interaction");
    deletePicked(e, obj::ZoneAction::name);
    Event view(e);
    auto views = view.pick<obj::IndiceCache>();
    if (!views.keep([](auto o) { return var(o, obj::IndiceCache::Action).GetValue() == 0; })) return;
    const double langue = view.game(gv::langue).GetValue();
    views.each([&](auto o) {
        setAnimation(o, number);
        // The take code replaces the 0 tested above, so this view is not set up again and a later
        // click on it goes to take. For Deborah, zone 6137 leaves a view with code 6237.
        var(o, obj::IndiceCache::Action) = d.takeCode;
        var(o, obj::IndiceCache::Verrouille) = 0;
        setFrame(o, toInt(langue));
    });
}

void pen(Within clicked) {
    Event e(clicked);
    auto kept = withCode(e, kPenCode);
    if (kept.empty()) return;
    deletePicked(e, obj::StyloTable::name);
    sceneVar(e, sheetvar::FlammeAction) -= 1;
    e.game(gv::stylo) = 1;
}

}  // namespace

bool found(Event& e, const Document& d) { return e.game(gv::indicesCaches).GetChild(d.flag).GetValue() == 1; }

RuntimeObject* createView(Event& e, int number) {
    // `number` must be a row of the table, 0 to 6, since it is used directly as the index.
    const Document& d = kDocuments[number];
    RuntimeObject* view = e.create(obj::IndiceCache::name, d.viewX, d.viewY, "Interface");
    if (view) {
        view->SetZOrder(static_cast<int>(d.viewZ));
        setAnimation(view, number);
    }
    return view;
}

void clicks(Within clicked) {
    {
        Event container(clicked);
        auto kept = container.groupWhere<obj::ObjetsCliquables>([](auto o) { return code(o) > 6000; });
        if (!kept.empty() &&
            kept.keep([](auto o) { return code(o) < 7000; })) {
            mapItem(container);
            int number = 0;
            for (const Document& d : kDocuments) {
                take(container, d);
                reveal(container, d, number++);
            }
        }
    }
    // The pen's code, 10701, lies outside the 6000 to 7000 filter, so pen gets the event as it was
    // before that filter.
    pen(clicked);
}

}  // namespace xol::documents
