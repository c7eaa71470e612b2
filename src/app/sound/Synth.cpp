/*
 * Turns a sound cue into samples by running a recipe written for that cue. Synthesize checks the
 * rate, seeds a Maker from the cue's number and passes it to the recipe, which layers filtered
 * noise, pings and FM tones into a SoundClip. One-shots then go through FinishOneShot, after any
 * softening; loops are closed or built to repeat exactly, and get no edge fades. Recipes share no
 * state with each other, but inside one the order of random draws fixes the result, so adding or
 * moving a draw changes whatever is drawn after it.
 */
#include "app/sound/Synth.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/services/Random.h"

namespace app::sound {
namespace {

using engine::SoundCue;

// What every recipe works with: the rate, and a generator of its own.
struct Maker {
    int rate;
    engine::Random random;

    // Dividing a 32-bit draw by 2^32 gives a fraction from 0 up to just under 1, which is then
    // stretched over the range: a draw of 2^31 lands halfway between low and high.
    double Between(double low, double high) {
        return low + (high - low) * (static_cast<double>(random.NextU32()) / 4294967296.0);
    }
    // Spread evenly over octaves rather than hertz.
    double LogBetween(double low, double high) {
        // Both bounds must be above zero for the logarithm. The middle of the draw is the
        // geometric mean: for 600 and 1500 it gives about 949 Hz, not 1050.
        return std::exp(Between(std::log(low), std::log(high)));
    }
    // Takes two draws for one 64-bit seed, so each Noise built from it moves the recipe's
    // generator on by two and shifts every later Between in that recipe.
    std::uint64_t NextSeed() {
        return (static_cast<std::uint64_t>(random.NextU32()) << 32) | random.NextU32();
    }
    double Time(std::size_t frame) const { return static_cast<double>(frame) / rate; }
    // Rounds to the nearest frame, so a product that floating point leaves a hair under a whole
    // number does not lose a frame; 0.15 s at 48000 is 7200 frames.
    std::size_t FramesOf(double seconds) const {
        return static_cast<std::size_t>(std::llround(seconds * rate));
    }
};

// Cutoffs that move are recomputed every few frames, which the ear cannot tell from
// every frame.
constexpr std::size_t kSweepFrames = 16;

// The order matters. Taking out the offset after the fades would lift the silent edges away from
// zero, and the fades can lower the peak, so the level is set last. Scaling leaves zeros at zero,
// so the edges stay silent.
void FinishOneShot(SoundClip& clip, double fadeInSeconds, double fadeOutSeconds) {
    RemoveOffset(clip);
    FadeEdges(clip, fadeInSeconds, fadeOutSeconds);
    NormalisePeak(clip, kClipPeak);
}

// Closing the loop comes first because it cuts the crossfade tail off, and the offset and peak
// must be measured on the samples that will repeat. The later two steps treat both sides of the
// seam alike, so they add no jump there. No fade is applied, as it would leave a dip at each
// repeat.
void FinishLoop(SoundClip& clip, std::size_t loopFrames, std::size_t crossfadeFrames) {
    CloseLoop(clip, loopFrames, crossfadeFrames);
    RemoveOffset(clip);
    NormalisePeak(clip, kClipPeak);
}

// A swish of air: noise through a band-pass that opens and closes with the swing.
SoundClip Throw(Maker& m) {
    const double length = 0.55;
    SoundClip clip(m.rate, 1, length);
    Noise noise(m.NextSeed());
    StateVariableFilter band;
    OnePoleLowPass soft;
    soft.Set(5500.0, m.rate);
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        const double u = m.Time(f) / length;
        // The power of 0.7 moves the crest forward: the sine peaks where u^0.7 is 0.5, at u of
        // about 0.37, or 0.2 s into the clip. The same curve drives both the cutoff and the level,
        // so the swish is brightest when it is loudest.
        const double swing = std::pow(std::sin(kPi * std::pow(u, 0.7)), 2.0);
        // Frame 0 passes the test too, so the filter is tuned before its first sample. The cutoff
        // runs from 320 Hz at rest to 1820 Hz at the crest.
        if (f % kSweepFrames == 0) band.Set(320.0 + 1500.0 * swing, 0.9, m.rate);
        const auto out = band.Process(noise.Next());
        clip.samples[f] = static_cast<float>(soft.Process(out.band + 0.35 * out.low) * swing);
    }
    FinishOneShot(clip, 0.002, 0.03);
    return clip;
}

// The magnet going in: a soft thump, a burst of water closing from bright to dull, the
// fizz of it settling and a few drops falling back.
SoundClip Splash(Maker& m) {
    const double length = 1.1;
    SoundClip clip(m.rate, 1, length);
    Noise bodyNoise(m.NextSeed());
    Noise fizzNoise(m.NextSeed());
    StateVariableFilter body;
    StateVariableFilter fizz;
    fizz.Set(3000.0, 0.7, m.rate);
    OnePoleLowPass fizzSoft;
    fizzSoft.Set(7000.0, m.rate);
    double thumpPhase = 0.0;
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        const double t = m.Time(f);
        // The cutoff starts at 5500 Hz and falls towards 700 Hz; after 0.12 s the moving part is
        // down to about 37 %, which leaves it near 2470 Hz.
        if (f % kSweepFrames == 0) body.Set(700.0 + 4800.0 * std::exp(-t / 0.12), 0.7, m.rate);
        const double water = body.Process(bodyNoise.Next()).low * AttackDecay(t, 0.004, 0.16);
        const double settle = fizzSoft.Process(fizz.Process(fizzNoise.Next()).high) * 0.18 *
                              AttackDecay(t, 0.02, 0.4);
        // The pitch drops from 95 Hz towards 50 Hz, so phase is summed frame by frame. Multiplying
        // the current frequency by t instead would bend the pitch, since it would apply each new
        // frequency to all the time already past.
        thumpPhase += 2.0 * kPi * (50.0 + 45.0 * std::exp(-t / 0.08)) / m.rate;
        const double thump = 0.7 * std::sin(thumpPhase) * AttackDecay(t, 0.002, 0.05);
        clip.samples[f] = static_cast<float>(water + settle + thump);
    }
    for (int i = 0; i < 12; ++i) {
        Ping drop;
        // The power of 1.5 crowds the drops towards the start: a middle draw of 0.5 gives about
        // 0.33 s, while the latest possible start is 0.81 s. With a length of 0.06 s even that
        // drop ends inside the 1.1 s clip.
        drop.start = 0.06 + 0.75 * std::pow(m.Between(0.0, 1.0), 1.5);
        drop.frequency = m.LogBetween(600.0, 1500.0);
        drop.glide = m.Between(1.5, 2.2);
        // Later drops are quieter: the factor is about 0.95 at the earliest start and 0.26 at the
        // latest, so it stays positive.
        drop.amplitude = m.Between(0.12, 0.3) * (1.0 - drop.start / length);
        drop.decay = m.Between(0.012, 0.03);
        drop.length = 0.06;
        AddPing(clip, drop);
    }
    FinishOneShot(clip, 0.001, 0.04);
    return clip;
}

