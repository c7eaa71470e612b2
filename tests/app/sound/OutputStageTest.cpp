#include "app/sound/OutputStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace app::sound {
namespace {

constexpr int kRate = 48000;
constexpr std::size_t kBuffer = 512;

// Interleaved stereo frames of a sine at `amplitude` on both sides, from frame `first`.
std::vector<float> Tone(double amplitude, std::size_t first, std::size_t frames) {
    std::vector<float> out(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        const auto s = static_cast<float>(
            amplitude * std::sin(2.0 * 3.14159265358979 * 440.0 * (first + f) / kRate));
        out[2 * f] = s;
        out[2 * f + 1] = -s;
    }
    return out;
}

// Runs `input` through the stage in buffers of kBuffer frames.
std::vector<float> Through(OutputStage& stage, std::vector<float> input) {
    for (std::size_t at = 0; at < input.size(); at += 2 * kBuffer) {
        const std::size_t frames = std::min(kBuffer, (input.size() - at) / 2);
        stage.Process(input.data() + at, frames);
    }
    return input;
}

float Peak(const std::vector<float>& x, std::size_t from = 0) {
    float peak = 0.0f;
    for (std::size_t i = from; i < x.size(); ++i) peak = std::max(peak, std::abs(x[i]));
    return peak;
}

// Interleaved frames [first, first + count) of `x`, or to its end.
std::vector<float> Frames(const std::vector<float>& x, std::size_t first,
                          std::size_t count = SIZE_MAX) {
    const std::size_t end = std::min(x.size(), 2 * first + 2 * std::min(count, x.size()));
    return {x.begin() + static_cast<std::ptrdiff_t>(std::min(2 * first, end)),
            x.begin() + static_cast<std::ptrdiff_t>(end)};
}

TEST(OutputStage, AMixUnderTheCeilingPassesUntouchedAndALoudOneNeverGoesOver) {
    OutputStage stage(kRate, 2);
    const std::size_t latency = stage.LatencyFrames();
    EXPECT_EQ(latency, 71u);  // the 1.5 ms look-ahead
    const std::vector<float> quiet = Tone(0.8, 0, kRate / 2);
    const std::vector<float> passed = Through(stage, quiet);
    EXPECT_EQ(Peak(Frames(passed, 0, latency)), 0.0f);
    EXPECT_EQ(Frames(passed, latency), Frames(quiet, 0, kRate / 2 - latency));

    // Three full-scale sounds at once: held at the ceiling, with no top flattened.
    const std::vector<float> loud = Through(stage, Tone(3.0, 0, kRate / 2));
    EXPECT_LE(Peak(loud), OutputStage::kCeiling * (1.0f + 1e-6f));
    EXPECT_GT(Peak(loud), 0.99f * OutputStage::kCeiling);  // limited, not muffled
    EXPECT_LT(stage.LimiterGain(), 0.35f);
    for (std::size_t f = 2; f < loud.size() / 2; ++f) {
        ASSERT_FALSE(loud[2 * f] == loud[2 * f - 2] && loud[2 * f] == loud[2 * f - 4])
            << "flat at frame " << f;
    }
    // A sudden loud sound is caught in time too: the gain is down before it leaves.
    OutputStage fresh(kRate, 2);
    std::vector<float> step(2 * kBuffer, 0.0f);
    for (std::size_t f = 300; f < kBuffer; ++f) step[2 * f] = step[2 * f + 1] = 2.0f;
    fresh.Process(step.data(), kBuffer);
    EXPECT_LE(Peak(step), OutputStage::kCeiling * (1.0f + 1e-6f));

    // Once the loud part is over the gain comes back, and then the samples are the mix's
    // own again.
    Through(stage, Tone(0.1, 0, 2 * kRate));
    EXPECT_EQ(stage.LimiterGain(), 1.0f);
    const std::vector<float> after = Tone(0.5, 7, kBuffer);
    EXPECT_EQ(Frames(Through(stage, after), latency), Frames(after, 0, kBuffer - latency));
    EXPECT_EQ(stage.FramesDone(), static_cast<std::uint64_t>(kRate * 3 + kBuffer));
}

TEST(OutputStage, MutedIsExactSilenceAndTheMuteGlidesInAndOut) {
    OutputStage stage(kRate, 2);
    const std::size_t latency = stage.LatencyFrames();
    stage.SetMuted(true);
    EXPECT_EQ(Peak(Through(stage, Tone(0.7, 0, kRate / 4))), 0.0f);

    stage.SetMuted(false);
    const std::size_t ramp = static_cast<std::size_t>(OutputStage::kMuteSeconds * kRate);
    const std::vector<float> input = Tone(0.7, 0, 4 * ramp);
    const std::vector<float> rising = Through(stage, input);
    // No jump: the first frames are almost silent, full level once the ramp is through.
    EXPECT_LT(Peak(Frames(rising, 0, latency + 2)), 0.002f);
    EXPECT_LT(Peak(Frames(rising, 0, latency + ramp / 4)), 0.7f * 0.3f);
    EXPECT_EQ(Frames(rising, latency + ramp + 1),
              Frames(input, ramp + 1, 4 * ramp - latency - ramp - 1));

    stage.SetMuted(true);
    // Anything sounding fades out rather than stopping dead.
    const std::vector<float> falling = Through(stage, Tone(0.7, 0, 4 * ramp));
    EXPECT_GT(Peak(Frames(falling, latency, ramp / 2)), 0.3f);
    EXPECT_EQ(Peak(Frames(falling, latency + ramp + 1)), 0.0f);

    // After silence there is nothing to fade: a mute, or its end, holds from the next
    // buffer's first frame.
    OutputStage quiet(kRate, 2);
    std::vector<float> silence(2 * kBuffer, 0.0f);
    quiet.Process(silence.data(), kBuffer);
    quiet.SetMuted(true);
    EXPECT_EQ(Peak(Through(quiet, Tone(0.7, 0, kRate / 4))), 0.0f);
    quiet.Process(silence.data(), kBuffer);
    quiet.SetMuted(false);
    const std::vector<float> loud = Tone(0.7, 0, 4 * kBuffer);
    EXPECT_EQ(Frames(Through(quiet, loud), latency), Frames(loud, 0, 4 * kBuffer - latency));
}

TEST(OutputStage, TheCutOfAPauseIsEasedOutOnlyWhenOneWasMarked) {
    const std::size_t smooth = static_cast<std::size_t>(OutputStage::kSmoothSeconds * kRate);
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "marked" : "not marked");
        OutputStage stage(kRate, 2);
        std::vector<float> playing(2 * kBuffer, 0.5f);
        stage.Process(playing.data(), kBuffer);
        if (marked) stage.MarkTransition();
        std::vector<float> paused(2 * kBuffer, 0.0f);
        stage.Process(paused.data(), kBuffer);
        if (!marked) {
            // An ordinary buffer is left as it is.
            EXPECT_EQ(Peak(Frames(paused, stage.LatencyFrames())), 0.0f);
            continue;
        }
        EXPECT_FLOAT_EQ(paused[0], 0.5f);  // runs on from where the mix was
        float largestStep = 0.0f;
        for (std::size_t f = 1; f < kBuffer; ++f) {
            largestStep = std::max(largestStep, std::abs(paused[2 * f] - paused[2 * f - 2]));
        }
        EXPECT_LT(largestStep, 0.5f * 4.0f / static_cast<float>(smooth));
        EXPECT_EQ(Peak(Frames(paused, stage.LatencyFrames() + smooth)), 0.0f);
        // The mark covers the buffer after too, in case the cut came a buffer late.
        std::vector<float> resumed(2 * kBuffer, 0.25f);
        stage.Process(resumed.data(), kBuffer);
        EXPECT_FLOAT_EQ(resumed[0], 0.0f);
        EXPECT_FLOAT_EQ(resumed[2 * kBuffer - 1], 0.25f);
    }
}

}  // namespace
}  // namespace app::sound
