#include "sheets/ambience/ambience.h"

namespace xol::ambience {

void versionTexts(RuntimeContext&) {}
void windowTitle(RuntimeContext&) {}
void clouds(RuntimeContext&) {}
void directMusic(RuntimeContext&) {}
void crossfade(RuntimeContext&) {}
void soundEffects(RuntimeContext&) {}
void volumeRamp(RuntimeContext&) {}
void fogRotation(RuntimeContext&) {}
void fogWrap(RuntimeContext&) {}
void fogDrift(RuntimeContext&, FogScene) {}

void music(RuntimeContext& ctx) {
    directMusic(ctx);
    crossfade(ctx);
}

void titles(RuntimeContext& ctx) {
    versionTexts(ctx);
    windowTitle(ctx);
    clouds(ctx);
}

void audio(RuntimeContext& ctx) {
    music(ctx);
    soundEffects(ctx);
    volumeRamp(ctx);
}

void fog(RuntimeContext& ctx) {
    fogRotation(ctx);
    fogWrap(ctx);
    fogDrift(ctx, FogScene::credits);
}

}  // namespace xol::ambience
