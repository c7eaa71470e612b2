#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/services/Random.h"

// The synthesiser's building blocks: a clip of samples, filters, noise, tones and the
// finishing steps (edge fades, closing a loop, peak normalising). Pure C++, offline: none
// of it runs on the audio thread.
namespace app::sound {

inline constexpr double kPi = 3.14159265358979323846;

// Samples of one sound, interleaved when stereo, each in [-1, 1].
struct SoundClip {
    int sampleRate = 48000;
    int channels = 1;    // 1 or 2
    bool loops = false;  // made to repeat: the last frame runs on into the first
    std::vector<float> samples;

    SoundClip() = default;
    SoundClip(int rate, int channelCount, double seconds);  // silent, whole frames

    std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
    // Adds `value` to frame `frame`; in a stereo clip `pan` (-1 left, 0 centre, 1 right)
    // keeps the near side at the full value and lets the far side fall away (a cosine
    // law), so a centred sound peaks as it would in a mono clip. Frames past the end are
    // ignored.
    void Add(std::size_t frame, double value, double pan = 0.0);
};

// White noise in [-1, 1), from its own generator seeded with `seed`.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : random_(seed) {}
    double Next();

private:
    engine::Random random_;
};

// A state-variable filter (trapezoidal integration): stable for any cutoff below half the
// sample rate, also while the cutoff moves, with low-, band- and high-pass outputs of one
// input.
class StateVariableFilter {
public:
    struct Output {
        double low;
        double band;
        double high;
    };
    // `cutoffHz` is kept between 10 Hz and 0.45 of the sample rate; q > 0 (0.7 is flat).
    void Set(double cutoffHz, double q, int sampleRate);
    Output Process(double input);

private:
    double a1_ = 0.0, a2_ = 0.0, a3_ = 0.0, k_ = 1.0;
    double state1_ = 0.0, state2_ = 0.0;
};

// A one-pole low-pass: gentle (6 dB per octave), for softening.
class OnePoleLowPass {
public:
    void Set(double cutoffHz, int sampleRate);
    double Process(double input) {
        state_ += coefficient_ * (input - state_);
        return state_;
    }

private:
    double coefficient_ = 1.0;
    double state_ = 0.0;
};

// Rises over `attackSeconds` (smooth, from 0) and then decays exponentially with time
// constant `decaySeconds`; 0 before t = 0.
double AttackDecay(double t, double attackSeconds, double decaySeconds);

// A sine whose frequency glides exponentially, shaped by AttackDecay and tapered to zero
// at its end: a drop, a bubble, a tinkle, a bell partial.
struct Ping {
    double start = 0.0;        // seconds into the clip
    double frequency = 440.0;  // Hz at the start
    double glide = 1.0;        // frequency factor reached at the end
    double amplitude = 1.0;
    double attack = 0.002;  // seconds
    double decay = 0.05;    // seconds, time constant of the fall
    double length = 0.2;    // seconds; the last fifth tapers to silence
    double pan = 0.0;       // stereo clips: -1 left to 1 right
    bool wrap = false;      // past the clip's end, go on at its start (loops)
};
void AddPing(SoundClip& clip, const Ping& ping);

// A frequency-modulated tone: a sine carrier whose phase is swung by a modulator at
// `ratio` times its frequency, the swing (index) falling from `index` to `indexFloor`
// with time constant `indexDecay`. Bright at the strike, mellow in the tail: chimes and
// coins.
struct FmTone {
    double start = 0.0;
    double frequency = 440.0;
    double ratio = 2.0;
    double index = 1.0;
    double indexFloor = 0.0;
    double indexDecay = 0.1;  // seconds
    double amplitude = 1.0;
    double attack = 0.002;  // seconds
    double decay = 0.4;     // seconds, time constant
    double length = 1.0;    // seconds; the last fifth tapers to silence
};
void AddFmTone(SoundClip& clip, const FmTone& tone);

// Runs every channel through a one-pole low-pass at `cutoffHz`.
void SoftenClip(SoundClip& clip, double cutoffHz);

// Fades the first `inSeconds` up from silence and the last `outSeconds` down to it
// (raised cosine), so a one-shot starts and ends at zero.
void FadeEdges(SoundClip& clip, double inSeconds, double outSeconds);

// Makes a loop of the first `loopFrames` frames: the `crossfadeFrames` frames that follow
// them (the clip must hold loopFrames + crossfadeFrames) are faded over its start with
// equal power, so the last frame runs on into the first as it ran into the frames that
// followed it. Anything the clip's maker modulates must have a period dividing the loop.
void CloseLoop(SoundClip& clip, std::size_t loopFrames, std::size_t crossfadeFrames);

// Removes any DC offset (the mean of each channel).
void RemoveOffset(SoundClip& clip);

// The largest magnitude of any sample; 0 for an empty clip.
float PeakOf(const SoundClip& clip);

// Scales the clip so its peak is `peak` (a silent clip stays silent).
void NormalisePeak(SoundClip& clip, float peak);

}  // namespace app::sound
