#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsPieces2(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
