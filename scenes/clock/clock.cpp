#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS31_45AccueilHorloge(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
