#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsPieces1(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
