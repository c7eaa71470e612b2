#pragma once

#include <cstdint>

#include "app/sound/SynthDsp.h"
#include "engine/services/Sound.h"

// The game's sounds, made in code: nothing is loaded or downloaded, and the same build
// makes the same samples every time.
namespace app::sound {

// Every clip peaks at -3 dBFS; the mixer sets how loud each sits in the mix.
inline constexpr float kClipPeak = 0.70794578f;

// The synthesiser's fixed seed; each cue draws from its own generator derived from it,
// so a cue's samples do not depend on which others were made before it.
inline constexpr std::uint64_t kSynthSeed = 0x5EAF1D5ull;

inline constexpr int kMinimumSampleRate = 8000;
inline constexpr int kMaximumSampleRate = 192000;

// Makes the samples of `cue` at `sampleRate` frames per second: mono, or stereo for the
// sea, the bubbles and the confetti. One-shots start and end at silence; loops
// (engine::IsLoopSound) repeat without a seam. A rate outside [kMinimumSampleRate,
// kMaximumSampleRate] throws std::invalid_argument.
//
// Cost: offline work of about a tenth of a second for all cues in an optimised build,
// most of it the twelve-second sea.
SoundClip Synthesize(engine::SoundCue cue, int sampleRate = 48000);

}  // namespace app::sound
