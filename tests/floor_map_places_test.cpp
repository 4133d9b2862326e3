// The floor map's marker for every place the map knows: the floor picture
// chosen by the place's range, and the marker moved from its base by the
// place's own offset, before the map item is found and after it.
#include <string>

#include "frame/events.h"
#include "tests/fixture.h"

namespace {

using xoltest::GameTest;
using Entry = int (*)(RuntimeContext*);

// A place of the map: its floor (the map's animation) and the marker's offset
// from its base at (40, 200).
struct Place {
    double place;
    int floor;
    double dx, dy;
};
// Every row, in the order the map tests them.
const Place kPlaces[] = {
    {91, 1, 365, 135},  {92, 1, 395, 120},  {93, 1, 445, 140},  {94, 1, 470, 85},   {95, 1, 510, 135},
    {10, 2, 500, 60},   {20, 2, 430, 60},   {30, 2, 470, 155},  {40, 2, 110, 35},   {49, 2, 110, 35},
    {50, 2, 365, 165},  {51, 2, 350, 130},  {60, 2, 100, 205},  {70, 2, 370, 215},  {71, 2, 255, 215},
    {80, 2, 85, 150},   {81, 2, 65, 145},   {82, 2, 65, 130},   {83, 2, 65, 115},   {84, 2, 115, 115},
    {85, 2, 185, 120},  {86, 2, 185, 155},  {100, 3, 400, 120}, {110, 3, 345, 130}, {111, 3, 445, 170},
    {112, 3, 445, 70},  {113, 3, 520, 70},  {115, 3, 455, 200}, {116, 3, 350, 225}, {117, 3, 255, 210},
    {118, 3, 100, 205}, {119, 3, 255, 120}, {120, 3, 160, 45},  {130, 4, 302, 110}, {131, 4, 345, 130},
    {132, 4, 465, 160}, {133, 4, 465, 160}, {134, 4, 465, 105}, {135, 4, 465, 60},  {136, 4, 470, 200},
    {137, 4, 360, 190}, {138, 4, 310, 190}, {139, 4, 175, 205}, {140, 4, 90, 205},  {141, 4, 260, 75},
    {142, 4, 350, 215}, {150, 5, 305, 110}, {151, 5, 345, 130}, {152, 5, 390, 170}, {153, 5, 490, 140},
    {160, 5, 135, 215}, {161, 5, 135, 215}, {159, 5, 435, 200}, {158, 5, 520, 200}, {157, 5, 520, 100},
    {156, 5, 510, 10},  {155, 5, 500, 20},  {154, 5, 485, 200},
};
// Places inside a floor's range without a row: the floor's picture, the
// marker left at its base.
const Place kPlacesWithoutARow[] = {
    {90, 1, 0, 0},  {96, 1, 0, 0},  {99, 1, 0, 0},  {39, 2, 0, 0},  {62, 2, 0, 0},
    {89, 2, 0, 0},  {114, 3, 0, 0}, {129, 3, 0, 0}, {149, 4, 0, 0},
};

class FloorMapPlacesTest : public GameTest {
protected:
    // A fresh game in room 80, then one frame in which the map is
    // wanted at the place: the map switched on before the find, the panel
    // open after it.
    void showAt(double place, bool found) {
        fresh();
        game->var("carteTrouve") = found ? 1 : 0;
        game->var("planAffiche") = 0;
        game->var("piecesAllerA") = 80;
        enter("Pieces1");
        game->step();
        game->setMouse(700, 300);  // inside the panel's area
        auto entry = reinterpret_cast<Entry>(game->symbol(host::Game::entryName("Pieces1")));
        game->step([&](RuntimeContext& ctx) {
            ctx.GetGameVariables().Get("lieuActuel") = place;
            ctx.GetGameVariables().Get("planAffiche") = 1;
            if (found)
                for (RuntimeObject* o : ctx.GetObjectsRawPointers("Interface")) xol::setAnimation(o, 1);
            entry(&ctx);
        });
    }
    void expectMarker(int floor, double x, double y) {
        auto maps = game->objects("PlanEtages");
        auto markers = game->objects("PlanEtagesJoueur");
        ASSERT_EQ(maps.size(), 1u);
        ASSERT_EQ(markers.size(), 1u);
        EXPECT_EQ(xol::animation(maps.front()), floor);
        EXPECT_DOUBLE_EQ(markers.front()->GetX(), x);
        EXPECT_DOUBLE_EQ(markers.front()->GetY(), y);
    }
};

TEST_F(FloorMapPlacesTest, EveryPlaceShowsItsFloorAndMovesTheMarkerByItsOffset) {
    for (bool found : {false, true}) {
        for (const Place& p : kPlaces) {
            SCOPED_TRACE(std::to_string(p.place) + (found ? " after the find" : " before the find"));
            showAt(p.place, found);
            if (!found && p.place == 20) {
                // Entering room 20 switches the map off before the find: the
                // pair made in that frame is gone again at its end.
                EXPECT_EQ(num("planAffiche"), 0);
                EXPECT_EQ(count("PlanEtages"), 0u);
                EXPECT_EQ(count("PlanEtagesJoueur"), 0u);
                continue;
            }
            // Only place 155 moves once the map item is found.
            const bool moved = found && p.place == 155;
            expectMarker(p.floor, 40 + (moved ? 450 : p.dx), 200 + (moved ? 40 : p.dy));
        }
    }
}

TEST_F(FloorMapPlacesTest, APlaceWithoutARowShowsItsFloorWithTheMarkerAtItsBase) {
    for (bool found : {false, true}) {
        for (const Place& p : kPlacesWithoutARow) {
            SCOPED_TRACE(std::to_string(p.place) + (found ? " after the find" : " before the find"));
            showAt(p.place, found);
            expectMarker(p.floor, 40, 200);
        }
    }
}

}  // namespace