// One tooth of the reel's ratchet: a tiny tick with a woody body.
SoundClip ReelClick(Maker& m) {
    SoundClip clip(m.rate, 1, 0.04);
    Noise noise(m.NextSeed());
    StateVariableFilter band;
    band.Set(2600.0, 3.0, m.rate);
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        const double t = m.Time(f);
        // The noise has no attack of its own, so the 0.3 ms fade-in at the end is what keeps the
        // clip from starting with a jump. The three layers die in order, noise first and the 520
        // Hz body last.
        const double tick = band.Process(noise.Next()).band * 0.9 * std::exp(-t / 0.003);
        const double ring = 0.5 * std::sin(2.0 * kPi * 1700.0 * t) * std::exp(-t / 0.006);
        const double wood = 0.4 * std::sin(2.0 * kPi * 520.0 * t) * std::exp(-t / 0.01);
        clip.samples[f] = static_cast<float>(tick + ring + wood);
    }
    SoftenClip(clip, 7000.0);
    FinishOneShot(clip, 0.0003, 0.005);
    return clip;
}

// A find comes up: a little bloop out of the water and a rising major arpeggio.
SoundClip Catch(Maker& m) {
    SoundClip clip(m.rate, 1, 0.8);
    Ping bloop;
    bloop.frequency = 300.0;
    bloop.glide = 2.0;
    bloop.amplitude = 0.45;
    bloop.decay = 0.03;
    bloop.length = 0.07;
    AddPing(clip, bloop);
    const double notes[] = {659.26, 880.0, 1108.73};  // E5, A5, C#6
    for (int n = 0; n < 3; ++n) {
        const bool last = n == 2;
        const double harmonics[] = {1.0, 0.25, 0.08};
        for (int h = 0; h < 3; ++h) {
            Ping partial;
            // Notes begin at 0.05, 0.135 and 0.22 s and overlap, as each lasts at least 0.4 s. The
            // last one would end at 0.82 s, just past the 0.8 s clip, so the closing fade is what
            // brings it to zero.
            partial.start = 0.05 + 0.085 * n;
            partial.frequency = notes[n] * (h + 1);
            partial.amplitude = (last ? 0.9 : 0.7) * harmonics[h];
            partial.attack = 0.003;
            // Higher partials die sooner, so each note mellows as it rings: the last note's third
            // partial decays in about 0.14 s against 0.3 s for its fundamental.
            partial.decay = (last ? 0.3 : 0.2) / std::pow(h + 1.0, 0.7);
            partial.length = last ? 0.6 : 0.4;
            AddPing(clip, partial);
        }
    }
    SoftenClip(clip, 9000.0);
    FinishOneShot(clip, 0.001, 0.04);
    return clip;
}

