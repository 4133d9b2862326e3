#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS121_45JeunesseSalleAnim_45MiniJeu(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
