#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS89_45PatrimonialeJournaux_45MiniJeu(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, nullptr); }
