/*
 * Supplies the building blocks for making clips: noise, filters and envelopes that work one sample
 * at a time, tone generators that add into a clip, and passes that rework a whole clip in place.
 * Samples are interleaved, so the passes step by the channel count to treat each side separately.
 * Generators add to what is there, so layers can be stacked before the passes run.
 */
#include "app/sound/SynthDsp.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace app::sound {
namespace {

// 1 through the first four fifths of `length`, then a raised cosine down to 0 at its end.
double EndTaper(double t, double length) {
    const double taperStart = 0.8 * length;
    if (t <= taperStart) return 1.0;
    if (t >= length) return 0.0;
    const double u = (t - taperStart) / (length - taperStart);
    return 0.5 * (1.0 + std::cos(kPi * u));
}

// Frame index of `seconds` into a clip of `rate`, rounded to the nearest frame.
std::size_t FrameAt(double seconds, int rate) {
    // Negative times are raised to 0 before the cast, which would otherwise turn them into a huge
    // unsigned index.
    return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * rate));
}

}  // namespace

// The length is rounded to whole frames before it is multiplied by the channels, so a stereo clip
// has no half frame: 2.4 s at 48000 gives 115200 frames and 230400 samples. The assert vanishes in
// builds with NDEBUG.
SoundClip::SoundClip(int rate, int channelCount, double seconds)
    : sampleRate(rate), channels(channelCount) {
    assert(rate > 0 && (channelCount == 1 || channelCount == 2) && seconds >= 0.0);
    samples.assign(FrameAt(seconds, rate) * static_cast<std::size_t>(channelCount), 0.0f);
}

// Frames past the end are dropped, so a sound may run over it. In stereo the near side stays at
// full level and only the far side falls: pan 0.6 gives about 0.44 on the left and 1 on the right.
// Mono ignores the pan.
void SoundClip::Add(std::size_t frame, double value, double pan) {
    if (frame >= Frames()) return;
    if (channels == 1) {
        samples[frame] += static_cast<float>(value);
        return;
    }
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    // Centre gives both sides the full value, so mono and stereo clips peak alike.
    const double left = std::cos(angle) * std::sqrt(2.0);
    const double right = std::sin(angle) * std::sqrt(2.0);
    samples[2 * frame] += static_cast<float>(value * std::min(1.0, left));
    samples[2 * frame + 1] += static_cast<float>(value * std::min(1.0, right));
}

double Noise::Next() {
    // 32 random bits as a signed fraction: uniform in [-1, 1).
    const auto bits = static_cast<std::int32_t>(random_.NextU32());
    return static_cast<double>(bits) / 2147483648.0;
}

