#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS61_45MultimediaMiniJeu(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