// Steel on steel, kept friendly: the inharmonic ring of a struck bar (its first modes),
// a short knock of the hammer and a breath of impact noise.
SoundClip ChiselStrike(Maker& m) {
    SoundClip clip(m.rate, 1, 0.45);
    // One draw detunes the whole bar by up to 1 %. Drawing per mode would shift the ratios between
    // the modes, and those are what make it sound like metal.
    const double base = 1250.0 * m.Between(0.99, 1.01);
    const double ratios[] = {1.0, 2.756, 5.404};
    const double amplitudes[] = {1.0, 0.42, 0.16};
    const double decays[] = {0.13, 0.06, 0.03};
    for (int i = 0; i < 3; ++i) {
        Ping mode;
        mode.frequency = base * ratios[i];
        mode.amplitude = amplitudes[i];
        mode.attack = 0.0005;
        mode.decay = decays[i];
        mode.length = 0.44;
        AddPing(clip, mode);
    }
    Noise noise(m.NextSeed());
    StateVariableFilter band;
    band.Set(3500.0, 1.0, m.rate);
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        const double t = m.Time(f);
        const double impact = 0.5 * band.Process(noise.Next()).band * std::exp(-t / 0.0015);
        const double knock = 0.4 * std::sin(2.0 * kPi * 240.0 * t) * std::exp(-t / 0.015);
        // Adds to the clip because the modes are already in it; a plain assignment here would wipe
        // them out.
        clip.samples[f] += static_cast<float>(impact + knock);
    }
    SoftenClip(clip, 6000.0);
    FinishOneShot(clip, 0.0005, 0.03);
    return clip;
}

// Dry mud crumbling away: a dull thud and a shower of small grains that thins out.
SoundClip MudBreak(Maker& m) {
    const double length = 0.52;
    SoundClip clip(m.rate, 1, length);
    double thudPhase = 0.0;
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        const double t = m.Time(f);
        thudPhase += 2.0 * kPi * (70.0 + 60.0 * std::exp(-t / 0.05)) / m.rate;
        // Assigns rather than adds, so this loop has to run before the grains are laid over it.
        clip.samples[f] =
            static_cast<float>(0.8 * std::sin(thudPhase) * AttackDecay(t, 0.003, 0.07));
    }
    Noise noise(m.NextSeed());
    for (int g = 0; g < 55; ++g) {
        // The power of 1.8 packs grains near the start, which thins the shower out: half of them
        // are expected before about 0.13 s. The latest grain ends by 0.475 s, inside the 0.52 s
        // clip.
        const double start = 0.005 + 0.45 * std::pow(m.Between(0.0, 1.0), 1.8);
        const double grainLength = m.Between(0.004, 0.02);
        const double amplitude = m.Between(0.35, 1.0) * (1.0 - 0.7 * start / 0.5);
        // A new filter for each grain starts from rest with its own cutoff, so no ringing carries
        // over from the grain before. The noise is shared, so successive grains use successive
        // stretches of it rather than the same one.
        StateVariableFilter grit;
        grit.Set(m.Between(500.0, 1800.0), 0.8, m.rate);
        const std::size_t first = m.FramesOf(start);
        const std::size_t count = m.FramesOf(grainLength);
        for (std::size_t n = 0; n < count; ++n) {
            // Squared below, this is zero at the grain's first frame and near zero at its last, so
            // overlapping grains add no clicks.
            const double window =
                std::sin(kPi * static_cast<double>(n) / static_cast<double>(count));
            clip.Add(first + n, amplitude * window * window * grit.Process(noise.Next()).low * 2.0);
        }
    }
    SoftenClip(clip, 3000.0);
    FinishOneShot(clip, 0.001, 0.05);
    return clip;
}

