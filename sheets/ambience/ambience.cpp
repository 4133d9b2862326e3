/*
 * Drives what scenes share in the background: window title, clouds, music, sound effects, volume,
 * fog and the title halo. Scenes ask by writing game variables such as musiqueDemandee,
 * effetSonore or nbreNuagesVoulu, and the functions, called once a frame, compare the wish with
 * the present state and move a step towards it. directMusic and crossfade share the requested and
 * current track, and sansCodeDll selects between them. Progress that must outlast a frame is kept
 * in scene variables. versionTexts has to run before windowTitle, which builds on the version
 * string.
 */
#include "sheets/ambience/ambience.h"
#include "frame/verbs.h"

#include <string>

#include "sheets/variables/variables.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/sounds.h"
#include "sheets/catalogue/scene-variables.h"

namespace xol::ambience {

namespace {

using namespace GDpriv::CommonInstructions;

// ---- Catalogues ----

constexpr const char* soundFallbackSuffix = ".MP3";
constexpr float soundFallbackVolume = 80;

// Random(0) can only give 0, so the pitch is 0.8.
float pitch08() { return single(0.8 + Random(0)); }

// Music tracks 1..7: "XOL-" + label + ".ogg", fallback ".mp3"; the crossfade
// plays track k on channel k - 1.
constexpr float directVolume = 50;
// directMusic applies the volume setting only when it equals one of these; any other value leaves
// directVolume in place.
constexpr double directSettings[] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
// Serves as both length and loudness: the fade counters move by one a frame and are used directly
// as volumes, so a full fade ends at 60.
constexpr double fadeFrames = 60;
constexpr double mixOffset = 5;
// The global volume steps at most this often.
const char* const kVolumeStepTimer = "FadeBandeSon";
constexpr double kVolumeStepSeconds = 0.01;

// Tracks count from 1 and the label table from 0, hence the minus one; a track of 0 would read
// before the table.
std::string trackFile(int track, const char* ext) { return std::string("XOL-") + music::kTrackLabels[track - 1] + ext; }

// Window-title suffixes by destination range (bounds included).
struct TitleRow {
    double from, to;
    const char* fr;
    const char* en;
};
// The ranges do not overlap, so at most one suffix is added; a destination in a gap, such as 105,
// gets none.
constexpr TitleRow suffixesTitre[] = {
    {10, 10, " - Porte Principale", " - Main Door"},
    {20, 20, " - Rue Interieure", " - Inner Street"},
    {30, 39, " - Accueil", " - Welcome Room"},
    {40, 49, " - Salle d'Exposition", " - Gallery Room"},
    {50, 50, " - Acces du Rez-de-Chaussee", " - Access to Stairs"},
    {60, 69, " - Espace Multimedia", " - Multimedia Room"},
    {70, 79, " - Coin Presse", " - Newspaper Room"},
    {80, 89, " - Salle Patrimoniale", " - Legacy Room"},
    {90, 90, " - Acces du Rez-de-Chaussee", " - Access to Stairs"},
    {91, 99, " - Sous-Sol", " - Underground Level"},
    {100, 100, " - Escalier", " - Stairs"},
    {110, 129, " - Section Jeunesse", " - Youth Section"},
    {130, 130, " - Escalier", " - Stairs"},
    {131, 149, " - Section Adulte", " - Adults Section"},
    {150, 150, " - Escalier", " - Stairs"},
    {151, 159, " - Phonotheque", " - Sound Library"},
    {160, 169, " - Reliure", " - Repair Room"},
};
constexpr const char* versionText = "1.3.3.3";
constexpr const char* versionDate = "2013-10-26";
constexpr const char* licenceText = "";
constexpr const char* firstTitleSuffix = " - Languages";

// Clouds.
constexpr TypeOf<obj::Cloud> cloudKinds[] = {TypeOf<obj::Cloud>::of<obj::Nuages1>(), TypeOf<obj::Cloud>::of<obj::Nuages2>(),
                                              TypeOf<obj::Cloud>::of<obj::Nuages3>(), TypeOf<obj::Cloud>::of<obj::Nuages4>()};
// The nth cloud sits at 415 - 3n: the first at 412, the fourth at 403.
constexpr double cloudBaseY = 415, cloudStepY = 3;
constexpr double cloudSpeedStep = 0.3;
const std::string decorLayer = "Decor";

// Fog sprites: turn per second, departure force.
struct FogRow {
    ObjectName name;
    double turn;
    double forceAngle, forceLength;
};
// The order matters: fogDrift takes these rows by index.
constexpr FogRow fogSprites[] = {
    {obj::Brouillard1::name, 10, 180, 5},
    {obj::Brouillard2::name, -5, 200, 7},
    {obj::BrouillardFond::name, 2, 225, 9},
};
constexpr double fogDamping = 0.5, fogSwell = 0.01, fogWrapAbove = 359, fogTurn = 360;
// Per frame, not per second: an opacity of 255 is used up in 26 frames.
constexpr double fadeStep = 10;
// The upper limit lies below 255, the highest opacity, so that the halo can still pass it and turn
// back.
constexpr double haloLow = 150, haloHigh = 254;
constexpr ObjectName creditsFaded[] = {obj::Titre::name, obj::Start::name};
constexpr ObjectName titleFaded[] = {obj::Titre::name, obj::Start::name, obj::Load::name, obj::Version::name,
                                     obj::Help::name};

// Adds to what the Debug text already shows, while debugSet replaces it; without a Debug object
// both do nothing.
void debugAppend(Event& e, const std::string& line) {
    e.pick<obj::Debug>().each([&](RuntimeObject& o) {
        if (auto* t = text(&o)) t->SetString(t->GetString() + line);
    });
}

void debugSet(Event& e, const std::string& line) {
    e.pick<obj::Debug>().each([&](RuntimeObject& o) {
        if (auto* t = text(&o)) t->SetString(line);
    });
}

// Tracks loop and start at directVolume; directMusic then corrects the volume from the setting.
void playTrack(RuntimeScene& scene, int track, unsigned int channel, const char* ext) {
    PlayMusicOnChannel(scene, trackFile(track, ext), channel, true, directVolume, 1);
}

}  // namespace

// ---- Version texts and window title ----

void versionTexts(RuntimeContext& ctx) {
    Event e(ctx);
    // The flag is a game variable, so the strings are set once for the whole game and not again in
    // each scene.
    if (SceneJustBegins(e.scene()) && e.game(gv::versionInitialisee).GetValue() == 0) {
        e.game(gv::versionInitialisee) = 1;
        // Must be stored before the window title below, which reads it back.
        e.game(gv::version) = versionText;
        e.game(gv::dateVersion) = versionDate;
        e.game(gv::licence) = licenceText;
        SetWindowTitle(e.scene(), "XOL " + e.game(gv::version).GetString() + firstTitleSuffix);
    }
}

void windowTitle(RuntimeContext& ctx) {
    {
        Event e(ctx);
        auto veils = e.pick<obj::Transition>();
        // The stored title is applied while the veil's opacity lies strictly between 90 and 100,
        // for example at 95; the second filter works on what the first one kept.
        if (veils.keep([](RuntimeObject& o) { return opacity(o) < 100; }) &&
            veils.keep([](RuntimeObject& o) { return opacity(o) > 90; }))
            SetWindowTitle(e.scene(), e.game(gv::titreFenetre).GetString());
    }
    {
        Event e(ctx);
        // Only prepares the string: while a destination is set the title is rebuilt from the
        // start, so suffixes do not pile up, and the block above shows it later.
        double destination = e.game(gv::actionDestination).GetValue();
        if (destination > 0) {
            auto& title = e.game(gv::titreFenetre);
            title = "XOL " + e.game(gv::version).GetString();
            double langue = e.game(gv::langue).GetValue();
            for (const auto& row : suffixesTitre) {
                if (destination < row.from || destination > row.to) continue;
                // A langue other than 0 or 1 leaves the title without a suffix.
                if (langue == 0) title += row.fr;
                if (langue == 1) title += row.en;
            }
        }
    }
}

// ---- Clouds ----

void clouds(RuntimeContext& ctx) {
    {
        Event e(ctx);
        double wanted = e.game(gv::nbreNuagesVoulu).GetValue();
        // Clouds are added and scrolled only where an Interface object exists.
        if (wanted > 0 && e.count(obj::Interface::name) > 0) {
            {
                Event add(e);
                auto& built = sceneVar(add, sheetvar::nbreNuages);
                // Adds one cloud per frame until the wanted number is reached.
                if (built.GetValue() < add.game(gv::nbreNuagesVoulu).GetValue()) {
                    auto& draw = sceneVar(add, sheetvar::nuagesAleatoire);
                    // Picks one of the four kinds; the loop below creates the kind whose index
                    // equals the draw.
                    draw = Random(3);
                    built += 1;
                    double n = built.GetValue();
                    for (int kind = 0; kind < 4; ++kind) {
                        Event make(add);
                        if (draw.GetValue() != kind) continue;
                        auto cloud =
                            make.create(cloudKinds[kind], 0, single(cloudBaseY - cloudStepY * n),
                                        decorLayer);
                        // A speed of 0 marks a cloud that has not been set up. The second cloud
                        // gets speed 0.9 and 6 more in z-order, so later clouds are faster and
                        // further forward.
                        if (cloud && var(cloud, obj::Cloud::vitesseNuage).GetValue() == 0) {
                            var(cloud, obj::Cloud::vitesseNuage) = cloudSpeedStep * n + cloudSpeedStep;
                            cloud->SetZOrder(cloud->GetZOrder() + toInt(cloudStepY * n));
                        }
                    }
                }
            }
            {
                Event scroll(e);
                // Scrolling waits until the last wanted cloud has been built.
                if (sceneVar(scroll, sheetvar::nbreNuages).GetValue() == scroll.game(gv::nbreNuagesVoulu).GetValue()) {
                    for (TypeOf<obj::Cloud> kind : cloudKinds)
                        scroll.pick(kind).each([](auto o) {
                            // The texture slides inside the tiled sprite while the object itself
                            // stays in place; the step is per frame.
                            if (auto* t = tiled(o))
                                t->SetXOffset(single(t->GetXOffset() + var(o, obj::Cloud::vitesseNuage).GetValue()));
                            if (!o->IsOnLayer(decorLayer)) o->SetLayer(decorLayer);
                        });
                }
            }
        }
    }
    {
        Event e(ctx);
        auto& built = sceneVar(e, sheetvar::nbreNuages);
        // When fewer clouds are wanted, the existing ones are deleted and the count restarts at 0,
        // so the first block builds the new number one by one.
        if (built.GetValue() > e.game(gv::nbreNuagesVoulu).GetValue()) {
            built = 0;
            for (TypeOf<obj::Cloud> kind : cloudKinds) deletePicked(e, kind.name);
        }
    }
}

// ---- Music, direct mode ----

void directMusic(RuntimeContext& ctx) {
    Event e(ctx);
    RuntimeScene& scene = e.scene();
    auto& requested = e.game(gv::musiqueDemandee);
    auto& current = e.game(gv::musiqueActuelle);
    // Does nothing once the current track equals the requested one, or in crossfade mode.
    if (!(e.game(gv::sansCodeDll).GetValue() == 1 && requested.GetValue() != current.GetValue())) return;
    auto& changing = sceneVar(e, sheetvar::RemiseFadeInAzero);
    double d = requested.GetValue();

    // Silences both channels on the first frame of a change only; later attempts for the same
    // change skip this step.
    if (changing.GetValue() == 0) {
        changing = 1;
        StopMusicOnChannel(scene, 0);
        StopMusicOnChannel(scene, 1);
        e.game(gv::musiqueLancee) = 1;
    }
    // The common track goes on channel 0 and the room's own track on channel 1. Track 1 matches
    // nothing in the loop, so channel 1 then stays stopped.
    if (d > 0 && d < music::kEndingMix) {
        playTrack(scene, music::kCommon, 0, ".ogg");
        // A channel still stopped right after the play call means the .ogg did not start, so the
        // .mp3 is tried.
        if (MusicStopped(scene, 0)) playTrack(scene, music::kCommon, 0, ".mp3");
        for (int track = 2; track <= 7; ++track) {
            if (d != track) continue;
            playTrack(scene, track, 1, ".ogg");
            if (MusicStopped(scene, 1)) playTrack(scene, track, 1, ".mp3");
        }
    }
    // The ending plays two tracks at once; the state of channel 1 decides the fallback for both.
    if (d == music::kEndingMix) {
        playTrack(scene, music::kYouth, 1, ".ogg");
        playTrack(scene, music::kSoundLibrary, 0, ".ogg");
        if (MusicStopped(scene, 1)) {
            playTrack(scene, music::kYouth, 1, ".mp3");
            playTrack(scene, music::kSoundLibrary, 0, ".mp3");
        }
    }
    if (d == music::kSilence) {
        StopMusicOnChannel(scene, 0);
        StopMusicOnChannel(scene, 1);
    }
    // The change is accepted only when channel 0 is playing or silence was wanted; otherwise
    // current keeps its old value and the next frame tries again.
    if (MusicPlaying(scene, 0) || d == music::kSilence) {
        current = requested.GetValue();
        changing = 0;
        if (e.game(gv::sansCodeDll).GetValue() == 1) {
            double setting = e.game(gv::volumeSonore).GetValue();
            for (double v : directSettings) {
                // An exact match is required: 40 sets both channels to 40.
                if (setting != v) continue;
                SetMusicVolumeOnChannel(scene, 1, single(v));
                SetMusicVolumeOnChannel(scene, 0, single(v));
            }
        }
    }
}

// ---- Music, crossfade mode ----

void crossfade(RuntimeContext& ctx) {
    Event e(ctx);
    RuntimeScene& scene = e.scene();
    auto& requested = e.game(gv::musiqueDemandee);
    auto& current = e.game(gv::musiqueActuelle);
    // The counterpart of the test in directMusic: with sansCodeDll at 0 this function handles the
    // change, with 1 the other one does.
    if (!(e.game(gv::sansCodeDll).GetValue() == 0 && requested.GetValue() != current.GetValue())) return;
    auto& changing = sceneVar(e, sheetvar::RemiseFadeInAzero);
    auto& fadeIn = sceneVar(e, sheetvar::MusiqueFadeIn);
    auto& fadeOut = sceneVar(e, sheetvar::MusiqueFadeOut);
    auto& channel = sceneVar(e, sheetvar::tempMusiqueFade);
    auto setVolume = [&](double ch, double v) {
        SetMusicVolumeOnChannel(scene, static_cast<unsigned int>(toInt(ch)), single(v));
    };
    auto channel0 = [&] { return static_cast<double>(GetMusicVolumeOnChannel(scene, 0)); };

    // Starts the counters of a new change; the flag keeps later frames from resetting them.
    if (changing.GetValue() == 0) {
        fadeOut = fadeFrames;
        fadeIn = 0;
        changing = 1;
        // With neither channel playing, the seven tracks are started together, looping at volume
        // 0. From then on a change of music is a change of volumes, with no file to start.
        if (!MusicPlaying(scene, 0) && !MusicPlaying(scene, 5)) {
            for (int track = 7; track >= 1; --track)
                PlayMusicOnChannel(scene, trackFile(track, ".ogg"), static_cast<unsigned int>(track - 1), true, 0, 1);
            e.game(gv::musiqueLancee) = 1;
        }
    }
    if (fadeIn.GetValue() < fadeFrames) {
        fadeIn += 1;
        // Track k is on channel k - 1, as the loop above placed it.
        channel = requested.GetValue() - 1;
        double d = requested.GetValue();
        if (d > 0 && d < music::kEndingMix) {
            setVolume(channel.GetValue(), fadeIn.GetValue());
            // Channel 0 carries the common track under the others, so a fade-in may raise it but
            // does not lower it.
            if (fadeIn.GetValue() > channel0()) setVolume(0, fadeIn.GetValue());
        }
        if (d == music::kEndingMix) {
            // The mix is made of channels 3 and 5, each 5 above the counter, so both end at 65.
            setVolume(3, fadeIn.GetValue() + mixOffset);
            setVolume(5, fadeIn.GetValue() + mixOffset);
        }
    }
    if (fadeOut.GetValue() > 0) {
        fadeOut -= 1;
        channel = current.GetValue() - 1;
        double a = current.GetValue();
        // Track 1 is left out because it stays audible under the other rooms' tracks.
        if (a > 1 && a < music::kEndingMix) setVolume(channel.GetValue(), fadeOut.GetValue());
        // Only the ending mix takes the common track away.
        if (requested.GetValue() == music::kEndingMix) setVolume(0, fadeOut.GetValue() - mixOffset);
        if (a == music::kEndingMix) {
            setVolume(3, fadeOut.GetValue() - mixOffset);
            setVolume(5, fadeOut.GetValue() - mixOffset);
            // Brings the common track back when the mix ends: with channel 0 at 1 after the first
            // fade-in step, this lifts it straight to 59.
            if (fadeOut.GetValue() > channel0()) setVolume(0, fadeOut.GetValue());
        }
    }
    // Must follow the fade-out, which may just have set some volumes again. Setting fadeIn to its
    // end leaves only the fade-out to wait for.
    if (requested.GetValue() == music::kSilence) {
        for (int ch = 0; ch <= 6; ++ch) setVolume(ch, 0);
        fadeIn = fadeFrames;
    }
    // Both counters finish on the sixtieth frame, with fadeIn at 60 and fadeOut at 0; only then
    // does the requested track become the current one.
    if (fadeIn.GetValue() > fadeFrames - 1 && fadeOut.GetValue() < 1) {
        current = requested.GetValue();
        changing = 0;
    }
}

void music(RuntimeContext& ctx) {
    directMusic(ctx);
    crossfade(ctx);
}

// ---- Sound effects ----

void soundEffects(RuntimeContext& ctx) {
    Event e(ctx);
    auto& request = e.game(gv::effetSonore);
    // The variable holds one request, so when several are written before this runs, the last one
    // is heard.
    if (!(request.GetValue() > 0)) return;
    RuntimeScene& scene = e.scene();
    for (const auto& row : sound::kSounds) {
        if (request.GetValue() != row.number) continue;
        // A row may give its own pitch or the marker kDrawnPitch, which asks for pitch08.
        float pitch = row.pitch == sound::kDrawnPitch ? pitch08() : row.pitch;
        PlaySoundOnChannel(scene, row.file, row.channel, false, row.volume, pitch);
        // If the sound did not start, the .MP3 of the same name is played as music on the same
        // channel number, with the fallback volume and pitch instead of the row's.
        if (SoundStopped(scene, row.channel)) {
            float fallbackPitch = pitch08();
            PlayMusicOnChannel(scene, std::string(row.file) + soundFallbackSuffix, row.channel, false,
                               soundFallbackVolume, fallbackPitch);
        }
    }
    if (e.game(gv::niveauDebug).GetValue() > 0)
        debugAppend(e, "EffetSonore " + ToString(request.GetValue()) + " jou\xE9 - ");
    // Cleared even when no row matched; otherwise the sound would start again on the next frame.
    request = 0;
}

// ---- Global-volume ramp ----

void volumeRamp(RuntimeContext& ctx) {
    Event e(ctx);
    RuntimeScene& scene = e.scene();
    // At most one step per call, so a low frame rate makes the ramp slower, not coarser.
    if (!TimerElapsedTime(scene, kVolumeStepSeconds, kVolumeStepTimer)) return;
    ResetTimer(scene, kVolumeStepTimer);
    auto setting = [&] { return e.game(gv::volumeSonore).GetValue(); };
    auto direct = [&] { return e.game(gv::sansCodeDll).GetValue() == 1; };
    // A channel follows a step only while it lies on the far side of the
    // setting, and stops at the setting (a track established during a ramp
    // already stands there), never below 0.
    auto stepChannels = [&](float by) {
        // With a setting of 40, a step of 1 takes a channel from 39.5 to 40, not to 40.5, and
        // leaves one already at 40 alone.
        const double target = setting();
        for (unsigned int ch : {0u, 1u}) {
            const double v = GetMusicVolumeOnChannel(scene, ch);
            if (by > 0 && v < target) SetMusicVolumeOnChannel(scene, ch, single(std::min(v + by, target)));
            if (by < 0 && v > target)
                SetMusicVolumeOnChannel(scene, ch, single(std::max(std::max(v + by, target), 0.0)));
        }
    };
    auto debug = [&] {
        if (e.game(gv::niveauDebug).GetValue() > 0)
            debugSet(e, "Volume Global : " + ToString(setting()) + " - ");
    };

    // A setting of -1 mutes at once, without a ramp; the block below leaves this value alone.
    if (setting() == -1) {
        SetGlobalVolume(scene, 0);
        if (direct()) {
            SetMusicVolumeOnChannel(scene, 0, 0);
            SetMusicVolumeOnChannel(scene, 1, 0);
        }
    }
    if (setting() > -1) {
        // The global volume moves by 1 a step: going from 50 to 80 takes 30 steps. In direct mode
        // the two music channels follow in the same direction.
        if (GetGlobalVolume(scene) < setting()) {
            SetGlobalVolume(scene, GetGlobalVolume(scene) + 1);
            if (direct()) stepChannels(1);
            debug();
        }
        if (GetGlobalVolume(scene) > setting()) {
            SetGlobalVolume(scene, GetGlobalVolume(scene) - 1);
            if (direct()) stepChannels(-1);
            debug();
        }
    }
}

// ---- Fog ----

void fogRotation(RuntimeContext& ctx) {
    Event e(ctx);
    double dt = GetElapsedTimeInSeconds(e.scene());
    for (const auto& row : fogSprites)
        e.pickAny(row.name).each([&](RuntimeObject& o) {
            // The rate is in degrees per second: at 10, Brouillard1 makes a full turn in 36
            // seconds.
            if (auto* s = sprite(&o))
                s->SetDirection(single(single(s->GetCurrentDirectionOrAngle()) + row.turn * dt));
        });
}

// An angle left to grow in a float would lose the turn of a frame to its
// precision after a day or so of play: past a turn either way it comes back
// within one, the same picture, rising ones to [0, 360), falling ones to
// [-360, 0).
void fogWrap(RuntimeContext& ctx) {
    Event e(ctx);
    using GDpriv::MathematicalTools::mod;
    for (const auto& row : fogSprites)
        e.pickAny(row.name).each([&](RuntimeObject& o) {
            auto* s = sprite(&o);
            if (!s) return;
            const double angle = s->GetCurrentDirectionOrAngle();
            // An angle of 365 becomes 5. Falling ones are shifted down by a turn: -365 gives 355
            // from mod, then -5.
            if (angle > fogWrapAbove) s->SetDirection(single(mod(angle, fogTurn)));
            else if (angle < -fogTurn) s->SetDirection(single(mod(angle, fogTurn) - fogTurn));
        });
}

// Acts only while a transition is under way: the fog is pushed off and swells while the scene's
// own objects fade.
void fogDrift(RuntimeContext& ctx, FogScene which) {
    Event e(ctx);
    if (!(e.game(gv::phaseTransition).GetValue() > 0)) return;
    auto push = [&](const FogRow& row) {
        auto fog = e.pickAny(row.name);
        fog.each([&](RuntimeObject& o) {
            // Adds a push in a fixed direction on each frame of the transition, so the movement
            // builds up; the last argument sets how quickly a push dies away.
            o.AddForceUsingPolarCoordinates(single(row.forceAngle), single(row.forceLength),
                                            single(fogDamping));
        });
        fog.each([&](RuntimeObject& o) {
            // Adds 0.01 to the scale each frame, so 30 frames make the fog 0.3 larger.
            if (auto* s = sprite(&o)) s->ChangeScale(fogSwell, "+");
        });
    };
    // Generic because the two name lists differ in length.
    auto fade = [&](const auto& names) {
        for (ObjectName name : names)
            e.pickAny(name).each([](RuntimeObject& o) {
                setOpacity(o, single(opacity(o) - fadeStep));
            });
    };
    push(fogSprites[0]);
    push(fogSprites[1]);
    if (which == FogScene::credits) fade(creditsFaded);
    else fade(titleFaded);
    push(fogSprites[2]);
}

// ---- Halo ----

void haloGlow(Event& e, SceneVar rateVar) {
    gd::Variable& rate = sceneVar(e, rateVar);
    // The rate is per second and its sign gives the direction. It is a scene variable, so the
    // direction survives from frame to frame.
    changeOpacity(e.objects(obj::TitreFond::name), rate.GetValue() * GetElapsedTimeInSeconds(e.scene()));
    {
        Event low(e);
        // The sign test prevents jitter: a halo at 149 turns to rising, and if it is still below
        // 150 on the next frame the positive rate is not flipped back.
        if (rate.GetValue() < 0 &&
            low.pick<obj::TitreFond>().keep([](RuntimeObject& o) { return opacity(o) < haloLow; }))
            rate *= -1;
    }
    {
        Event high(e);
        // The same turn at the top: a rising halo above 254 starts to fall.
        if (rate.GetValue() > 0 &&
            high.pick<obj::TitreFond>().keep([](RuntimeObject& o) { return opacity(o) > haloHigh; }))
            rate *= -1;
    }
}

// ---- Compositions ----

void titles(RuntimeContext& ctx) {
    versionTexts(ctx);
    windowTitle(ctx);
    clouds(ctx);
}

// Music comes before the volume ramp, so a track started in this frame is already on its channel
// when the ramp adjusts the volumes.
void audio(RuntimeContext& ctx) {
    music(ctx);
    soundEffects(ctx);
    volumeRamp(ctx);
}

// The credits version of the sequence; the title screen calls the same three steps itself and
// passes FogScene::title, which also fades Load, Version and Help.
void fog(RuntimeContext& ctx) {
    fogRotation(ctx);
    fogWrap(ctx);
    fogDrift(ctx, FogScene::credits);
}

}  // namespace xol::ambience
