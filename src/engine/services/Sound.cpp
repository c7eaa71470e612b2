/*
 * Names and classifies the sound cues, and implements a sound service that plays nothing but
 * records what it is asked. Each RecordingSound call goes through Record, which appends an Entry
 * stamped with the clock's time. The call then updates the loop bits, flags or volumes that the
 * query methods read. Clear in the header empties only the call list, so PlayCount restarts at
 * zero while running loops and volumes stay.
 */
#include "engine/services/Sound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {

const std::array<SoundCue, kSoundCueCount>& AllSoundCues() {
    // A new cue must be added here as well as to the enum and kSoundCueCount. If the count grows
    // but this list does not, the last element is silently zero-filled, which makes it a second
    // Throw.
    static constexpr std::array<SoundCue, kSoundCueCount> cues = {
        SoundCue::Throw,       SoundCue::Splash,       SoundCue::ReelClick,
        SoundCue::Catch,       SoundCue::ChiselStrike, SoundCue::MudBreak,
        SoundCue::Scrape,      SoundCue::Spray,        SoundCue::Bubbles,
        SoundCue::BathHum,     SoundCue::ChimePerfect, SoundCue::ChimeGoodEnough,
        SoundCue::CoinCount,   SoundCue::CustomerBlip, SoundCue::Confetti,
        SoundCue::SeaAmbience, SoundCue::UiClick};
    return cues;
}

const char* ToString(SoundCue cue) {
    switch (cue) {
        case SoundCue::Throw:
            return "throw";
        case SoundCue::Splash:
            return "splash";
        case SoundCue::ReelClick:
            return "reel-click";
        case SoundCue::Catch:
            return "catch";
        case SoundCue::ChiselStrike:
            return "chisel-strike";
        case SoundCue::MudBreak:
            return "mud-break";
        case SoundCue::Scrape:
            return "scrape";
        case SoundCue::Spray:
            return "spray";
        case SoundCue::Bubbles:
            return "bubbles";
        case SoundCue::BathHum:
            return "bath-hum";
        case SoundCue::ChimePerfect:
            return "chime-perfect";
        case SoundCue::ChimeGoodEnough:
            return "chime-good-enough";
        case SoundCue::CoinCount:
            return "coin-count";
        case SoundCue::CustomerBlip:
            return "customer-blip";
        case SoundCue::Confetti:
            return "confetti";
        case SoundCue::SeaAmbience:
            return "sea-ambience";
        case SoundCue::UiClick:
            return "ui-click";
    }
    // Reached only by a value cast from outside the enum. With no default case, compilers can warn
    // about a cue that has no name yet.
    return "unknown";
}

bool IsLoopSound(SoundCue cue) {
    return cue == SoundCue::Spray || cue == SoundCue::Bubbles || cue == SoundCue::BathHum ||
           cue == SoundCue::SeaAmbience;
}

SoundGroup GroupOf(SoundCue cue) {
    return cue == SoundCue::SeaAmbience ? SoundGroup::Ambience : SoundGroup::Effects;
}

bool PlaysWhilePaused(SoundCue cue) {
    return cue == SoundCue::UiClick;
}

float ClampVolume(float volume) {
    // NaN has to be caught first: its comparisons are all false, so std::clamp would hand it back
    // unchanged.
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

// The reference points into calls_ and may dangle after the next Record, so callers fill the entry
// in at once.
RecordingSound::Entry& RecordingSound::Record(Call call) {
    Entry& entry = calls_.emplace_back();
    entry.call = call;
    entry.time = clock_ ? clock_->time : 0.0;
    return entry;
}

void RecordingSound::Play(SoundCue cue) {
    Record(Call::Play).cue = cue;
}

void RecordingSound::StartLoop(SoundCue cue) {
    Record(Call::StartLoop).cue = cue;
    // The cue's enum value is its bit number. Starting a running loop again adds an entry but
    // leaves LoopsRunning unchanged.
    loops_.set(static_cast<int>(cue));
}

void RecordingSound::StopLoop(SoundCue cue) {
    Record(Call::StopLoop).cue = cue;
    loops_.reset(static_cast<int>(cue));
}

void RecordingSound::StopAllLoops() {
    Record(Call::StopAllLoops);
    loops_.reset();
}

void RecordingSound::SetPaused(bool paused) {
    Record(Call::SetPaused).on = paused;
    paused_ = paused;
}

void RecordingSound::SetVolume(SoundGroup group, float volume) {
    Entry& entry = Record(Call::SetVolume);
    entry.group = group;
    // The entry keeps the raw request, the state the clamped one: asking for 1.5 records 1.5 while
    // Volume returns 1.
    entry.volume = volume;
    volumes_[static_cast<int>(group)] = ClampVolume(volume);
}

void RecordingSound::SetMuted(bool muted) {
    Record(Call::SetMuted).on = muted;
    muted_ = muted;
}

int RecordingSound::PlayCount(SoundCue cue) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [cue](const Entry& e) {
        // The call kind must be tested too, because entries without a cue of their own, such as
        // SetMuted, carry the default Throw.
        return e.call == Call::Play && e.cue == cue;
    }));
}

}  // namespace engine
