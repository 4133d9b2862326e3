#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS153_45PhonothequeEcoute(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
