#include "app/sound/SdlSound.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/services/Log.h"
#include "engine/services/ServiceTestSupport.h"

// The mixer rendered by SDL's disk driver, which writes every mixed buffer to a file as
// raw 32-bit float stereo (SDL_DISKAUDIODELAY=1: a millisecond a buffer, faster than
// real time; the mix does not care). Positions are frames of that stream: a one-shot
// played while FramesMixed() reads N starts at mix frame N. The file may begin with some
// silence SDL wrote before the mixer started; a first click (the marker) finds it.
namespace app::sound {
namespace {

using engine::SoundCue;
using engine::SoundGroup;

constexpr std::size_t kRate = 48000;

// Sets an environment variable for the test's length.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Mix frames read just before and just after a call. The call took effect at a buffer
// boundary between them; every boundary is a multiple of 64 frames.
struct Asked {
    std::uint64_t before;
    std::uint64_t after;

    std::vector<std::uint64_t> Candidates() const {
        std::vector<std::uint64_t> frames;
        for (std::uint64_t at = before; at < after; at += 64) frames.push_back(at);
        frames.push_back(after);
        return frames;
    }
};

template <class Call>
Asked At(SdlSound& sound, Call call) {
    const std::uint64_t before = sound.FramesMixed();
    call();
    return {before, sound.FramesMixed()};
}

void WaitUntil(const SdlSound& sound, std::uint64_t frame) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sound.FramesMixed() < frame) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "the mix stopped at frame " << sound.FramesMixed();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::uint64_t Seconds(double seconds) {
    return static_cast<std::uint64_t>(seconds * kRate);
}

// Interleaved stereo samples `from` frame `first` for `frames` frames.
std::vector<float> Slice(const std::vector<float>& x, std::size_t first, std::size_t frames) {
    first = std::min(first, x.size() / 2);
    frames = std::min(frames, x.size() / 2 - first);
    return {x.begin() + static_cast<std::ptrdiff_t>(2 * first),
            x.begin() + static_cast<std::ptrdiff_t>(2 * (first + frames))};
}

float PeakOf(const std::vector<float>& x) {
    float peak = 0.0f;
    for (float s : x) peak = std::max(peak, std::abs(s));
    return peak;
}

double EnergyOf(const std::vector<float>& x) {
    double sum = 0.0;
    for (float s : x) sum += double(s) * s;
    return sum;
}

std::size_t FirstSoundingFrame(const std::vector<float>& x) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] != 0.0f) return i / 2;
    }
    return x.size() / 2;
}

class SdlSoundOnDisk : public ::testing::Test {
protected:
    ScopedVariable driver_{"SDL_AUDIODRIVER", "disk"};
    engine::testsupport::ScratchDirectory scratch_;
    ScopedVariable file_{"SDL_DISKAUDIOFILE", (scratch_ / "mix.raw").string()};
    ScopedVariable delay_{"SDL_DISKAUDIODELAY", "1"};
    engine::testsupport::RecordedLog log_;

    // The whole stream, once the device is closed (which flushes the file).
    std::vector<float> Rendered() const {
        std::ifstream in(scratch_ / "mix.raw", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }
};

// The marker click, from which the tests find the mix in the file: the mix frame it
// was surely asked at, after `earlier` clicks whose frame was not sure.
struct Marker {
    std::uint64_t at = 0;
    int earlier = 0;
};

// Clicks until one is asked for with no buffer mixed during the call.
Marker Mark(SdlSound& sound) {
    Marker marker;
    for (;; ++marker.earlier) {
        WaitUntil(sound, sound.FramesMixed() + Seconds(0.05));
        const Asked asked = At(sound, [&] { sound.Play(SoundCue::UiClick); });
        if (asked.before == asked.after) {
            marker.at = asked.before;
            return marker;
        }
    }
}

// True when the file holds `samples` times `gain` from mix frame `at`, given where mix
// frame 0 lies in the file.
bool Holds(const std::vector<float>& x, std::size_t origin, std::uint64_t at,
           const std::vector<float>& samples, float gain = 1.0f) {
    const std::vector<float> heard = Slice(x, origin + at, samples.size() / 2);
    if (heard.size() != samples.size()) return false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (heard[i] != samples[i] * gain) return false;
    }
    return true;
}

