#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS122_45JeunesseBB1_45MiniJeu(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
