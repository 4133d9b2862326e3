#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS39_45BanqueDePretMiniJeu(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
