#include "frame/scene.h"

XOL_EXPORT int GDSceneEventsLangage(RuntimeContext* ctx) {
    ctx->StartNewFrame();
    xol::frame::prologue(*ctx);
    return 0;
}
