#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS9999_45Credits(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
