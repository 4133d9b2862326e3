// The black routing scene: sends the room to build to the scene that draws it.
#include "frame/events.h"
#include "frame/export.h"
#include "sheets/catalogue/scenes.h"
#include "sheets/routing/routing.h"
#include "sheets/variables/variables.h"

// On the scene's first frame, picks the scene to build from piecesAllerA: below firstUpperRoom()
// it goes to kRoomsGround, at or above it to kRoomsUpper. The two tests are exact opposites, so
// one change is requested, never both.
XOL_EXPORT int GDSceneEventsSceneNoire(RuntimeContext* ctx) try {
    ctx->StartNewFrame();
    xol::Event e(*ctx);
    if (SceneJustBegins(e.scene())) {
        const double upperFrom = xol::routing::firstUpperRoom();
        {
            xol::Event sub(e);
            if (sub.game(xol::gv::piecesAllerA).GetValue() < upperFrom) ChangeScene(sub.scene(), xol::scenes::kRoomsGround);
        }
        {
            xol::Event sub(e);
            if (sub.game(xol::gv::piecesAllerA).GetValue() >= upperFrom) ChangeScene(sub.scene(), xol::scenes::kRoomsUpper);
        }
    }
    return 0;
} catch (...) {
    // An exception stops here and becomes the return value, so none crosses the exported entry
    // point.
    return xol::eventsStopped(ctx);
}
