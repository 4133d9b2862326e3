// Ambience and audio: version texts and window title, clouds, fog, music,
// sound effects and the global-volume ramp. Every function is one block of
// events run once per frame at the caller's place in the frame; none keeps
// state of its own (everything lives in game/scene variables, objects,
// timers and the runtime's channels).
#pragma once

#include "frame/events.h"

namespace xol::ambience {

// ---- In-game compositions (rooms, close-ups, credits) ----

// After the scene's own events: versionTexts, windowTitle, clouds.
void titles(RuntimeContext& ctx);
// At the end of the frame: directMusic, crossfade, soundEffects, volumeRamp.
void audio(RuntimeContext& ctx);
// The credits' fog, right after the credits' own events: fogRotation,
// fogWrap, fogDrift(ctx, FogScene::credits).
void fog(RuntimeContext& ctx);

// ---- Version texts and window title ----

// First frame of a scene with versionInitialisee 0: sets versionInitialisee 1,
// version, dateVersion, licence, and the window title "XOL <version> - Languages".
// Every scene runs it immediately before windowTitle.
void versionTexts(RuntimeContext& ctx);
// Sets the window title to titreFenetre when a Transition veil lies strictly
// between opacity 90 and 100; then, while actionDestination > 0, composes
// titreFenetre = "XOL " + version + the destination's area in langue.
void windowTitle(RuntimeContext& ctx);

// ---- Clouds (in-game scenes only) ----

// While nbreNuagesVoulu > 0 and an Interface exists: adds one cloud per frame
// up to the wanted count, then scrolls them; deletes them all when the scene
// count nbreNuages exceeds the wanted count.
void clouds(RuntimeContext& ctx);

// ---- Music ----

// Direct mode (sansCodeDll 1): carries out musiqueDemandee on channels 0/1
// with the ".mp3" fallback, establishing it into musiqueActuelle.
void directMusic(RuntimeContext& ctx);
// Crossfade mode (sansCodeDll 0): seven looped tracks on channels 0..6,
// a change is a 60-frame crossfade of their volumes.
void crossfade(RuntimeContext& ctx);
// directMusic then crossfade (they always run back to back).
void music(RuntimeContext& ctx);

// ---- Sound effects ----

// Plays and clears the request in effetSonore (1..16), with the ".MP3"
// music fallback when the sound channel reports stopped. A request written
// after this call in a frame plays at the next call.
void soundEffects(RuntimeContext& ctx);

// ---- Global volume ----

// One step of 1 toward volumeSonore per 0.01 s tick of the scene timer
// FadeBandeSon (at most one per frame); in direct mode channels 0 and 1
// follow each step. volumeSonore -1 silences.
void volumeRamp(RuntimeContext& ctx);

// ---- Fog (credits, title, language) ----

enum class FogScene { credits, title };

// Turns Brouillard1 (+10/s), Brouillard2 (-5/s), BrouillardFond (+2/s) by the
// frame time.
void fogRotation(RuntimeContext& ctx);
// Brings any fog angle above 359, or below -360, back within one turn.
void fogWrap(RuntimeContext& ctx);
// While phaseTransition > 0: pushes and swells the fog sprites and fades the
// scene's title picture and buttons by 10 per frame (credits: Titre, Start;
// title: Titre, Start, Load, Version, Help). The language scene has none.
void fogDrift(RuntimeContext& ctx, FogScene scene);

// ---- Halo (title, language) ----

// The halo behind the title picture (TitreFond) changes its opacity by the
// scene variable `rate` (units per second) times the frame time, and turns
// back (rate *= -1) once it reaches or passes a bound in the way it goes:
// below 150 falling, above 254 rising, so no frame time can jump a bound or
// hold it at the clamp. Runs inside the caller's event.
void haloGlow(Event& e, SceneVar rate);

}  // namespace xol::ambience