// Where mix frame 0 lies in the file, found from the marker click (played at `gain`):
// the first frame of the marker's burst of sound, less the click's own lead.
std::optional<std::size_t> Origin(const std::vector<float>& x, const Marker& marker,
                                  const std::vector<float>& click, float gain = 1.0f) {
    const std::size_t gap = Seconds(0.02);  // the clicks are further apart
    std::size_t burst = FirstSoundingFrame(x);
    for (int n = 0; n < marker.earlier && burst < x.size() / 2; ++n) {
        std::size_t quiet = 0;
        std::size_t f = burst;
        for (; f < x.size() / 2 && quiet < gap; ++f) {
            quiet = (x[2 * f] == 0.0f && x[2 * f + 1] == 0.0f) ? quiet + 1 : 0;
        }
        burst = f + FirstSoundingFrame(Slice(x, f, x.size()));
    }
    const std::size_t lead = FirstSoundingFrame(click);
    if (burst < lead + marker.at) return std::nullopt;
    const std::size_t origin = burst - lead - marker.at;
    if (!Holds(x, origin, marker.at, click, gain)) return std::nullopt;
    return origin;
}

// The mix frame, of the two read round the call, at which the file holds `samples`.
std::optional<std::uint64_t> FoundAt(const std::vector<float>& x, std::size_t origin,
                                     const Asked& asked, const std::vector<float>& samples,
                                     float gain = 1.0f) {
    for (std::uint64_t at : asked.Candidates()) {
        if (Holds(x, origin, at, samples, gain)) return at;
    }
    return std::nullopt;
}

// True when mix frames [from, to) hold the loop `samples` started at mix frame `start`,
// times `gain`, going round as often as it must.
bool HoldsLoop(const std::vector<float>& x, std::size_t origin, std::uint64_t start,
               std::uint64_t from, std::uint64_t to, const std::vector<float>& samples,
               float gain = 1.0f) {
    const std::size_t frames = samples.size() / 2;
    if (x.size() / 2 < origin + to) return false;
    for (std::uint64_t f = from; f < to; ++f) {
        const std::size_t k = static_cast<std::size_t>(f - start) % frames;
        for (std::size_t c = 0; c < 2; ++c) {
            if (x[2 * (origin + f) + c] != samples[2 * k + c] * gain) return false;
        }
    }
    return true;
}

// Frames a full-scale gain glide takes.
const std::uint64_t kRamp = Seconds(SdlSound::kRampSeconds) + 2;

