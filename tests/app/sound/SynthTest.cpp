#include "app/sound/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace app::sound {
namespace {

using engine::SoundCue;

// Samples of one channel.
std::vector<float> Channel(const SoundClip& clip, int channel) {
    std::vector<float> out;
    for (std::size_t i = static_cast<std::size_t>(channel); i < clip.samples.size();
         i += static_cast<std::size_t>(clip.channels)) {
        out.push_back(clip.samples[i]);
    }
    return out;
}

double Rms(const std::vector<float>& x, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(count));
}

// How bright a sound is: the frequency of the sine whose first differences are as large,
// relative to itself, as the sound's (a sine at f has rms(diff) / rms = 2 sin(pi f / rate)).
double BrightnessHz(const std::vector<float>& x, int rate) {
    double signal = 0.0;
    double steps = 0.0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        signal += double(x[i]) * x[i];
        steps += (double(x[i]) - x[i - 1]) * (double(x[i]) - x[i - 1]);
    }
    const double ratio = std::sqrt(steps / signal);
    return rate / 3.14159265358979 * std::asin(std::min(1.0, ratio / 2.0));
}

struct Length {
    SoundCue cue;
    double minSeconds;
    double maxSeconds;
};

// Clicks are over in a blink, the money's tick before the next one, the ratings ring on a
// little, the loops last long enough that their repeat is not heard.
const Length kLengths[] = {
    {SoundCue::Throw, 0.3, 0.8},        {SoundCue::Splash, 0.5, 1.5},
    {SoundCue::ReelClick, 0.01, 0.06},  {SoundCue::Catch, 0.3, 1.2},
    {SoundCue::ChiselStrike, 0.1, 0.6}, {SoundCue::MudBreak, 0.2, 0.9},
    {SoundCue::Scrape, 0.15, 0.6},      {SoundCue::Spray, 1.5, 4.0},
    {SoundCue::Bubbles, 1.5, 4.0},      {SoundCue::BathHum, 1.5, 4.0},
    {SoundCue::ChimePerfect, 0.6, 2.0}, {SoundCue::ChimeGoodEnough, 0.4, 1.5},
    {SoundCue::CoinCount, 0.05, 0.25},  {SoundCue::CustomerBlip, 0.2, 1.0},
    {SoundCue::Confetti, 0.4, 1.5},     {SoundCue::SeaAmbience, 8.0, 20.0},
    {SoundCue::UiClick, 0.01, 0.05},
};

TEST(Synth, EveryCueHasItsLengthAndPeakAndNothingOutOfPlace) {
    ASSERT_EQ(std::size(kLengths), static_cast<std::size_t>(engine::kSoundCueCount));
    for (const Length& expected : kLengths) {
        const SoundCue cue = expected.cue;
        SCOPED_TRACE(engine::ToString(cue));
        const SoundClip clip = Synthesize(cue);
        EXPECT_EQ(clip.sampleRate, 48000);
        ASSERT_TRUE(clip.channels == 1 || clip.channels == 2);
        EXPECT_EQ(clip.samples.size() % static_cast<std::size_t>(clip.channels), 0u);
        EXPECT_EQ(clip.loops, engine::IsLoopSound(cue));
        EXPECT_GE(clip.Seconds(), expected.minSeconds);
        EXPECT_LE(clip.Seconds(), expected.maxSeconds);

        EXPECT_TRUE(std::all_of(clip.samples.begin(), clip.samples.end(),
                                [](float s) { return std::isfinite(s); }));
        EXPECT_NEAR(PeakOf(clip), kClipPeak, 1e-6);

        for (int c = 0; c < clip.channels; ++c) {
            const std::vector<float> x = Channel(clip, c);
            double mean = 0.0;
            for (float s : x) mean += s;
            mean /= static_cast<double>(x.size());
            // A loop with an offset would thump where it starts and stops; in a short
            // one-shot, which starts and ends at zero anyway, a little is only bass.
            EXPECT_LT(std::abs(mean), clip.loops ? 1e-4 : 0.01 * kClipPeak);
            // Soft and friendly: nothing as bright as hiss.
            EXPECT_LT(BrightnessHz(x, clip.sampleRate), 4500.0);
            if (clip.loops) continue;
            // A one-shot starts and ends at silence, so it cannot click, and carries no
            // long silent tail that would hold a mixer channel.
            EXPECT_EQ(x.front(), 0.0f);
            EXPECT_EQ(x.back(), 0.0f);
            std::size_t lastAudible = 0;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (std::abs(x[i]) > 1e-3f) lastAudible = i;
            }
            EXPECT_LT(static_cast<double>(x.size() - lastAudible) / clip.sampleRate, 0.1);
        }
    }
}