// One stroke of the spatula: rough band-passed noise with a fast grainy flutter.
SoundClip Scrape(Maker& m) {
    const double length = 0.38;
    SoundClip clip(m.rate, 1, length);
    Noise noise(m.NextSeed());
    Noise gritNoise(m.NextSeed());
    Noise jitterNoise(m.NextSeed());
    StateVariableFilter band;
    StateVariableFilter grit;
    grit.Set(3500.0, 2.0, m.rate);
    OnePoleLowPass jitter;
    jitter.Set(40.0, m.rate);
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        const double t = m.Time(f);
        const double u = t / length;
        if (f % kSweepFrames == 0) band.Set(1500.0 + 500.0 * std::sin(kPi * u), 1.8, m.rate);
        // Taking the absolute value doubles the 31 Hz sine to about 62 pulses a second, and the 7
        // Hz term pushes their timing back and forth so they are not mechanical. The level stays
        // between 0.55 and 1.
        const double rough =
            0.55 +
            0.45 * std::abs(std::sin(2.0 * kPi * 31.0 * t + 0.6 * std::sin(2.0 * kPi * 7.0 * t)));
        const double wobble = 0.8 + 2.0 * jitter.Process(jitterNoise.Next());
        // The 10 s decay loses only about 3 % over this clip, so AttackDecay serves here as a 0.03
        // s attack; the sine arch does the closing.
        const double stroke = std::pow(std::sin(kPi * u), 0.6) * AttackDecay(t, 0.03, 10.0);
        const double sound =
            band.Process(noise.Next()).band + 0.3 * grit.Process(gritNoise.Next()).band;
        clip.samples[f] = static_cast<float>(sound * rough * wobble * stroke);
    }
    SoftenClip(clip, 6000.0);
    FinishOneShot(clip, 0.002, 0.03);
    return clip;
}

// The washing spray, held: a soft broad hiss with a gentle flutter.
SoundClip Spray(Maker& m) {
    const double loop = 2.0;
    const double crossfade = 0.15;
    const double preroll = 0.05;
    // Holds the loop plus a tail that carries on past its end. FinishLoop blends that tail into
    // the head and cuts it off, leaving 2 s.
    SoundClip clip(m.rate, 1, loop + crossfade);
    Noise noise(m.NextSeed());
    Noise shimmerNoise(m.NextSeed());
    StateVariableFilter high;
    high.Set(700.0, 0.7, m.rate);
    StateVariableFilter low;
    low.Set(4500.0, 0.7, m.rate);
    StateVariableFilter shimmer;
    shimmer.Set(2500.0, 1.0, m.rate);
    const std::size_t warm = m.FramesOf(preroll);
    for (std::size_t f = 0; f < warm + clip.Frames(); ++f) {
        const double hiss = low.Process(high.Process(noise.Next()).high).low;
        const double sparkle = 0.3 * shimmer.Process(shimmerNoise.Next()).band;
        // The skip comes after the filters have run, so they have settled from rest before the
        // first sample is kept. Skipping earlier would put their start-up into the loop's head.
        if (f < warm) continue;
        const double t = m.Time(f - warm);
        // Whole cycles in the loop: 10 and 23.
        const double flutter =
            1.0 + 0.07 * std::sin(2.0 * kPi * 5.0 * t) + 0.04 * std::sin(2.0 * kPi * 11.5 * t);
        clip.samples[f - warm] = static_cast<float>((hiss + sparkle) * flutter);
    }
    FinishLoop(clip, m.FramesOf(loop), m.FramesOf(crossfade));
    return clip;
}

