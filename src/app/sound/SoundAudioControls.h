#pragma once

#include "app/options/AudioControls.h"
#include "engine/services/Sound.h"

namespace app::sound {

// The options panel's and the pause's controls on the game's sound service: effects and
// ambience volume, mute, pause and the interface's click. The service must outlive it.
class SoundAudioControls final : public AudioControls {
public:
    explicit SoundAudioControls(engine::ISound& sound) : sound_(sound) {}

    void SetEffectsVolume(float volume) override {
        sound_.SetVolume(engine::SoundGroup::Effects, volume);
    }
    void SetAmbienceVolume(float volume) override {
        sound_.SetVolume(engine::SoundGroup::Ambience, volume);
    }
    void SetMuted(bool muted) override { sound_.SetMuted(muted); }
    void SetPaused(bool paused) override { sound_.SetPaused(paused); }
    void InterfaceClicked() override { sound_.Play(engine::SoundCue::UiClick); }

private:
    engine::ISound& sound_;
};

}  // namespace app::sound
