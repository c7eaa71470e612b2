#include "app/sound/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "app/sound/Synth.h"
#include "engine/services/Log.h"

namespace app::sound {
namespace {

using engine::SoundCue;

constexpr int kStereo = 2;
constexpr int kOneShotTag = 1;
constexpr int kLoopChannels = engine::kSoundCueCount;  // channel i holds the loop of cue i
constexpr int kChannels = kLoopChannels + SdlSound::kOneShotChannels;

int LoopChannel(SoundCue cue) {
    return static_cast<int>(cue);
}

// Audio thread, on a channel's samples before they are mixed: the channel's gain glides
// to its target by at most `step` a frame.
void SDLCALL ApplyGain(int /*channel*/, void* stream, int length, void* data) {
    auto& channel = *static_cast<SdlSound::ChannelGain*>(data);
    auto* samples = static_cast<float*>(stream);
    const std::size_t frames = static_cast<std::size_t>(length) / (sizeof(float) * kStereo);
    const float target = channel.target.load(std::memory_order_relaxed);
    float gain = channel.gain;
    for (std::size_t f = 0; f < frames; ++f) {
        if (gain != target) {
            gain = target > gain ? std::min(target, gain + channel.step)
                                 : std::max(target, gain - channel.step);
        }
        samples[kStereo * f] *= gain;
        samples[kStereo * f + 1] *= gain;
    }
    channel.gain = gain;
    channel.silent.store(gain == 0.0f && target == 0.0f, std::memory_order_relaxed);
}

// Audio thread, on the whole mix.
void SDLCALL FinishMix(void* data, Uint8* stream, int length) {
    auto& output = *static_cast<OutputStage*>(data);
    output.Process(reinterpret_cast<float*>(stream),
                   static_cast<std::size_t>(length) / (sizeof(float) * kStereo));
}

const std::vector<float> kNoSamples;

static_assert(std::is_same_v<SDL_AudioDeviceID, std::uint32_t>);

// The audio devices open now, by id. SDL numbers them from 1 and keeps at most a few
// dozen; an id that is not open reads as stopped.
std::vector<SDL_AudioDeviceID> OpenAudioDevices() {
    constexpr SDL_AudioDeviceID kHighestId = 64;
    std::vector<SDL_AudioDeviceID> open;
    for (SDL_AudioDeviceID id = 1; id <= kHighestId; ++id) {
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) open.push_back(id);
    }
    SDL_ClearError();  // the ids that are not open each left an error behind
    return open;
}

// Holds SDL's lock on the mixer's device, under which the audio thread mixes each buffer:
// whatever a call changes under it lands whole between two buffers, never partly in one
// and the rest in the next (SDL_mixer's own pause takes no lock, and a channel's gain is
// read once a buffer). The lock is recursive, so the SDL_mixer calls made under it, which
// take it again, are fine.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

}  // namespace

float MixLevelOf(SoundCue cue) {
    switch (cue) {
        case SoundCue::Throw:
            return 0.85f;
        case SoundCue::Splash:
            return 1.0f;
        case SoundCue::ReelClick:
            return 0.5f;
        case SoundCue::Catch:
            return 0.6f;
        case SoundCue::ChiselStrike:
            return 0.7f;
        case SoundCue::MudBreak:
            return 0.75f;
        case SoundCue::Scrape:
            return 0.6f;
        case SoundCue::Spray:
            return 0.5f;
        case SoundCue::Bubbles:
            return 0.4f;
        case SoundCue::BathHum:
            return 0.15f;
        case SoundCue::ChimePerfect:
            return 0.65f;
        case SoundCue::ChimeGoodEnough:
            return 0.6f;
        case SoundCue::CoinCount:
            return 0.35f;
        case SoundCue::CustomerBlip:
            return 0.6f;
        case SoundCue::Confetti:
            return 0.9f;
        case SoundCue::SeaAmbience:
            return 0.3f;
        case SoundCue::UiClick:
            return 0.5f;
    }
    return 0.5f;
}

void SdlSound::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

SdlSound::SdlSound(engine::Log& log, SdlSoundOptions options) {
    channelCue_.fill(-1);
    active_ = Open(log, options);
    if (!active_) {
        chunks_ = {};
        for (auto& samples : samples_) samples = {};
        if (mixerOpen_) Mix_CloseAudio();
        mixerOpen_ = false;
        output_.reset();
        sampleRate_ = 0;
    }
}