// Changes the coefficients and leaves the filter's state alone, so a cutoff can move in mid-sound
// without a restart. The cutoff is held to 45 % of the rate because the tangent grows without
// bound at half of it, and the floor on q avoids a division by zero.
void StateVariableFilter::Set(double cutoffHz, double q, int sampleRate) {
    const double cutoff = std::clamp(cutoffHz, 10.0, 0.45 * sampleRate);
    const double g = std::tan(kPi * cutoff / sampleRate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

// Solves both integrators together from the old state, which is why the state is updated only
// after v1 and v2 are known. The outputs come as low, band and high; the band output's gain at the
// cutoff equals q, so a sharper band is also louder.
StateVariableFilter::Output StateVariableFilter::Process(double input) {
    const double v3 = input - state2_;
    const double v1 = a1_ * state1_ + a2_ * v3;
    const double v2 = state2_ + a2_ * state1_ + a3_ * v3;
    state1_ = 2.0 * v1 - state1_;
    state2_ = 2.0 * v2 - state2_;
    return {v2, v1, input - k_ * v1 - v2};
}

// Turns the cutoff into the share of the distance to the input covered per sample: 120 Hz at 48000
// gives about 0.016.
void OnePoleLowPass::Set(double cutoffHz, int sampleRate) {
    const double cutoff = std::clamp(cutoffHz, 1.0, 0.45 * sampleRate);
    coefficient_ = 1.0 - std::exp(-2.0 * kPi * cutoff / sampleRate);
}

// Rises as a squared sine to 1, then falls exponentially. With 0.004 and 0.16 it is 0.5 at 2 ms
// and about 0.37 at 164 ms. A zero attack skips the division and starts at 1.
double AttackDecay(double t, double attackSeconds, double decaySeconds) {
    if (t < 0.0) return 0.0;
    if (t < attackSeconds) {
        const double s = std::sin(0.5 * kPi * t / attackSeconds);
        return s * s;
    }
    return std::exp(-(t - attackSeconds) / decaySeconds);
}

// Phase is summed because the pitch moves, reaching frequency times glide at the ping's end; a
// glide of 2 is at about 1.41 halfway. The glide must be above zero for the logarithm.
void AddPing(SoundClip& clip, const Ping& ping) {
    const std::size_t frames = clip.Frames();
    // An empty clip would make the wrap below take a remainder by zero.
    if (frames == 0) return;
    const std::size_t first = FrameAt(ping.start, clip.sampleRate);
    const std::size_t count = FrameAt(ping.length, clip.sampleRate);
    const double dt = 1.0 / clip.sampleRate;
    const double logGlide = std::log(ping.glide);
    double phase = 0.0;
    for (std::size_t n = 0; n < count; ++n) {
        std::size_t frame = first + n;
        if (frame >= frames) {
            if (!ping.wrap) break;
            frame %= frames;
        }
        const double t = static_cast<double>(n) * dt;
        const double level =
            ping.amplitude * AttackDecay(t, ping.attack, ping.decay) * EndTaper(t, ping.length);
        clip.Add(frame, level * std::sin(phase), ping.pan);
        const double frequency = ping.frequency * std::exp(logGlide * t / ping.length);
        phase += 2.0 * kPi * frequency * dt;
        if (phase > 2.0 * kPi) phase -= 2.0 * kPi;
    }
}

// The pitch is constant, so phase comes straight from t with no running sum. The index decays from
// its start value towards the floor, taking the overtones with it. Whatever runs past the clip's
// end is cut off.
void AddFmTone(SoundClip& clip, const FmTone& tone) {
    const std::size_t first = FrameAt(tone.start, clip.sampleRate);
    const std::size_t count = FrameAt(tone.length, clip.sampleRate);
    const double dt = 1.0 / clip.sampleRate;
    for (std::size_t n = 0; n < count && first + n < clip.Frames(); ++n) {
        const double t = static_cast<double>(n) * dt;
        const double index =
            tone.indexFloor + (tone.index - tone.indexFloor) * std::exp(-t / tone.indexDecay);
        const double modulator = std::sin(2.0 * kPi * tone.frequency * tone.ratio * t);
        const double carrier = std::sin(2.0 * kPi * tone.frequency * t + index * modulator);
        const double level =
            tone.amplitude * AttackDecay(t, tone.attack, tone.decay) * EndTaper(t, tone.length);
        clip.Add(first + n, level * carrier);
    }
}

void SoftenClip(SoundClip& clip, double cutoffHz) {
    const auto channels = static_cast<std::size_t>(clip.channels);
    for (std::size_t c = 0; c < channels; ++c) {
        // A fresh filter per channel, so neither side's state leaks into the other.
        OnePoleLowPass filter;
        filter.Set(cutoffHz, clip.sampleRate);
        for (std::size_t i = c; i < clip.samples.size(); i += channels) {
            clip.samples[i] = static_cast<float>(filter.Process(clip.samples[i]));
        }
    }
}

void FadeEdges(SoundClip& clip, double inSeconds, double outSeconds) {
    const std::size_t frames = clip.Frames();
    const auto channels = static_cast<std::size_t>(clip.channels);
    // Limited to the clip's length, so a long fade cannot step outside it, and an empty clip skips
    // both loops.
    const std::size_t in = std::min(frames, FrameAt(inSeconds, clip.sampleRate));
    const std::size_t out = std::min(frames, FrameAt(outSeconds, clip.sampleRate));
    for (std::size_t f = 0; f < in; ++f) {
        const double s = std::sin(0.5 * kPi * static_cast<double>(f) / static_cast<double>(in));
        for (std::size_t c = 0; c < channels; ++c) {
            clip.samples[f * channels + c] *= static_cast<float>(s * s);
        }
    }
    for (std::size_t k = 0; k < out; ++k) {
        // k = 0 is the last frame, which ends at exactly zero.
        const double s = std::sin(0.5 * kPi * static_cast<double>(k) / static_cast<double>(out));
        const std::size_t f = frames - 1 - k;
        for (std::size_t c = 0; c < channels; ++c) {
            clip.samples[f * channels + c] *= static_cast<float>(s * s);
        }
    }
}

// Expects the clip to run on past the loop's end. That tail is blended into the head, so the first
// frame follows on from the last. Sine and cosine weights keep the power steady for unrelated
// noise, where straight-line ones would dip midway.
void CloseLoop(SoundClip& clip, std::size_t loopFrames, std::size_t crossfadeFrames) {
    const auto channels = static_cast<std::size_t>(clip.channels);
    // With the crossfade no longer than the loop, blended frames are not read again as tail.
    assert(clip.Frames() >= loopFrames + crossfadeFrames && crossfadeFrames <= loopFrames);
    for (std::size_t f = 0; f < crossfadeFrames; ++f) {
        const double angle =
            0.5 * kPi * (static_cast<double>(f) + 0.5) / static_cast<double>(crossfadeFrames);
        const double head = std::sin(angle);
        const double tail = std::cos(angle);
        for (std::size_t c = 0; c < channels; ++c) {
            const std::size_t i = f * channels + c;
            const std::size_t j = (loopFrames + f) * channels + c;
            clip.samples[i] = static_cast<float>(head * clip.samples[i] + tail * clip.samples[j]);
        }
    }
    clip.samples.resize(loopFrames * channels);
    clip.loops = true;
}

// Each channel loses its own mean, since the two sides can be off centre by different amounts.
void RemoveOffset(SoundClip& clip) {
    const auto channels = static_cast<std::size_t>(clip.channels);
    const std::size_t frames = clip.Frames();
    if (frames == 0) return;
    for (std::size_t c = 0; c < channels; ++c) {
        double sum = 0.0;
        for (std::size_t i = c; i < clip.samples.size(); i += channels) sum += clip.samples[i];
        const auto mean = static_cast<float>(sum / static_cast<double>(frames));
        for (std::size_t i = c; i < clip.samples.size(); i += channels) clip.samples[i] -= mean;
    }
}

float PeakOf(const SoundClip& clip) {
    float peak = 0.0f;
    for (float s : clip.samples) peak = std::max(peak, std::abs(s));
    return peak;
}

// One scale for both channels keeps the stereo balance. A silent clip is left as it is, as there
// is no peak to divide by.
void NormalisePeak(SoundClip& clip, float peak) {
    const float current = PeakOf(clip);
    if (current <= 0.0f) return;
    const float scale = peak / current;
    for (float& s : clip.samples) s *= scale;
}

}  // namespace app::sound
