#pragma once

#include <array>
#include <bitset>
#include <vector>

namespace engine {

struct Time;

// Every sound the game makes. One-shots fire and forget; the loops (IsLoopSound) are
// made to be held and repeat seamlessly.
enum class SoundCue {
    Throw,            // the throw's whoosh
    Splash,           // the magnet hitting the sea
    ReelClick,        // one click of the reel while pulling
    Catch,            // a find comes up on the magnet
    ChiselStrike,     // one strike of the chisel
    MudBreak,         // a piece of mud breaking off
    Scrape,           // one stroke of the spatula
    Spray,            // loop: the washing spray
    Bubbles,          // loop: bubbles in the electrolysis bath
    BathHum,          // loop: the bath's electric hum
    ChimePerfect,     // the "Perfect" rating
    ChimeGoodEnough,  // the "Good Enough" rating, duller
    CoinCount,        // one tick of the money counter
    CustomerBlip,     // a customer's short blip voice
    Confetti,         // the celebration's confetti
    SeaAmbience,      // loop: the calm sea under everything
    UiClick,          // a button
};

inline constexpr int kSoundCueCount = 17;

// The cues in declaration order.
const std::array<SoundCue, kSoundCueCount>& AllSoundCues();

// A short lower-case name: "throw", "reel-click", "chime-good-enough", ...
const char* ToString(SoundCue cue);

// The cues made to be held with StartLoop: Spray, Bubbles, BathHum, SeaAmbience.
bool IsLoopSound(SoundCue cue);

// The volume groups of the options panel: the sea ambience is Ambience, everything else
// Effects.
enum class SoundGroup { Effects, Ambience };
SoundGroup GroupOf(SoundCue cue);

// The interface click is heard while the game is paused (the options panel is used then);
// every other cue waits for the game.
bool PlaysWhilePaused(SoundCue cue);

// A group volume as the service keeps it: clamped to [0, 1], NaN counts as 0.
float ClampVolume(float volume);

// The sound service. Fire and forget: the game never learns whether anything was heard,
// and no call fails. Called from the main thread only.
//
// While paused, what is playing holds where it is; a one-shot asked for is dropped unless
// it PlaysWhilePaused; a loop started then begins when play resumes.
class ISound {
public:
    virtual ~ISound() = default;

    // Plays `cue` once from its start. Several may sound at once, also of one cue.
    virtual void Play(SoundCue cue) = 0;
    // Repeats `cue` until StopLoop, fading in. Starting a loop that runs changes nothing,
    // so a stage may call it every frame its action lasts. Any cue may be held; the
    // IsLoopSound ones join end to start without a seam.
    virtual void StartLoop(SoundCue cue) = 0;
    // Fades the loop of `cue` out; a loop that does not run is left alone.
    virtual void StopLoop(SoundCue cue) = 0;
    virtual void StopAllLoops() = 0;

    virtual void SetPaused(bool paused) = 0;
    // 0 (silent) to 1 (full); see ClampVolume. Both groups start at 1.
    virtual void SetVolume(SoundGroup group, float volume) = 0;
    // Silences everything without stopping it; what plays goes on under the mute.
    virtual void SetMuted(bool muted) = 0;
};

// No sound: does nothing.
class NullSound final : public ISound {
public:
    void Play(SoundCue) override {}
    void StartLoop(SoundCue) override {}
    void StopLoop(SoundCue) override {}
    void StopAllLoops() override {}
    void SetPaused(bool) override {}
    void SetVolume(SoundGroup, float) override {}
    void SetMuted(bool) override {}
};

// Keeps every call with the game time at which it was made, and the state the calls
// leave (loops running, paused, muted, volumes), for tests.
class RecordingSound final : public ISound {
public:
    enum class Call { Play, StartLoop, StopLoop, StopAllLoops, SetPaused, SetVolume, SetMuted };
    struct Entry {
        Call call;
        SoundCue cue = SoundCue::Throw;          // Play, StartLoop, StopLoop
        SoundGroup group = SoundGroup::Effects;  // SetVolume
        float volume = 0.0f;                     // SetVolume, as asked
        bool on = false;                         // SetPaused, SetMuted
        double time = 0.0;                       // game time in seconds, 0 without a clock
    };

    explicit RecordingSound(const Time* clock = nullptr) : clock_(clock) {}

    void Play(SoundCue cue) override;
    void StartLoop(SoundCue cue) override;
    void StopLoop(SoundCue cue) override;
    void StopAllLoops() override;
    void SetPaused(bool paused) override;
    void SetVolume(SoundGroup group, float volume) override;
    void SetMuted(bool muted) override;

    const std::vector<Entry>& Calls() const { return calls_; }
    int PlayCount(SoundCue cue) const;
    // Started and not stopped since.
    bool LoopRunning(SoundCue cue) const { return loops_.test(static_cast<int>(cue)); }
    int LoopsRunning() const { return static_cast<int>(loops_.count()); }
    bool Paused() const { return paused_; }
    bool Muted() const { return muted_; }
    float Volume(SoundGroup group) const { return volumes_[static_cast<int>(group)]; }
    // Forgets the calls; the state stays.
    void Clear() { calls_.clear(); }

private:
    Entry& Record(Call call);

    const Time* clock_;
    std::vector<Entry> calls_;
    std::bitset<kSoundCueCount> loops_;
    bool paused_ = false;
    bool muted_ = false;
    std::array<float, 2> volumes_ = {1.0f, 1.0f};
};

}  // namespace engine