// Bubbles rising in the bath: short sine chirps that rise as they reach the surface,
// spread evenly round the loop and wrapped over its end.
SoundClip Bubbles(Maker& m) {
    const double loop = 2.4;
    SoundClip clip(m.rate, 2, loop);
    const int count = 26;
    for (int k = 0; k < count; ++k) {
        Ping bubble;
        // Each bubble has its own slot of 2.4 / 26 s, about 92 ms, and starts within the first 80
        // % of it. That keeps the order and the density even while the timing stays irregular.
        bubble.start = loop * (k + 0.8 * m.Between(0.0, 1.0)) / count;
        bubble.frequency = m.LogBetween(380.0, 950.0);
        bubble.glide = m.Between(1.4, 2.2);
        bubble.length = m.Between(0.03, 0.08);
        bubble.decay = bubble.length / 3.0;
        bubble.amplitude = m.Between(0.35, 1.0);
        bubble.pan = m.Between(-0.6, 0.6);
        bubble.wrap = true;
        AddPing(clip, bubble);
        if (k % 4 == 1) {
            // Every fourth bubble, from the second on, gets a smaller and higher follower. It
            // copies the pan and the wrap as well, which it needs: a follower of the last bubble
            // can start past the loop's end.
            Ping small = bubble;
            small.start += m.Between(0.01, 0.025);
            small.frequency *= 1.6;
            small.amplitude *= 0.5;
            small.length *= 0.7;
            // Worked out again because the length has just changed; keeping the old decay would
            // leave the shorter ping louder when its end taper begins.
            small.decay = small.length / 3.0;
            AddPing(clip, small);
        }
    }
    // The bubbles already wrap round the end, so there is no tail to blend and CloseLoop is not
    // called; the flag is therefore set here. FinishOneShot would not do, as its fades would
    // silence the seam.
    clip.loops = true;
    RemoveOffset(clip);
    NormalisePeak(clip, kClipPeak);
    return clip;
}

// The bath's mains hum: a warm 100 Hz with a few harmonics and a slow beat. Every
// partial makes whole cycles in the loop, so it repeats exactly.
SoundClip BathHum(Maker& m) {
    const double loop = 2.0;
    SoundClip clip(m.rate, 1, loop);
    // Pairs of frequency and level. The 100.5 Hz partial beats against the 100 Hz one every 2 s,
    // and both fit the loop, with 201 and 200 cycles. A new frequency must be a multiple of 0.5
    // Hz, or the loop will click. This recipe draws nothing random.
    const double partials[][2] = {
        {100.0, 1.0}, {200.0, 0.32}, {300.0, 0.16}, {400.0, 0.05}, {100.5, 0.25}};
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        const double t = m.Time(f);
        double sum = 0.0;
        for (const auto& p : partials) sum += p[1] * std::sin(2.0 * kPi * p[0] * t);
        // One cycle of 0.5 Hz fills the 2 s loop exactly, so the level matches at the seam too.
        const double tremolo = 1.0 + 0.12 * std::sin(2.0 * kPi * 0.5 * t);
        clip.samples[f] = static_cast<float>(sum * tremolo);
    }
    clip.loops = true;
    RemoveOffset(clip);
    NormalisePeak(clip, kClipPeak);
    return clip;
}