bool SdlSound::Open(engine::Log& log, const SdlSoundOptions& options) {
    const std::string silently = "; the game plays silently";
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Warning("sound: no audio (" + std::string(SDL_GetError()) + ")" + silently);
        return false;
    }
    audioSubsystem_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver != nullptr && std::strcmp(driver, "dummy") == 0) {
        log.Info("sound: SDL's dummy audio driver has no output" + silently);
        return false;
    }
    const std::vector<SDL_AudioDeviceID> openBefore = OpenAudioDevices();
    if (Mix_OpenAudioDevice(options.sampleRate, AUDIO_F32SYS, kStereo, options.bufferFrames,
                            nullptr, 0) != 0) {
        log.Warning("sound: no audio device (" + std::string(Mix_GetError()) + ")" + silently);
        return false;
    }
    mixerOpen_ = true;
    // SDL_mixer does not say which device it opened: the one that was not open before.
    std::vector<SDL_AudioDeviceID> opened;
    for (SDL_AudioDeviceID id : OpenAudioDevices()) {
        if (std::find(openBefore.begin(), openBefore.end(), id) == openBefore.end()) {
            opened.push_back(id);
        }
    }
    if (opened.size() != 1) {
        log.Warning("sound: cannot tell which audio device the mixer opened" + silently);
        return false;
    }
    device_ = opened.front();
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_F32SYS ||
        channels != kStereo || rate != options.sampleRate) {
        log.Warning("sound: the audio device took another format than 32-bit float stereo at " +
                    std::to_string(options.sampleRate) + " Hz" + silently);
        return false;
    }
    sampleRate_ = rate;
    output_ = std::make_unique<OutputStage>(rate, kStereo);
    output_->SetMuted(muted_);
    Mix_SetPostMix(FinishMix, output_.get());

    try {
        for (SoundCue cue : engine::AllSoundCues()) {
            const SoundClip clip = Synthesize(cue, rate);
            const float level = MixLevelOf(cue);
            std::vector<float>& out = samples_[static_cast<std::size_t>(cue)];
            out.resize(clip.Frames() * kStereo);
            for (std::size_t f = 0; f < clip.Frames(); ++f) {
                for (std::size_t c = 0; c < kStereo; ++c) {
                    const std::size_t from = clip.channels == 1 ? f : f * kStereo + c;
                    out[f * kStereo + c] = clip.samples[from] * level;
                }
            }
        }
    } catch (const std::exception& error) {
        log.Warning("sound: cannot make the sounds (" + std::string(error.what()) + ")" + silently);
        return false;
    }
    for (SoundCue cue : engine::AllSoundCues()) {
        std::vector<float>& out = samples_[static_cast<std::size_t>(cue)];
        // The chunk reads the vector's memory, which outlives it; SDL_mixer never frees
        // what it did not allocate.
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out.data()),
                                             static_cast<Uint32>(out.size() * sizeof(float)));
        if (chunk == nullptr) {
            log.Warning("sound: cannot load " + std::string(engine::ToString(cue)) + " (" +
                        Mix_GetError() + ")" + silently);
            return false;
        }
        chunks_[static_cast<std::size_t>(cue)].reset(chunk);
    }

    const float step = static_cast<float>(1.0 / (kRampSeconds * rate));
    for (ChannelGain& gain : gains_) gain.step = step;
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kLoopChannels);
    Mix_GroupChannels(kLoopChannels, kChannels - 1, kOneShotTag);
    return true;
}

