#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS49_45SalleExpoTableaux(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
