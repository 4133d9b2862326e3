#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS161_45ReliureBureau(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