SdlSound::~SdlSound() {
    if (mixerOpen_) {
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        chunks_ = {};
        Mix_CloseAudio();
    }
    if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::uint64_t SdlSound::FramesMixed() const {
    return output_ ? output_->FramesDone() : 0;
}

const std::vector<float>& SdlSound::MixedSamples(SoundCue cue) const {
    return active_ ? samples_[static_cast<std::size_t>(cue)] : kNoSamples;
}

float SdlSound::VolumeOf(SoundCue cue) const {
    return volumes_[static_cast<std::size_t>(engine::GroupOf(cue))];
}

void SdlSound::HaltLoop(SoundCue cue) {
    Mix_HaltChannel(LoopChannel(cue));
    loopsPlaying_.reset(static_cast<std::size_t>(cue));
}

void SdlSound::ReapSilentLoops() {
    const std::bitset<engine::kSoundCueCount> stopped = loopsPlaying_ & ~loopsWanted_;
    if (stopped.none()) return;
    for (SoundCue cue : engine::AllSoundCues()) {
        if (!stopped.test(static_cast<std::size_t>(cue))) continue;
        if (gains_[static_cast<std::size_t>(LoopChannel(cue))].silent.load(
                std::memory_order_relaxed)) {
            HaltLoop(cue);
        }
    }
}

void SdlSound::Play(SoundCue cue) {
    if (!active_) return;
    const DeviceLock lock(device_);
    ReapSilentLoops();
    if (paused_ && !engine::PlaysWhilePaused(cue)) return;
    int channel = Mix_GroupAvailable(kOneShotTag);
    if (channel < 0) {
        channel = Mix_GroupOldest(kOneShotTag);
        if (channel < 0) return;
        Mix_HaltChannel(channel);
    }
    ChannelGain& gain = gains_[static_cast<std::size_t>(channel)];
    const float volume = VolumeOf(cue);
    gain.target.store(volume, std::memory_order_relaxed);
    gain.gain = volume;
    gain.silent.store(false, std::memory_order_relaxed);
    channelCue_[static_cast<std::size_t>(channel)] = static_cast<int>(cue);
    if (Mix_RegisterEffect(channel, ApplyGain, nullptr, &gain) == 0) return;
    if (Mix_PlayChannel(channel, chunks_[static_cast<std::size_t>(cue)].get(), 0) < 0) {
        Mix_UnregisterAllEffects(channel);
    }
}

void SdlSound::BeginLoop(SoundCue cue) {
    const int channel = LoopChannel(cue);
    ChannelGain& gain = gains_[static_cast<std::size_t>(channel)];
    if (loopsPlaying_.test(static_cast<std::size_t>(cue))) {
        // Running, fading out, or faded and not yet halted: it glides back up from where
        // it is.
        gain.target.store(VolumeOf(cue), std::memory_order_relaxed);
        return;
    }
    gain.gain = 0.0f;
    gain.target.store(VolumeOf(cue), std::memory_order_relaxed);
    gain.silent.store(false, std::memory_order_relaxed);
    channelCue_[static_cast<std::size_t>(channel)] = static_cast<int>(cue);
    if (Mix_RegisterEffect(channel, ApplyGain, nullptr, &gain) == 0) return;
    if (Mix_PlayChannel(channel, chunks_[static_cast<std::size_t>(cue)].get(), -1) < 0) {
        Mix_UnregisterAllEffects(channel);
        return;
    }
    loopsPlaying_.set(static_cast<std::size_t>(cue));
}

void SdlSound::StartLoop(SoundCue cue) {
    if (!active_) return;
    const DeviceLock lock(device_);
    ReapSilentLoops();
    loopsWanted_.set(static_cast<std::size_t>(cue));
    if (!paused_) BeginLoop(cue);
}

void SdlSound::StopLoop(SoundCue cue) {
    if (!active_) return;
    const DeviceLock lock(device_);
    loopsWanted_.reset(static_cast<std::size_t>(cue));
    if (loopsPlaying_.test(static_cast<std::size_t>(cue))) {
        if (paused_) {
            HaltLoop(cue);  // held silent by the pause: nothing to fade
        } else {
            gains_[static_cast<std::size_t>(LoopChannel(cue))].target.store(
                0.0f, std::memory_order_relaxed);
        }
    }
    ReapSilentLoops();
}

void SdlSound::StopAllLoops() {
    if (!active_) return;
    const DeviceLock lock(device_);  // every loop fades from the same buffer
    for (SoundCue cue : engine::AllSoundCues()) StopLoop(cue);
}

void SdlSound::SetPaused(bool paused) {
    if (!active_ || paused == paused_) return;
    // The cut, the easing of it and the loops that begin on resuming all land at one
    // buffer boundary.
    const DeviceLock lock(device_);
    paused_ = paused;
    output_->MarkTransition();
    if (paused) {
        Mix_Pause(-1);
        return;
    }
    Mix_Resume(-1);
    for (SoundCue cue : engine::AllSoundCues()) {
        if (loopsWanted_.test(static_cast<std::size_t>(cue))) BeginLoop(cue);
    }
}

void SdlSound::SetVolume(engine::SoundGroup group, float volume) {
    volumes_[static_cast<std::size_t>(group)] = engine::ClampVolume(volume);
    if (!active_) return;
    const DeviceLock lock(device_);  // every channel of the group glides from one buffer
    for (int channel = 0; channel < kChannels; ++channel) {
        const int cue = channelCue_[static_cast<std::size_t>(channel)];
        if (cue < 0 || engine::GroupOf(static_cast<SoundCue>(cue)) != group) continue;
        if (channel < kLoopChannels && !loopsWanted_.test(static_cast<std::size_t>(cue))) {
            continue;  // fading out, or stopped: stays on its way to silence
        }
        gains_[static_cast<std::size_t>(channel)].target.store(
            volumes_[static_cast<std::size_t>(group)], std::memory_order_relaxed);
    }
}

void SdlSound::SetMuted(bool muted) {
    muted_ = muted;
    if (!active_) return;
    const DeviceLock lock(device_);
    output_->SetMuted(muted);
}

}  // namespace app::sound
