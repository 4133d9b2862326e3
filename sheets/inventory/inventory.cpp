/*
 * Keeps the interface bar, the inventory panel it opens and the floor map in step with the game
 * variables. bar builds the bar while interfaceVisible is above 0, refreshes it on each call and
 * deletes the interface group at 0. The bar's own animation stores whether the panel is open:
 * opening sets it, preview and closing depend on it, and so does the map once carteTrouve is 1.
 * floorMap creates or removes the map according to planAffiche. Creation is guarded by instance
 * counts, so repeated calls make no duplicates.
 */
#include "sheets/inventory/inventory.h"
#include "sheets/inventory/area.h"

#include <iterator>

#include "frame/verbs.h"
#include "sheets/variables/variables.h"
#include "sheets/catalogue/scene-variables.h"
#include "sheets/documents/documents.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/sounds.h"

namespace xol::inventory {

namespace {

const std::string kLayer = "Interface";
const char* const kPanelTimer = "chronoInterfaceInvent";
constexpr double kPanelPeriod = 0.5;

// Panel states, as the bar's animation.
constexpr int kClosed = 0;
constexpr int kOpen = 1;

// The ten poem-piece slots, left to right 10, 9, 1 .. 8.
struct Slot {
    ObjectName name;
    GameVar piece;
    double x;
};
constexpr double kSlotY = 520;
constexpr Slot kSlots[] = {
    {obj::InterfaceIndice1::name, gv::indice(1), 213}, {obj::InterfaceIndice2::name, gv::indice(2), 268},
    {obj::InterfaceIndice3::name, gv::indice(3), 323}, {obj::InterfaceIndice4::name, gv::indice(4), 378},
    {obj::InterfaceIndice5::name, gv::indice(5), 433}, {obj::InterfaceIndice6::name, gv::indice(6), 488},
    {obj::InterfaceIndice7::name, gv::indice(7), 543}, {obj::InterfaceIndice8::name, gv::indice(8), 598},
    {obj::InterfaceIndice9::name, gv::indice(9), 158}, {obj::InterfaceIndice10::name, gv::indice(10), 103},
};

// Teleport buttons, top to bottom, placed from the panel's point.
struct Teleport {
    double dy;
    double code;
    const char* floor;  // child of teleport
    double animation;
};
constexpr double kTeleportDx = 25;
constexpr double kUnlockedShift = 30;
// The code is a click code: 5132 becomes a move to place 132, within the floor range 130 to 149.
// With the panel's point at (655, 210) that button stands at (680, 307), or at x 710 once its
// floor is unlocked.
constexpr Teleport kTeleports[] = {
    {55, 5153, "phono", 5},  {97, 5132, "adulte", 4}, {138, 5111, "jeunesse", 3},
    {180, 5030, "rdc", 2},   {220, 5092, "SousSol", 1},
};


// Floors of the map by place range (both bounds included), in test order.
struct Floor {
    double from, to;
    int animation;
};
// A place outside these ranges, such as 5, leaves the map on the animation it was created with and
// the marker at its starting point.
constexpr Floor kFloors[] = {
    {90, 99, 1}, {10, 89, 2}, {100, 129, 3}, {130, 149, 4}, {150, 161, 5},
};

// The marker's offset by place, by floor (the floor's map animation).
struct MapSpot {
    int floor;
    double place, dx, dy;
};
// Offsets count from the marker's starting point. With the map at (40, 200), place 51 puts the
// marker at (390, 330). A place without a row, such as 11, leaves it where it was created.
constexpr MapSpot kSpots[] = {
    {1, 91, 365, 135},  {1, 92, 395, 120},  {1, 93, 445, 140},  {1, 94, 470, 85},   {1, 95, 510, 135},
    {2, 10, 500, 60},   {2, 20, 430, 60},   {2, 30, 470, 155},  {2, 40, 110, 35},   {2, 49, 110, 35},
    {2, 50, 365, 165},  {2, 51, 350, 130},  {2, 60, 100, 205},  {2, 70, 370, 215},  {2, 71, 255, 215},
    {2, 80, 85, 150},   {2, 81, 65, 145},   {2, 82, 65, 130},   {2, 83, 65, 115},   {2, 84, 115, 115},
    {2, 85, 185, 120},  {2, 86, 185, 155},  {3, 100, 400, 120}, {3, 110, 345, 130}, {3, 111, 445, 170},
    {3, 112, 445, 70},  {3, 113, 520, 70},  {3, 115, 455, 200}, {3, 116, 350, 225}, {3, 117, 255, 210},
    {3, 118, 100, 205}, {3, 119, 255, 120}, {3, 120, 160, 45},  {4, 130, 302, 110}, {4, 131, 345, 130},
    {4, 132, 465, 160}, {4, 133, 465, 160}, {4, 134, 465, 105}, {4, 135, 465, 60},  {4, 136, 470, 200},
    {4, 137, 360, 190}, {4, 138, 310, 190}, {4, 139, 175, 205}, {4, 140, 90, 205},  {4, 141, 260, 75},
    {4, 142, 350, 215}, {5, 150, 305, 110}, {5, 151, 345, 130}, {5, 152, 390, 170}, {5, 153, 490, 140},
    {5, 160, 135, 215}, {5, 161, 135, 215}, {5, 159, 435, 200}, {5, 158, 520, 200}, {5, 157, 520, 100},
    {5, 156, 510, 10},  {5, 155, 500, 20},  {5, 154, 485, 200},
};
// The one spot that moved once the map item is found.
constexpr MapSpot kSpotAfterFind = {5, 155, 450, 40};
constexpr double kMapX = 40, kMapY = 200;
constexpr int kLayerRise = 5;

double pointX(RuntimeObject* o) {
    auto* s = sprite(o);
    return s ? s->GetPointX("") : 0;
}
double pointY(RuntimeObject* o) {
    auto* s = sprite(o);
    return s ? s->GetPointY("") : 0;
}

bool isOpen(RuntimeObject& bar, int state) { return animation(bar) == state; }

// ---- Bar ----

void build(Within visible) {
    Event e(visible);
    // The bar's presence stands for the whole set: the slots, bag, glow and buttons are created
    // along with it and not checked one by one.
    if (e.count(obj::Interface::name) != 0) return;
    RuntimeObject* bar = e.create(obj::Interface::name, 0, 0, kLayer);
    RuntimeObject* bag = e.create(obj::InterfaceInvent::name, 630, 490, kLayer);
    e.create(obj::LueurIndication::name, -25, 430, kLayer);
    // Depths from back to front: bar 1, slots and buttons 4, bag 5, glow 6. The panel takes its
    // depth from the bar, the icons and the pen from the bag, so a change here moves them too.
    if (bag) bag->SetZOrder(5);
    if (bar) bar->SetZOrder(1);
    for (RuntimeObject* g : e.allLive(obj::LueurIndication::name)) g->SetZOrder(6);
    for (const Slot& s : kSlots)
        if (RuntimeObject* slot = e.create(s.name, s.x, kSlotY, kLayer)) slot->SetZOrder(4);
    if (RuntimeObject* v = e.create(obj::Save::name, 671, 552, kLayer)) {
        v->SetZOrder(4);
        setScale(*v, 0.5);
        setOpacity(v, 200);
    }
    if (RuntimeObject* q = e.create(obj::Quit::name, 720, 545, kLayer)) {
        q->SetZOrder(4);
        setScale(*q, 0.35);
        setOpacity(q, 200);
    }
}

void glow(Within upkeep) {
    Event e(upkeep);
    if (sceneVar(e, sheetvar::FlammeAction).GetValue() != 0) return;
    auto glows = e.pick<obj::LueurIndication>();
    // The opacity of 150 also marks a glow already changed. Without this test the shift of 5 and
    // 40 would add up on every call.
    if (!glows.keep([](RuntimeObject& g) { return opacity(g) != 150; })) return;
    glows.each([](RuntimeObject& g) {
        setOpacity(g, 150);
        setScale(g, 0.7);
        g.SetXY(g.GetX() + 5, g.GetY() + 40);
    });
}

void volumeIcon(Within upkeep) {
    Event e(upkeep);
    // Ten units of volume per picture: 75 gives 7, 100 gives 10.
    const double step = GDpriv::MathematicalTools::floor(e.game(gv::volumeSonore).GetValue() / 10);
    auto buttons = e.pick<obj::Save>();
    if (buttons.keep([&](RuntimeObject& b) { return animation(b) != step; }))
        buttons.each([&](RuntimeObject& b) { setAnimation(b, step); });
}

void slots(Within upkeep) {
    for (const Slot& s : kSlots) {
        Event e(upkeep);
        // The variable's value is used directly as the animation number of the slot.
        const double state = e.game(s.piece).GetValue();
        auto behind = [&](RuntimeObject& o) { return animation(o) != state; };
        // Read in place first: a picture already in its state takes no list.
        if (!e.anyWould(s.name, behind)) continue;
        auto slot = e.pickAny(s.name);
        if (slot.keep(behind)) slot.each([&](RuntimeObject& o) { setAnimation(o, state); });
    }
}

// ---- Inventory panel ----

void buildPanel(Within opening) {
    Event e(opening);
    if (e.count(obj::InterfaceInvFond::name) != 0) return;
    RuntimeObject* panel = e.create(obj::InterfaceInvFond::name, 655, 210, kLayer);
    // The panel goes 5 above the bar and its buttons 5 above the panel: with the bar at 1, that is
    // 6 and 11.
    if (panel) panel->SetZOrder(zOf(e.first(obj::Interface::name)) + 5);
    gd::Variable& unlocked = e.game(gv::teleport);
    for (const Teleport& t : kTeleports) {
        Event row(e);
        auto b = row.create<obj::InterfaceInvBouton>(pointX(panel) + kTeleportDx, pointY(panel) + t.dy, kLayer);
        if (!b) continue;
        b->SetZOrder(zOf(panel) + 5);
        if (var(b, obj::InterfaceInvBouton::Action).GetValue() != 0) continue;
        // The code is set whatever the floor's state; a floor whose teleport value is not above 0
        // keeps the lock and the picture the button was created with.
        var(b, obj::InterfaceInvBouton::Action) = t.code;
        if (unlocked.GetChild(t.floor).GetValue() > 0) {
            setAnimation(b, t.animation);
            var(b, obj::InterfaceInvBouton::Verrouille) = 0;
            b->SetX(b->GetX() + kUnlockedShift);
        }
    }
    for (RuntimeObject* b : e.allLive(obj::InterfaceInvBouton::name)) setOpacity(b, 180);
}

void buildIcons(Within opening, RuntimeObject* bag) {
    Event e(opening);
    if (e.count(obj::InventaireIndice::name) != 0) return;
    gd::Variable& found = e.game(gv::indicesCaches);
    int number = 0;
    for (const documents::Document& d : documents::kDocuments) {
        if (found.GetChild(d.flag).GetValue() == 1) {
            Event row(e);
            if (RuntimeObject* icon = row.create(obj::InventaireIndice::name, d.iconX, d.iconY, kLayer)) {
                icon->SetZOrder(zOf(bag) + static_cast<int>(d.iconZ));
                setAnimation(icon, number);
            }
        }
        // Counted for documents not found too, since the number is the row: with Deborah and
        // Wikipedia alone found, the icons take animations 2 and 6.
        ++number;
    }
}

void buildPen(Within opening, RuntimeObject* bag) {
    Event e(opening);
    if (e.game(gv::stylo).GetValue() != 1 || e.count(obj::StyloInterface::name) != 0) return;
    if (RuntimeObject* pen = e.create(obj::StyloInterface::name, 680, 210, kLayer)) {
        setScale(*pen, 0.8);
        pen->SetZOrder(zOf(bag) + 10);
    }
}

void opening(Within check) {
    Event e(check);
    if (!e.collide(obj::Curseur::name, obj::InterfaceInvent::name)) return;
    auto bars = e.pick<obj::Interface>();
    // A bar already open is dropped here, so resting on the bag neither repeats the sound nor
    // rebuilds the panel.
    if (!bars.keep([](RuntimeObject& b) { return isOpen(b, kClosed); })) return;
    e.game(gv::effetSonore) = sound::kBookFall;
    bars.each([](RuntimeObject& b) { setAnimation(b, kOpen); });
    RuntimeObject* bag = e.first(obj::InterfaceInvent::name);
    buildPanel(e);
    buildIcons(e, bag);
    buildPen(e, bag);
}

// ---- Document preview ----

void preview(Within open) {
    Event e(open);
    if (!(e.count(obj::InventaireIndice::name) > 0)) return;
    if (!e.collide(obj::Curseur::name, obj::InventaireIndice::name)) return;
    {
        Event views(e);
        // Touching one icon brings up the views of all found documents together. While a view
        // exists nothing is created, so the sound is not repeated at each check.
        if (views.count(obj::IndiceCache::name) == 0) {
            views.game(gv::effetSonore) = sound::kReveal;
            for (int number = 0; number < static_cast<int>(std::size(documents::kDocuments)); ++number)
                if (documents::found(views, documents::kDocuments[number])) documents::createView(views, number);
        }
    }
    // Applied at every check that finds the cursor on an icon, so the views follow a change of
    // langue while they are up.
    const double language = e.game(gv::langue).GetValue();
    for (RuntimeObject* v : e.allLive(obj::IndiceCache::name)) setFrame(v, language);
}

void closing(Within open) {
    Event e(open);
    const double mx = GetCursorXPosition(e.scene(), kLayer, 0);
    const double my = GetCursorYPosition(e.scene(), kLayer, 0);
    // Both bounds are strict: (675, 100) keeps the panel open, (700, 90) and (600, 400) close it.
    if (!(mx < kAreaLeft || my < kAreaTop)) return;
    e.game(gv::effetSonore) = sound::kBookFall;
    e.pick<obj::Interface>().each([](RuntimeObject& b) { setAnimation(b, kClosed); });
    deleteEveryInstance(e, obj::InterfaceInvFond::name);
    deleteEveryInstance(e, obj::InterfaceInvBouton::name);
    // The panel's views only: a revealed document lying in the room stays.
    for (RuntimeObject* v : e.allLive(obj::IndiceCache::name))
        if (v->IsOnLayer(kLayer)) v->DeleteFromScene(e.scene());
    deleteEveryInstance(e, obj::InventaireIndice::name);
    if (e.game(gv::stylo).GetValue() == 1) deleteEveryInstance(e, obj::StyloInterface::name);
}

void inventoryCheck(Within upkeep) {
    Event e(upkeep);
    // The panel is polled, at most once per half second, so opening, preview and closing can lag
    // behind the mouse by that much.
    if (!TimerElapsedTime(e.scene(), kPanelPeriod, kPanelTimer)) return;
    ResetTimer(e.scene(), kPanelTimer);
    opening(e);
    // Tested after opening, so a panel opened in this very check goes straight on to preview and
    // closing.
    Event open(e);
    if (!open.pick<obj::Interface>().keep([](RuntimeObject& b) { return isOpen(b, kOpen); })) return;
    preview(open);
    closing(open);
}

// ---- Floor map ----

void createMap(Within parent, bool found) {
    Event e(parent);
    const double place = e.game(gv::lieuActuel).GetValue();
    RuntimeObject* map = e.create(obj::PlanEtages::name, kMapX, kMapY, kLayer);
    if (map) map->SetZOrder(map->GetZOrder() + kLayerRise);
    // After the find the marker starts from the map's constants, before it from the map sprite's
    // own point.
    const double mx = found ? kMapX : pointX(map);
    const double my = found ? kMapY : pointY(map);
    RuntimeObject* marker = e.create(obj::PlanEtagesJoueur::name, mx, my, kLayer);
    if (marker) marker->SetZOrder(zOf(map) + kLayerRise);
    for (const Floor& f : kFloors) {
        if (!(place >= f.from && place <= f.to)) continue;
        setAnimation(map, f.animation);
        // Taken by value, because the row for place 155 is replaced after the find: (500, 20)
        // becomes (450, 40), which puts the marker at (490, 240).
        for (MapSpot s : kSpots) {
            if (s.floor != f.animation) continue;
            if (found && s.place == kSpotAfterFind.place) s = kSpotAfterFind;
            if (s.place == place && marker) marker->SetXY(marker->GetX() + s.dx, marker->GetY() + s.dy);
        }
    }
}

void removeMap(Within parent) {
    Event e(parent);
    // Both beforeFind and afterFind call this last, so a planAffiche they have just set to 0
    // removes the map within the same call.
    if (e.game(gv::planAffiche).GetValue() == 0 && e.count(obj::PlanEtages::name) > 0) {
        deleteEveryInstance(e, obj::PlanEtages::name);
        deleteEveryInstance(e, obj::PlanEtagesJoueur::name);
    }
}

void beforeFind(Within parent) {
    Event e(parent);
    gd::Variable& shown = e.game(gv::planAffiche);
    if (shown.GetValue() > 0) {
        {
            Event make(e);
            if (make.game(gv::lieuActuel).GetValue() > 0 && make.count(obj::PlanEtages::name) == 0) createMap(make, false);
        }
        // Before the find, place 20 keeps no map: one created just above goes again in removeMap
        // below.
        if (e.game(gv::lieuActuel).GetValue() == 20) shown = 0;
    }
    removeMap(e);
}

void afterFind(Within parent) {
    Event e(parent);
    // A reference to the game variable: the blocks below see what the earlier ones wrote.
    gd::Variable& shown = e.game(gv::planAffiche);
    {
        Event closed(e);
        auto bars = closed.pick<obj::Interface>();
        if (shown.GetValue() == 1 && bars.keep([](RuntimeObject& b) { return isOpen(b, kClosed); }))
            shown = 0;
    }
    {
        Event open(e);
        if (open.pick<obj::Interface>().keep([](RuntimeObject& b) { return isOpen(b, kOpen); })) {
            // An open panel shows the map as long as no document view is up. The two lines test
            // opposite counts, so at most one of them acts in a call.
            if (shown.GetValue() == 1 && open.count(obj::IndiceCache::name) > 0) shown = 0;
            if (shown.GetValue() == 0 && open.count(obj::IndiceCache::name) == 0) shown = 1;
        }
    }
    {
        Event make(e);
        if (shown.GetValue() > 0 && make.game(gv::lieuActuel).GetValue() > 0 && make.count(obj::PlanEtages::name) == 0)
            createMap(make, true);
    }
    removeMap(e);
}

}  // namespace

void bar(RuntimeContext& ctx) {
    Event e(ctx);
    const double visible = e.game(gv::interfaceVisible).GetValue();
    if (visible > 0) {
        Event shown(e);
        build(shown);
        Event upkeep(shown);
        if (upkeep.count(obj::Interface::name) > 0) {
            glow(upkeep);
            volumeIcon(upkeep);
            inventoryCheck(upkeep);
            slots(upkeep);
        }
    }
    // A negative interfaceVisible meets neither this test nor the one above, and the bar stays as
    // it is.
    Event removal(e);
    if (removal.game(gv::interfaceVisible).GetValue() == 0 && removal.count(obj::Interface::name) > 0) {
        auto members = removal.group<obj::ObjetsInterface>();
        deletePicked(removal, members);
    }
}

void floorMap(RuntimeContext& ctx) {
    Event e(ctx);
    // Read once, so a call follows one set of rules. The click on the map item sets carteTrouve to
    // 1; from then on the bar's open or closed state drives planAffiche.
    const double found = e.game(gv::carteTrouve).GetValue();
    if (found == 0) beforeFind(e);
    if (found == 1) afterFind(e);
}

}  // namespace xol::inventory