TEST_F(SdlSoundOnDisk, NothingPlayingIsSilence) {
    {
        SdlSound sound(log_.Get());
        ASSERT_TRUE(sound.Active());
        EXPECT_EQ(sound.SampleRate(), 48000);
        WaitUntil(sound, Seconds(0.25));
    }
    const std::vector<float> x = Rendered();
    EXPECT_GE(x.size() / 2, Seconds(0.25));
    EXPECT_EQ(PeakOf(x), 0.0f);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(SdlSoundOnDisk, ACueIsHeardWholeFromTheFrameItWasAskedForAndNothingElse) {
    std::optional<SdlSound> sound(std::in_place, log_.Get());
    ASSERT_TRUE(sound->Active());
    const std::vector<float> click = sound->MixedSamples(SoundCue::UiClick);
    const std::vector<float> chime = sound->MixedSamples(SoundCue::ChimePerfect);
    const Marker marker = Mark(*sound);
    WaitUntil(*sound, marker.at + Seconds(0.1));
    const Asked asked = At(*sound, [&] { sound->Play(SoundCue::ChimePerfect); });
    WaitUntil(*sound, asked.after + chime.size() / 2 + Seconds(0.1));
    sound.reset();

    const std::vector<float> x = Rendered();
    const auto origin = Origin(x, marker, click);
    ASSERT_TRUE(origin);
    EXPECT_TRUE(FoundAt(x, *origin, asked, chime))
        << "asked at mix frames " << asked.before << " to " << asked.after
        << ", first heard after the marker at mix frame "
        << FirstSoundingFrame(Slice(x, *origin + marker.at + click.size() / 2, x.size())) +
               marker.at + click.size() / 2;
    // Nothing but the two: the energy of the file is theirs.
    const double energy = (marker.earlier + 1) * EnergyOf(click) + EnergyOf(chime);
    EXPECT_NEAR(EnergyOf(x), energy, 1e-9 * energy);
}

TEST_F(SdlSoundOnDisk, MutedIsSilenceWhateverPlays) {
    {
        SdlSound sound(log_.Get());
        ASSERT_TRUE(sound.Active());
        sound.SetMuted(true);
        sound.StartLoop(SoundCue::SeaAmbience);
        sound.StartLoop(SoundCue::Spray);
        sound.Play(SoundCue::Splash);
        sound.Play(SoundCue::UiClick);
        WaitUntil(sound, sound.FramesMixed() + Seconds(0.5));
    }
    const std::vector<float> x = Rendered();
    EXPECT_GE(x.size() / 2, Seconds(0.5));
    EXPECT_EQ(PeakOf(x), 0.0f);
}

TEST_F(SdlSoundOnDisk, EachGroupPlaysAtItsVolume) {
    std::optional<SdlSound> sound(std::in_place, log_.Get());
    ASSERT_TRUE(sound->Active());
    const std::vector<float> click = sound->MixedSamples(SoundCue::UiClick);
    const std::vector<float> catchSamples = sound->MixedSamples(SoundCue::Catch);
    sound->SetVolume(SoundGroup::Effects, 0.5f);
    sound->SetVolume(SoundGroup::Ambience, 0.0f);
    const Marker marker = Mark(*sound);
    sound->StartLoop(SoundCue::SeaAmbience);
    WaitUntil(*sound, marker.at + Seconds(0.1));
    const Asked asked = At(*sound, [&] { sound->Play(SoundCue::Catch); });
    WaitUntil(*sound, asked.after + catchSamples.size() / 2 + Seconds(0.1));
    sound.reset();

    const std::vector<float> x = Rendered();
    const auto origin = Origin(x, marker, click, 0.5f);
    ASSERT_TRUE(origin);
    EXPECT_TRUE(FoundAt(x, *origin, asked, catchSamples, 0.5f));
    // The sea at ambience volume 0 adds nothing.
    const double energy = 0.25 * ((marker.earlier + 1) * EnergyOf(click) + EnergyOf(catchSamples));
    EXPECT_NEAR(EnergyOf(x), energy, 1e-9 * energy);
}

TEST_F(SdlSoundOnDisk, AHeldLoopGoesRoundUntilStoppedAndThenFadesToSilence) {
    std::optional<SdlSound> sound(std::in_place, log_.Get());
    ASSERT_TRUE(sound->Active());
    const std::vector<float> click = sound->MixedSamples(SoundCue::UiClick);
    const std::vector<float> hum = sound->MixedSamples(SoundCue::BathHum);
    const std::uint64_t loopFrames = hum.size() / 2;
    const Marker marker = Mark(*sound);
    WaitUntil(*sound, marker.at + Seconds(0.1));
    const Asked started = At(*sound, [&] { sound->StartLoop(SoundCue::BathHum); });
    sound->StartLoop(SoundCue::BathHum);  // already running: nothing changes
    WaitUntil(*sound, started.after + loopFrames + Seconds(0.3));
    const Asked quieter = At(*sound, [&] { sound->SetVolume(SoundGroup::Effects, 0.25f); });
    WaitUntil(*sound, quieter.after + Seconds(0.3));
    const Asked stopped = At(*sound, [&] { sound->StopLoop(SoundCue::BathHum); });
    WaitUntil(*sound, stopped.after + Seconds(0.3));
    sound->StopLoop(SoundCue::BathHum);  // not running: nothing happens
    sound.reset();

    const std::vector<float> x = Rendered();
    const auto origin = Origin(x, marker, click);
    ASSERT_TRUE(origin);
    bool found = false;
    for (std::uint64_t start : started.Candidates()) {
        // Once faded in, the loop's own samples, once only, past its end and round again.
        if (!HoldsLoop(x, *origin, start, start + kRamp, quieter.before, hum)) continue;
        found = true;
        // A change of volume glides to it.
        EXPECT_TRUE(
            HoldsLoop(x, *origin, start, quieter.after + kRamp, stopped.before, hum, 0.25f));
    }
    EXPECT_TRUE(found);
    // Stopped, it fades out within a glide and stays silent.
    EXPECT_GT(PeakOf(Slice(x, *origin + stopped.after, kRamp / 4)), 0.0f);
    EXPECT_EQ(PeakOf(Slice(x, *origin + stopped.after + kRamp, x.size())), 0.0f);
}

TEST_F(SdlSoundOnDisk, PauseHoldsTheMixAndOnlyTheClickPlaysThrough) {
    std::optional<SdlSound> sound(std::in_place, log_.Get());
    ASSERT_TRUE(sound->Active());
    const std::vector<float> click = sound->MixedSamples(SoundCue::UiClick);
    const std::vector<float> chime = sound->MixedSamples(SoundCue::ChimePerfect);
    const std::vector<float> hum = sound->MixedSamples(SoundCue::BathHum);
    const Marker marker = Mark(*sound);
    WaitUntil(*sound, marker.at + Seconds(0.1));
    const Asked played = At(*sound, [&] { sound->Play(SoundCue::ChimePerfect); });
    WaitUntil(*sound, played.after + Seconds(0.2));
    const Asked paused = At(*sound, [&] { sound->SetPaused(true); });
    sound->Play(SoundCue::Throw);         // dropped: game sounds wait for the game
    sound->StartLoop(SoundCue::BathHum);  // begins when play resumes
    WaitUntil(*sound, paused.after + Seconds(0.1));
    const Asked clicked = At(*sound, [&] { sound->Play(SoundCue::UiClick); });
    WaitUntil(*sound, clicked.after + Seconds(0.2));
    const Asked resumed = At(*sound, [&] { sound->SetPaused(false); });
    WaitUntil(*sound, resumed.after + chime.size() / 2);
    const Asked stopped = At(*sound, [&] { sound->StopLoop(SoundCue::BathHum); });
    WaitUntil(*sound, stopped.after + Seconds(0.2));
    sound.reset();

    const std::vector<float> x = Rendered();
    const auto origin = Origin(x, marker, click);
    ASSERT_TRUE(origin);
    const auto chimeAt = FoundAt(x, *origin, played, Slice(chime, 0, paused.before - played.after));
    ASSERT_TRUE(chimeAt);
    // Held: silent once the cut has been eased out, but for the click.
    const std::uint64_t smooth = Seconds(OutputStage::kSmoothSeconds);
    EXPECT_EQ(
        PeakOf(Slice(x, *origin + paused.after + smooth, clicked.before - paused.after - smooth)),
        0.0f);
    const auto clickAt = FoundAt(x, *origin, clicked, click);
    ASSERT_TRUE(clickAt);
    const std::uint64_t clickEnd = *clickAt + click.size() / 2;
    EXPECT_EQ(PeakOf(Slice(x, *origin + clickEnd, resumed.before - clickEnd)), 0.0f);

    // Resumed, the chime goes on from where it was held and the loop asked for while paused
    // fades in; nothing of the dropped throw. The two buffers after the transition ease
    // their start, so the comparison begins after them.
    const std::uint64_t buffer = SdlSoundOptions{}.bufferFrames;
    const std::uint64_t humFrames = hum.size() / 2;
    // True when mix frames [from, to) hold the chime resumed at `resumedAt` from where it
    // was held at `heldAt`, plus the hum begun at `humAt` and fading in.
    auto resumedAsHeld = [&](std::uint64_t heldAt, std::uint64_t resumedAt, std::uint64_t humAt,
                             std::uint64_t from, std::uint64_t to) {
        const std::uint64_t heard = heldAt - *chimeAt;
        for (std::uint64_t f = from; f < to; ++f) {
            const std::uint64_t k = heard + (f - resumedAt);
            const std::uint64_t h = f - humAt;
            const float humGain =
                std::min(1.0f, static_cast<float>(h + 1) / static_cast<float>(kRamp - 2));
            for (std::size_t c = 0; c < 2; ++c) {
                const float chimePart = 2 * k + c < chime.size() ? chime[2 * k + c] : 0.0f;
                const float expected = chimePart + hum[2 * (h % humFrames) + c] * humGain;
                if (std::abs(x[2 * (*origin + f) + c] - expected) > 1e-5f) return false;
            }
        }
        return true;
    };
    bool found = false;
    for (std::uint64_t heldAt : paused.Candidates()) {
        for (std::uint64_t resumedAt : resumed.Candidates()) {
            for (std::uint64_t humAt : resumed.Candidates()) {
                if (humAt < resumedAt) continue;
                const std::uint64_t from = humAt + 2 * buffer + smooth;
                found = found || resumedAsHeld(heldAt, resumedAt, humAt, from, stopped.before);
            }
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(SdlSoundOnDisk, EverythingAtOnceStaysUnderTheCeilingWithoutFlatTops) {
    {
        SdlSound sound(log_.Get());
        ASSERT_TRUE(sound.Active());
        for (SoundCue cue : engine::AllSoundCues()) {
            if (engine::IsLoopSound(cue)) sound.StartLoop(cue);
        }
        for (int round = 0; round < 3; ++round) {
            for (SoundCue cue : engine::AllSoundCues()) {
                if (!engine::IsLoopSound(cue)) sound.Play(cue);
            }
        }
        WaitUntil(sound, sound.FramesMixed() + Seconds(1.5));
    }
    const std::vector<float> x = Rendered();
    const float peak = PeakOf(x);
    EXPECT_LE(peak, OutputStage::kCeiling * (1.0f + 1e-6f));
    EXPECT_GT(peak, 0.8f);  // it was loud: the limiter had work to do
    // A clipped mix shows runs of equal samples at its tops.
    for (std::size_t c = 0; c < 2; ++c) {
        int run = 0;
        for (std::size_t f = 1; f < x.size() / 2; ++f) {
            const float s = x[2 * f + c];
            run = (s != 0.0f && s == x[2 * (f - 1) + c]) ? run + 1 : 0;
            ASSERT_LT(run, 2) << "flat top at frame " << f << ": " << x[2 * (f - 2) + c] << " "
                              << x[2 * (f - 1) + c] << " " << s;
        }
    }
}

// Holds the audio thread in the middle of a buffer, once armed: after the channels are
// mixed and before the buffer is counted, until released or a fifth of a second has gone.
struct MixHold {
    std::atomic<bool> armed{false};
    std::atomic<bool> inside{false};
    std::atomic<bool> released{false};
};

void SDLCALL HoldTheMix(int /*channel*/, void* /*stream*/, int /*length*/, void* data) {
    auto& hold = *static_cast<MixHold*>(data);
    if (!hold.armed.exchange(false)) return;
    hold.inside = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!hold.released && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    hold.inside = false;
}

// A call made while the audio thread is part-way through a buffer waits for that buffer to
// be done, so it lands whole at the next boundary, where FramesMixed() read round it says
// it did. (Were it to go through at once, part of it could be heard in the buffer under
// way while FramesMixed() still read the frame before.)
TEST_F(SdlSoundOnDisk, ACallMadeWhileABufferIsMixedWaitsForItsEnd) {
    SdlSound sound(log_.Get());
    ASSERT_TRUE(sound.Active());
    sound.StartLoop(SoundCue::BathHum);
    sound.Play(SoundCue::ChimePerfect);
    MixHold hold;
    ASSERT_NE(Mix_RegisterEffect(MIX_CHANNEL_POST, HoldTheMix, nullptr, &hold), 0)
        << Mix_GetError();
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"Play", [&] { sound.Play(SoundCue::Splash); }},
        {"StartLoop", [&] { sound.StartLoop(SoundCue::Spray); }},
        {"SetVolume", [&] { sound.SetVolume(SoundGroup::Effects, 0.5f); }},
        {"StopLoop", [&] { sound.StopLoop(SoundCue::Spray); }},
        {"SetMuted", [&] { sound.SetMuted(true); }},
        {"SetMuted off", [&] { sound.SetMuted(false); }},
        {"SetPaused", [&] { sound.SetPaused(true); }},
        {"SetPaused off", [&] { sound.SetPaused(false); }},
        {"StopAllLoops", [&] { sound.StopAllLoops(); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        hold.released = false;
        hold.armed = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!hold.inside) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the mix never came by";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const Asked asked = At(sound, call);
        hold.released = true;
        EXPECT_GT(asked.after, asked.before) << "went through in the middle of a buffer";
        while (hold.inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Mix_UnregisterEffect(MIX_CHANNEL_POST, HoldTheMix);
}

TEST(SdlSound, WithoutADeviceItLogsOneLineAndStaysSilent) {
    struct Case {
        const char* driver;
        const char* file;
        engine::LogLevel level;
        const char* says;
    };
    const Case cases[] = {
        {"dummy", "", engine::LogLevel::Info, "dummy audio driver"},
        {"disk", "/nonexistent-directory/mix.raw", engine::LogLevel::Warning, "no audio device"},
        {"no-such-driver", "", engine::LogLevel::Warning, "no audio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        ScopedVariable driver("SDL_AUDIODRIVER", c.driver);
        ScopedVariable file("SDL_DISKAUDIOFILE", c.file);
        engine::testsupport::RecordedLog log;
        SdlSound sound(log.Get());
        EXPECT_FALSE(sound.Active());
        sound.StartLoop(SoundCue::SeaAmbience);
        sound.Play(SoundCue::Splash);
        sound.SetVolume(SoundGroup::Effects, 0.3f);
        sound.SetMuted(true);
        sound.SetPaused(true);
        sound.SetPaused(false);
        sound.StopAllLoops();
        EXPECT_EQ(sound.FramesMixed(), 0u);
        EXPECT_TRUE(sound.MixedSamples(SoundCue::Splash).empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, c.level);
        EXPECT_NE(log.Lines()[0].text.find(c.says), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find("plays silently"), std::string::npos);
    }
}

}  // namespace
}  // namespace app::sound
