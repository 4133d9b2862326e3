#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS62_45MultimediaPorteOuverte(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
