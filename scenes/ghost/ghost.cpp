#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS95_45SousSol_45Etagere3(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
