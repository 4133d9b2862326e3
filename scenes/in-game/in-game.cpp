/*
 * Runs an in-game frame as one fixed chain over a shared context, so that each sheet works on what
 * the earlier ones left, with the scene's own events placed early and skipped when null.
 */
#include "scenes/in-game/in-game.h"

#include "frame/export.h"
#include "sheets/ambience/ambience.h"
#include "sheets/cursor/cursor.h"
#include "sheets/inventory/inventory.h"
#include "sheets/monologue/monologue.h"
#include "sheets/prologue/prologue.h"
#include "sheets/routing/routing.h"

namespace xol {

// The try spans the whole body, so an exception in one sheet also skips those after it for this
// frame.
int runInGame(RuntimeContext* ctx, Sheet ownEvents) try {
    ctx->StartNewFrame();
    prologue::sheet(*ctx);
    if (ownEvents) ownEvents(*ctx);
    ambience::titles(*ctx);
    cursor::sheet(*ctx);
    inventory::bar(*ctx);
    routing::sheet(*ctx);
    cursor::arrowHover(*ctx);
    inventory::floorMap(*ctx);
    monologue::sheet(*ctx);
    ambience::audio(*ctx);
    return 0;
} catch (...) {
    return eventsStopped(ctx);
}

}  // namespace xol