TEST(Synth, LoopsRunFromTheirEndIntoTheirStartWithoutASeam) {
    for (SoundCue cue : engine::AllSoundCues()) {
        if (!engine::IsLoopSound(cue)) continue;
        SCOPED_TRACE(engine::ToString(cue));
        const SoundClip clip = Synthesize(cue);
        const std::size_t frames = clip.Frames();
        const std::size_t window = 50;
        const std::size_t level = static_cast<std::size_t>(0.02 * clip.sampleRate);
        for (int c = 0; c < clip.channels; ++c) {
            const std::vector<float> x = Channel(clip, c);
            // The step across the seam is one of the steps around it.
            double steps = 0.0;
            for (std::size_t k = 1; k < window; ++k) {
                const double before = double(x[frames - k]) - x[frames - k - 1];
                const double after = double(x[k]) - x[k - 1];
                steps += before * before + after * after;
            }
            const double typicalStep = std::sqrt(steps / (2.0 * (window - 1)));
            const double seam = std::abs(double(x.front()) - x.back());
            EXPECT_LE(seam, 4.0 * typicalStep + 1e-4);
            // Nor does the level jump more than it does between any two neighbouring
            // stretches inside the loop.
            auto change = [](double a, double b) {
                return std::max(a, b) / std::max(1e-9, std::min(a, b));
            };
            double largestInside = 1.0;
            for (std::size_t at = level; at + level <= frames; at += level) {
                largestInside =
                    std::max(largestInside, change(Rms(x, at - level, level), Rms(x, at, level)));
            }
            EXPECT_LE(change(Rms(x, frames - level, level), Rms(x, 0, level)), 1.1 * largestInside);
        }
    }
}

TEST(Synth, TheSameCueComesOutTheSameEveryTimeAtEitherRate) {
    for (SoundCue cue : engine::AllSoundCues()) {
        SCOPED_TRACE(engine::ToString(cue));
        const SoundClip first = Synthesize(cue, 48000);
        const SoundClip again = Synthesize(cue, 48000);
        EXPECT_EQ(first.samples, again.samples);
        const SoundClip cd = Synthesize(cue, 44100);
        EXPECT_EQ(cd.sampleRate, 44100);
        EXPECT_EQ(cd.channels, first.channels);
        EXPECT_NEAR(cd.Seconds(), first.Seconds(), 1.0 / 44100);
        EXPECT_NEAR(PeakOf(cd), kClipPeak, 1e-6);
    }
    // Each cue draws from its own generator: two noise sounds are not one noise.
    EXPECT_NE(Synthesize(SoundCue::Throw).samples, Synthesize(SoundCue::Scrape).samples);
}

TEST(Synth, RatesOutsideTheRangeAreRefused) {
    for (int rate : {0, -48000, kMinimumSampleRate - 1, kMaximumSampleRate + 1}) {
        EXPECT_THROW(Synthesize(SoundCue::UiClick, rate), std::invalid_argument) << rate;
    }
    for (int rate : {kMinimumSampleRate, kMaximumSampleRate}) {
        const SoundClip clip = Synthesize(SoundCue::UiClick, rate);
        EXPECT_EQ(clip.sampleRate, rate);
        EXPECT_NEAR(PeakOf(clip), kClipPeak, 1e-6);
    }
}

}  // namespace
}  // namespace app::sound
