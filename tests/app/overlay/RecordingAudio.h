/*
 * Lets tests check what the overlay tells the audio, and in which order: each call adds a line of
 * text to one list, and each setting also keeps its latest value.
 */
#pragma once

#include <string>
#include <vector>

#include "app/options/AudioControls.h"

namespace app::test {

// Keeps every call, as "effects 0.25", "ambience 1", "muted on", "paused off", "click".
class RecordingAudio final : public AudioControls {
public:
    void SetEffectsVolume(float volume) override {
        effects = volume;
        calls.push_back("effects " + Number(volume));
    }
    void SetAmbienceVolume(float volume) override {
        ambience = volume;
        calls.push_back("ambience " + Number(volume));
    }
    void SetMuted(bool on) override {
        muted = on;
        calls.push_back(std::string("muted ") + (on ? "on" : "off"));
    }
    void SetPaused(bool on) override {
        paused = on;
        calls.push_back(std::string("paused ") + (on ? "on" : "off"));
    }
    void InterfaceClicked() override { calls.push_back("click"); }

    std::vector<std::string> calls;
    // Below any real volume, so it shows that none has been set yet.
    float effects = -1.0f;
    float ambience = -1.0f;
    bool muted = false;
    bool paused = false;

private:
    // std::to_string gives six decimals, so 0.25 starts as "0.250000" and loses its zeros; 1
    // becomes "1." and then loses the point.
    static std::string Number(float value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }
};

}  // namespace app::test