// "Perfect": a bright bell arpeggio up the major chord to the octave.
SoundClip ChimePerfect(Maker& m) {
    SoundClip clip(m.rate, 1, 1.5);
    const double notes[] = {523.25, 659.26, 783.99, 1046.5};  // C5 E5 G5 C6
    for (int n = 0; n < 4; ++n) {
        const bool last = n == 3;
        FmTone tone;
        tone.start = 0.07 * n;
        tone.frequency = notes[n];
        tone.ratio = 2.0;
        tone.index = 1.6;
        // The modulation falls from 1.6 to this floor, so each note is struck bright and mellows
        // but keeps a little colour as it rings.
        tone.indexFloor = 0.15;
        tone.indexDecay = 0.18;
        tone.amplitude = last ? 1.0 : 0.75;
        tone.decay = last ? 0.6 : 0.45;
        // Each note lasts to the clip's end, so all four finish their end tapers together at 1.5
        // s, whatever their start.
        tone.length = 1.5 - tone.start;
        AddFmTone(clip, tone);
    }
    SoftenClip(clip, 9000.0);
    FinishOneShot(clip, 0.001, 0.08);
    return clip;
}

// "Good Enough": two soft, duller notes a fourth apart, over quickly.
SoundClip ChimeGoodEnough(Maker& m) {
    SoundClip clip(m.rate, 1, 1.0);
    const double notes[] = {392.0, 523.25};  // G4 C5
    for (int n = 0; n < 2; ++n) {
        FmTone tone;
        tone.start = 0.09 * n;
        tone.frequency = notes[n];
        // With the modulator at the note's own frequency and a low index, overtones stay weak; the
        // 2200 Hz softening afterwards dulls what is left.
        tone.ratio = 1.0;
        tone.index = 0.6;
        tone.indexDecay = 0.08;
        tone.amplitude = 0.8;
        tone.decay = 0.28;
        tone.length = 1.0 - tone.start;
        AddFmTone(clip, tone);
    }
    SoftenClip(clip, 2200.0);
    FinishOneShot(clip, 0.002, 0.06);
    return clip;
}

// One tick of the money counter: a small two-step coin ding.
SoundClip CoinCount(Maker& m) {
    SoundClip clip(m.rate, 1, 0.18);
    FmTone first;
    first.frequency = 987.77;  // B5
    first.index = 0.7;
    first.indexDecay = 0.03;
    first.amplitude = 0.7;
    first.attack = 0.001;
    first.decay = 0.025;
    first.length = 0.06;
    AddFmTone(clip, first);
    // The copy keeps the first tone's modulation and attack, so editing those above changes both.
    // The second starts 25 ms before the first ends, and its 0.035 + 0.145 s reach exactly to the
    // clip's end.
    FmTone second = first;
    second.start = 0.035;
    second.frequency = 1318.51;  // E6
    second.amplitude = 1.0;
    second.decay = 0.05;
    second.length = 0.145;
    AddFmTone(clip, second);
    SoftenClip(clip, 8000.0);
    FinishOneShot(clip, 0.0005, 0.02);
    return clip;
}

// A customer talking: four voiced blips with a little melody and a formant, like a
// friendly mumble.
SoundClip CustomerBlip(Maker& m) {
    SoundClip clip(m.rate, 1, 0.55);
    const double melody[] = {1.0, 1.19, 0.94, 1.12};
    const double syllable = 0.1;
    for (int s = 0; s < 4; ++s) {
        const double pitch = 300.0 * melody[s] * m.Between(0.98, 1.02);
        // Syllables start 0.13 s apart and last 0.1 s, which leaves 0.03 s of silence between
        // them; the last ends at 0.49 s.
        const std::size_t first = m.FramesOf(0.13 * s);
        const std::size_t count = m.FramesOf(syllable);
        double phase = 0.0;
        for (std::size_t n = 0; n < count; ++n) {
            const double t = m.Time(n);
            // The huge decay time holds the level at 1 once the 12 ms attack is over, so the
            // release below alone closes the syllable.
            const double attack = AttackDecay(t, 0.012, 1e9);
            // Over the last 30 ms a raised cosine falls from 1 to 0; at t = 0.085 s it is at 0.5.
            const double release =
                t > syllable - 0.03 ? 0.5 * (1.0 + std::cos(kPi * (t - (syllable - 0.03)) / 0.03))
                                    : 1.0;
            const double voice = std::sin(phase) + 0.5 * std::sin(2.0 * phase) +
                                 0.25 * std::sin(3.0 * phase) + 0.12 * std::sin(4.0 * phase);
            clip.Add(first + n, voice * attack * release);
            // All four harmonics read this one phase, so they stay locked together while the pitch
            // climbs 12 % over the syllable.
            phase += 2.0 * kPi * pitch * (1.0 + 0.12 * t / syllable) / m.rate;
        }
    }
    StateVariableFilter formant;
    formant.Set(900.0, 1.5, m.rate);
    // One filter runs straight through the samples, which is right only because the clip is mono;
    // with two channels it would mix left into right.
    for (float& sample : clip.samples) {
        sample = static_cast<float>(0.4 * sample + 0.6 * formant.Process(sample).band);
    }
    SoftenClip(clip, 4000.0);
    FinishOneShot(clip, 0.001, 0.03);
    return clip;
}

