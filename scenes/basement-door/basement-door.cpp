#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS99_45SousSol_45Porte0MiniJeu(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
