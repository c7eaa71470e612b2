#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/sound/OutputStage.h"
#include "engine/services/Sound.h"

struct Mix_Chunk;

namespace engine {
class Log;
}

namespace app::sound {

// How loud each cue sits in the mix, 0 to 1, on top of its -3 dBFS peak: clicks and loops
// well under the one-shots, the sea far under everything.
float MixLevelOf(engine::SoundCue cue);

struct SdlSoundOptions {
    int sampleRate = 48000;  // frames per second asked of the device
    int bufferFrames = 512;  // frames per mix: about 11 ms at 48 kHz
};

// The sound service on SDL2_mixer. Opens the audio device (32-bit float stereo at the
// asked rate: SDL converts to whatever the hardware takes), synthesises every cue once
// and mixes them on SDL's audio thread.
//
// Channels: one per cue for its loop (so a cue loops at most once) and kOneShotChannels
// for one-shots; when every one-shot channel is busy the oldest one-shot gives way. Gains
// are the service's own, applied per frame on each channel: the group volume (a change
// glides over kRampSeconds), and for a loop its fade in and out. After the mix the
// OutputStage mutes, eases out the cut of a pause and limits.
//
// No device, or SDL's dummy driver: exactly one log line at construction, and from then
// on every call does nothing. Only one SdlSound may exist at a time (SDL_mixer's device is
// the process's), on the thread that uses SDL. Each call that changes the mix holds the
// device's lock, so the audio thread sees all of the change from one buffer on.
class SdlSound final : public engine::ISound {
public:
    static constexpr int kOneShotChannels = 24;
    static constexpr double kRampSeconds = 0.05;  // a full-scale gain change, fade or volume

    explicit SdlSound(engine::Log& log, SdlSoundOptions options = {});
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;
    ~SdlSound() override;

    // A device is open and the cues are ready.
    bool Active() const { return active_; }
    int SampleRate() const { return sampleRate_; }
    // Frames mixed since the device opened; 0 while silent. Each call below lands whole
    // between two mixed buffers: one made while this reads N, and still N just after it,
    // takes effect from mix frame N (a one-shot played then enters the mix at frame N and
    // leaves OutputStage::LatencyFrames() later).
    std::uint64_t FramesMixed() const;
    // The interleaved stereo samples a cue is mixed from: its clip at its MixLevelOf,
    // empty while silent.
    const std::vector<float>& MixedSamples(engine::SoundCue cue) const;

    void Play(engine::SoundCue cue) override;
    void StartLoop(engine::SoundCue cue) override;
    void StopLoop(engine::SoundCue cue) override;
    void StopAllLoops() override;
    void SetPaused(bool paused) override;
    void SetVolume(engine::SoundGroup group, float volume) override;
    void SetMuted(bool muted) override;

    // A channel's gain, shared with the audio thread.
    struct ChannelGain {
        std::atomic<float> target{0.0f};  // set by the main thread
        float gain = 0.0f;                // the audio thread's; set by the main thread
                                          // only before the channel starts
        float step = 0.0f;                // gain change per frame
        std::atomic<bool> silent{true};   // the audio thread saw gain and target at 0
    };

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };

    bool Open(engine::Log& log, const SdlSoundOptions& options);
    void BeginLoop(engine::SoundCue cue);
    void HaltLoop(engine::SoundCue cue);
    // Halts the stopped loops that have faded to silence, so they mix nothing.
    void ReapSilentLoops();
    float VolumeOf(engine::SoundCue cue) const;

    bool audioSubsystem_ = false;
    std::uint32_t device_ = 0;  // the SDL audio device SDL_mixer opened
    bool mixerOpen_ = false;
    bool active_ = false;
    int sampleRate_ = 0;
    bool paused_ = false;
    bool muted_ = false;
    std::array<float, 2> volumes_ = {1.0f, 1.0f};
    std::bitset<engine::kSoundCueCount> loopsWanted_;   // started and not stopped
    std::bitset<engine::kSoundCueCount> loopsPlaying_;  // on their channel, maybe fading

    std::array<std::vector<float>, engine::kSoundCueCount> samples_;
    std::array<std::unique_ptr<Mix_Chunk, ChunkDeleter>, engine::kSoundCueCount> chunks_;
    std::array<ChannelGain, engine::kSoundCueCount + kOneShotChannels> gains_;
    std::array<int, engine::kSoundCueCount + kOneShotChannels> channelCue_{};
    std::unique_ptr<OutputStage> output_;
};

}  // namespace app::sound