// The celebration: a soft party pop, a rustle of paper and tinkles falling either side.
SoundClip Confetti(Maker& m) {
    const double length = 1.0;
    SoundClip clip(m.rate, 2, length);
    Noise popNoise(m.NextSeed());
    Noise paperNoise(m.NextSeed());
    StateVariableFilter pop;
    pop.Set(1800.0, 0.7, m.rate);
    StateVariableFilter paper;
    paper.Set(5000.0, 0.8, m.rate);
    double thumpPhase = 0.0;
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        const double t = m.Time(f);
        thumpPhase += 2.0 * kPi * (90.0 + 90.0 * std::exp(-t / 0.02)) / m.rate;
        const double burst = 0.8 * pop.Process(popNoise.Next()).low * AttackDecay(t, 0.001, 0.012) +
                             0.5 * std::sin(thumpPhase) * AttackDecay(t, 0.001, 0.03);
        const double rustle =
            0.1 * paper.Process(paperNoise.Next()).band * AttackDecay(t, 0.02, 0.25);
        clip.Add(f, burst + rustle);
    }
    for (int i = 0; i < 20; ++i) {
        Ping tinkle;
        // Starts lie between 0.04 and 0.79 s, more of them early, so every 0.15 s tinkle ends
        // inside the 1 s clip.
        tinkle.start = 0.04 + 0.75 * std::pow(m.Between(0.0, 1.0), 1.4);
        tinkle.frequency = m.LogBetween(2000.0, 4500.0);
        tinkle.glide = m.Between(1.0, 1.05);
        tinkle.amplitude = m.Between(0.15, 0.4) * (1.0 - 0.6 * tinkle.start / length);
        tinkle.decay = m.Between(0.02, 0.06);
        tinkle.length = 0.15;
        tinkle.pan = m.Between(-0.8, 0.8);
        AddPing(clip, tinkle);
    }
    SoftenClip(clip, 10000.0);
    FinishOneShot(clip, 0.0005, 0.05);
    return clip;
}

// The calm sea: on each side low-passed noise that swells and opens with slow waves
// (periods of 6 s and 4 s, whole cycles in the 12 s loop, a little apart left and right),
// foam hissing at the crests and a low rumble under it.
SoundClip SeaAmbience(Maker& m) {
    const double loop = 12.0;
    const double crossfade = 1.0;
    const double preroll = 0.3;
    SoundClip clip(m.rate, 2, loop + crossfade);
    const std::size_t warm = m.FramesOf(preroll);
    for (int side = 0; side < 2; ++side) {
        // Each side draws its own noise seeds, so left and right are unrelated and the sea sounds
        // wide rather than centred.
        Noise washNoise(m.NextSeed());
        Noise foamNoise(m.NextSeed());
        Noise rumbleNoise(m.NextSeed());
        StateVariableFilter wash;
        StateVariableFilter foam;
        foam.Set(2600.0, 0.5, m.rate);
        OnePoleLowPass rumble;
        rumble.Set(120.0, m.rate);
        const double phase = side == 0 ? 0.0 : 0.7;
        for (std::size_t f = 0; f < warm + clip.Frames(); ++f) {
            // Counts from minus 0.3 s, so the warm-up leads into the waves and the first frame
            // kept falls at t = 0.
            const double t = m.Time(f) - preroll;
            // The weights 0.62 and 0.38 add up to 1, so the swell stays within 0 and 1 and the
            // cutoff within 280 and 930 Hz. The 12 s loop holds two waves of 6 s and three of 4 s;
            // another loop length needs to be a multiple of 12 s to keep the seam level.
            const double swell =
                0.5 + 0.5 * (0.62 * std::sin(2.0 * kPi * t / 6.0 + phase) +
                             0.38 * std::sin(2.0 * kPi * t / 4.0 + 1.3 * phase + 0.4));
            if (f % kSweepFrames == 0) wash.Set(280.0 + 650.0 * swell, 0.6, m.rate);
            const double water = wash.Process(washNoise.Next()).low * (0.15 + 0.85 * swell * swell);
            // The fourth power keeps foam to the crests: at half swell it is down to about 6 % of
            // its full level.
            const double crest = 0.22 * foam.Process(foamNoise.Next()).band * std::pow(swell, 4.0);
            const double under = 0.8 * rumble.Process(rumbleNoise.Next()) * (0.6 + 0.4 * swell);
            if (f < warm) continue;
            clip.samples[2 * (f - warm) + static_cast<std::size_t>(side)] =
                static_cast<float>(water + crest + under);
        }
    }
    FinishLoop(clip, m.FramesOf(loop), m.FramesOf(crossfade));
    return clip;
}

