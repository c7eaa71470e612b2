#pragma once

namespace app {

// What the options panel and the pause change in the game's sound: the two volume groups,
// mute and pause. The app calls it; the sound service behind it decides what that means
// for what is playing. Volumes are 0 (silent) to 1 (full); values outside are clamped
// by the implementation, NaN counts as 0.
//
// The app sets every value once before the first frame (from options.json), then again
// whenever the player changes one: a slider being dragged sets its volume at every
// movement, so the player hears the change at once.
class AudioControls {
public:
    virtual ~AudioControls() = default;

    virtual void SetEffectsVolume(float volume) = 0;
    virtual void SetAmbienceVolume(float volume) = 0;
    // Silences everything without stopping it.
    virtual void SetMuted(bool muted) = 0;
    // True while the game is paused: what plays holds where it is.
    virtual void SetPaused(bool paused) = 0;
    // A control of the options panel or the pause screen was pressed (heard while paused).
    virtual void InterfaceClicked() = 0;
};

// No sound at all: every call does nothing. The app's controls until a sound service is
// given to it.
class SilentAudioControls final : public AudioControls {
public:
    void SetEffectsVolume(float) override {}
    void SetAmbienceVolume(float) override {}
    void SetMuted(bool) override {}
    void SetPaused(bool) override {}
    void InterfaceClicked() override {}
};

}  // namespace app
