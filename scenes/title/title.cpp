#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsS00_45Titre(RuntimeContext* ctx) {
    ctx->StartNewFrame();
    xol::frame::prologue(*ctx);
    GDExternalEventsRemiseAzeroDesVariables(ctx);
    return 0;
}