// A button: a soft, short tick.
SoundClip UiClick(Maker& m) {
    SoundClip clip(m.rate, 1, 0.03);
    Noise noise(m.NextSeed());
    StateVariableFilter band;
    band.Set(3000.0, 1.0, m.rate);
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        const double t = m.Time(f);
        const double tone = std::sin(2.0 * kPi * 1400.0 * t) * std::exp(-t / 0.004) +
                            0.5 * std::sin(2.0 * kPi * 700.0 * t) * std::exp(-t / 0.006);
        clip.samples[f] =
            static_cast<float>(tone + 0.3 * band.Process(noise.Next()).band * std::exp(-t / 0.001));
    }
    SoftenClip(clip, 8000.0);
    FinishOneShot(clip, 0.0004, 0.008);
    return clip;
}

}  // namespace

// The rate is checked before anything else, since the recipes divide by it and size their clips
// from it.
SoundClip Synthesize(SoundCue cue, int sampleRate) {
    if (sampleRate < kMinimumSampleRate || sampleRate > kMaximumSampleRate) {
        throw std::invalid_argument("sample rate " + std::to_string(sampleRate) + " is outside " +
                                    std::to_string(kMinimumSampleRate) + " to " +
                                    std::to_string(kMaximumSampleRate));
    }
    // The cue's enum value is part of the seed, so renumbering the cues changes how they sound.
    // The same cue and rate start from the same seed on each call, so a recipe's random choices do
    // not vary from one call to the next.
    Maker maker{sampleRate, engine::Random(kSynthSeed + static_cast<std::uint64_t>(cue))};
    switch (cue) {
        case SoundCue::Throw:
            return Throw(maker);
        case SoundCue::Splash:
            return Splash(maker);
        case SoundCue::ReelClick:
            return ReelClick(maker);
        case SoundCue::Catch:
            return Catch(maker);
        case SoundCue::ChiselStrike:
            return ChiselStrike(maker);
        case SoundCue::MudBreak:
            return MudBreak(maker);
        case SoundCue::Scrape:
            return Scrape(maker);
        case SoundCue::Spray:
            return Spray(maker);
        case SoundCue::Bubbles:
            return Bubbles(maker);
        case SoundCue::BathHum:
            return BathHum(maker);
        case SoundCue::ChimePerfect:
            return ChimePerfect(maker);
        case SoundCue::ChimeGoodEnough:
            return ChimeGoodEnough(maker);
        case SoundCue::CoinCount:
            return CoinCount(maker);
        case SoundCue::CustomerBlip:
            return CustomerBlip(maker);
        case SoundCue::Confetti:
            return Confetti(maker);
        case SoundCue::SeaAmbience:
            return SeaAmbience(maker);
        case SoundCue::UiClick:
            return UiClick(maker);
    }
    // Reached only by a value that matches no case, such as an integer cast to a cue. With no
    // default in the switch, compilers can warn when a new cue lacks a recipe.
    throw std::invalid_argument("unknown sound cue " + std::to_string(static_cast<int>(cue)));
}

}  // namespace app::sound
