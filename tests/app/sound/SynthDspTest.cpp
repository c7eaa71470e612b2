#include "app/sound/SynthDsp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace app::sound {
namespace {

constexpr int kRate = 48000;

// Root mean square of the filter's answer to a sine at `hz`, after it has settled.
template <class Pick>
double ToneThrough(double cutoff, double hz, Pick pick) {
    StateVariableFilter filter;
    filter.Set(cutoff, 0.7071, kRate);
    double sum = 0.0;
    int counted = 0;
    for (int i = 0; i < kRate; ++i) {
        const double out = pick(filter.Process(std::sin(2.0 * kPi * hz * i / kRate)));
        if (i >= kRate / 2) {
            sum += out * out;
            ++counted;
        }
    }
    return std::sqrt(sum / counted) * std::sqrt(2.0);  // a full-scale sine reads 1
}

TEST(SynthDsp, TheFilterPassesAndStopsWhereItShould) {
    auto low = [](const StateVariableFilter::Output& o) { return o.low; };
    auto band = [](const StateVariableFilter::Output& o) { return o.band; };
    auto high = [](const StateVariableFilter::Output& o) { return o.high; };
    // Two poles: 40 dB a decade past the cutoff, and -3 dB at it for q = 0.707.
    EXPECT_NEAR(ToneThrough(1000.0, 100.0, low), 1.0, 0.01);
    EXPECT_NEAR(ToneThrough(1000.0, 1000.0, low), 0.7071, 0.01);
    EXPECT_LT(ToneThrough(1000.0, 10000.0, low), 0.012);
    EXPECT_NEAR(ToneThrough(1000.0, 10000.0, high), 1.0, 0.01);
    EXPECT_LT(ToneThrough(1000.0, 100.0, high), 0.012);
    EXPECT_GT(ToneThrough(1000.0, 1000.0, band), 5.0 * ToneThrough(1000.0, 100.0, band));
    // A cutoff past half the rate is held below it, and stays stable.
    EXPECT_LT(ToneThrough(1e6, 1000.0, low), 1.01);
}

TEST(SynthDsp, EdgesFadeFromAndToExactSilence) {
    SoundClip clip(kRate, 2, 0.1);
    for (float& s : clip.samples) s = 0.5f;
    FadeEdges(clip, 0.01, 0.02);
    const std::size_t frames = clip.Frames();
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(clip.samples[static_cast<std::size_t>(c)], 0.0f);
        EXPECT_EQ(clip.samples[(frames - 1) * 2 + static_cast<std::size_t>(c)], 0.0f);
    }
    EXPECT_EQ(clip.samples[frames], 0.5f);  // the middle frame is untouched
    EXPECT_LT(clip.samples[2 * 240], 0.5f);
    EXPECT_EQ(clip.samples[2 * 481], 0.5f);
    for (std::size_t f = 1; f < 480; ++f) EXPECT_GE(clip.samples[2 * f], clip.samples[2 * f - 2]);
}

TEST(SynthDsp, ClosingALoopRemovesTheSeam) {
    // A tone whose period does not divide the loop: cut plainly, it jumps at the seam.
    const std::size_t loop = 4800;
    const std::size_t crossfade = 480;
    SoundClip clip(kRate, 1, static_cast<double>(loop + crossfade) / kRate);
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        clip.samples[f] = static_cast<float>(0.5 * std::sin(2.0 * kPi * 437.0 * f / kRate));
    }
    const double plainSeam = std::abs(clip.samples[loop - 1] - clip.samples[0]);
    const double step = 0.5 * 2.0 * kPi * 437.0 / kRate;  // the largest step of the tone
    ASSERT_GT(plainSeam, 5.0 * step);

    CloseLoop(clip, loop, crossfade);
    EXPECT_TRUE(clip.loops);
    ASSERT_EQ(clip.Frames(), loop);
    EXPECT_LE(std::abs(clip.samples[loop - 1] - clip.samples[0]), 1.1 * step);
    // Past the crossfade the clip is what it was.
    EXPECT_FLOAT_EQ(
        clip.samples[crossfade + 10],
        static_cast<float>(0.5 * std::sin(2.0 * kPi * 437.0 * (crossfade + 10) / kRate)));
}

TEST(SynthDsp, PingsWrapRoundLoopsAndPanAcrossStereo) {
    SoundClip clip(kRate, 2, 0.1);
    Ping ping;
    ping.start = 0.09;  // 10 ms before the end, 50 ms long
    ping.length = 0.05;
    ping.decay = 1.0;
    ping.pan = -1.0;
    ping.wrap = true;
    AddPing(clip, ping);
    double startEnergy = 0.0;
    double rightEnergy = 0.0;
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        if (f < 1000) startEnergy += std::abs(clip.samples[2 * f]);
        rightEnergy += std::abs(clip.samples[2 * f + 1]);
    }
    EXPECT_GT(startEnergy, 10.0);  // went on at the start of the clip
    EXPECT_EQ(rightEnergy, 0.0);   // panned hard left

    SoundClip centred(kRate, 2, 0.01);
    centred.Add(3, 0.25);
    EXPECT_FLOAT_EQ(centred.samples[6], 0.25f);
    EXPECT_FLOAT_EQ(centred.samples[7], 0.25f);
    centred.Add(1000, 1.0);  // past the end: ignored
}

TEST(SynthDsp, NormalisingSetsThePeakAndLeavesSilenceSilent) {
    SoundClip clip(kRate, 1, 0.001);
    clip.samples[3] = -0.2f;
    clip.samples[7] = 0.1f;
    NormalisePeak(clip, 0.5f);
    EXPECT_FLOAT_EQ(clip.samples[3], -0.5f);
    EXPECT_FLOAT_EQ(clip.samples[7], 0.25f);
    SoundClip silent(kRate, 1, 0.001);
    NormalisePeak(silent, 0.5f);
    EXPECT_EQ(PeakOf(silent), 0.0f);
}

}  // namespace
}  // namespace app::sound
