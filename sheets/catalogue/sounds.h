// The sound requests (effetSonore) and the music tracks (musiqueDemandee):
// a name per number the sheets request, and what each number plays.
#pragma once

namespace xol::sound {

// Sound requests 1..16; 0 is none. Requests 1, 7, 8 and 10 play the same
// file; no sheet requests 8 or 10.
constexpr double kBookFall = 1;
constexpr double kCancel = 2;
constexpr double kFootsteps = 3;
constexpr double kKeys = 4;
constexpr double kWriting = 5;
constexpr double kClue = 6;
constexpr double kReveal = 7;  // a poem piece, the found documents or the hiding place shown
constexpr double kCoinSpin = 9;
constexpr double kDoorHinge = 11;
constexpr double kSlidingDoorClosed = 12;
constexpr double kSlidingDoorOpen = 13;
constexpr double kScratch = 14;
constexpr double kLockOpen = 15;
constexpr double kPut = 16;

// What a request plays. The pitch 0.8 is drawn at each play as 0.8 + Random(0).
struct SoundRow {
    double number;
    const char* file;
    unsigned int channel;
    float volume;
    float pitch;
};
constexpr float kDrawnPitch = 0.8f;
constexpr SoundRow kSounds[] = {
    {kBookFall, "sonquarry__LivreTombe.wav", 15, 80, kDrawnPitch},
    {kCancel, "XOL-Cancel.wav", 15, 100, 1},
    {kFootsteps, "sonquarry__footsteps.wav", 9, 80, kDrawnPitch},
    {kKeys, "Cles-sonquarry__door-int-op-cl-w-keys.wav", 8, 70, 1},
    {kWriting, "Ecriture-sonquarry__ubn-finger-surface-f-48.wav", 8, 70, 1},
    {kClue, "Indice-sonquarry__ubn-vodederov-2-24-96.wav", 10, 70, kDrawnPitch},
    {kReveal, "sonquarry__LivreTombe.wav", 15, 80, kDrawnPitch},
    {8, "sonquarry__LivreTombe.wav", 15, 80, kDrawnPitch},
    {kCoinSpin, "PieceRoule-sonquarry__vq-coin-spinning-on-table.wav", 8, 70, 1},
    {10, "sonquarry__LivreTombe.wav", 15, 80, kDrawnPitch},
    {kDoorHinge, "Porte-sonquarry__qd-doorhingesqueak.wav", 15, 70, 1},
    {kSlidingDoorClosed, "PorteCoulissanteFermee-sonquarry__wm-window.wav", 8, 70, 1},
    {kSlidingDoorOpen, "PorteCoulissanteOuverte-sonquarry__wm-window.wav", 8, 70, 1},
    {kScratch, "Rature-sonquarry__kwp-squirrel-run.wav", 8, 70, 1.2f},
    {kLockOpen, "SerrureOuverte-sonquarry__door-int-op-cl-w-keys.wav", 8, 70, 1},
    {kPut, "Pose-sonquarry__kwp-antexplode.wav", 8, 70, kDrawnPitch},
};

}  // namespace xol::sound

namespace xol::music {

// Music requests: tracks 1..7 ("XOL-" + label + ".ogg"), the ending mix and silence.
constexpr int kCommon = 1;
constexpr int kWelcome = 2;
constexpr int kMultimedia = 3;
constexpr int kYouth = 4;
constexpr int kAdult = 5;
constexpr int kSoundLibrary = 6;
constexpr int kBasement = 7;
constexpr int kEndingMix = 8;
constexpr int kSilence = 9;

constexpr const char* kTrackLabels[] = {"FondCommun", "Accueil",     "Multimedia", "Jeunesse",
                                        "Adulte",     "Phonotheque", "SousSol"};

}  // namespace xol::music
