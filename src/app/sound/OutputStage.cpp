#include "app/sound/OutputStage.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace app::sound {

OutputStage::OutputStage(int sampleRate, int channels)
    : channels_(static_cast<std::size_t>(channels)),
      muteStep_(static_cast<float>(1.0 / (kMuteSeconds * sampleRate))),
      releaseCoefficient_(1.0 - std::exp(-1.0 / (kReleaseSeconds * sampleRate))),
      smoothFrames_(static_cast<std::size_t>(std::lround(kSmoothSeconds * sampleRate))),
      window_(std::max<std::size_t>(
          2, static_cast<std::size_t>(std::lround(kLookaheadSeconds * sampleRate)))),
      last_(channels_, 0.0f),
      offset_(channels_, 0.0f),
      lowestAt_(window_ + 1, 0),
      lowest_(window_ + 1, 1.0),
      heldWindow_(window_, 1.0),
      heldSum_(static_cast<double>(window_)),
      delay_((window_ - 1) * channels_, 0.0f) {
    assert(sampleRate > 0 && channels > 0);
}

void OutputStage::EaseTransition(float* samples, std::size_t frames) {
    const std::uint32_t transitions = transitions_.load(std::memory_order_relaxed);
    if (transitions != transitionsSeen_) {
        transitionsSeen_ = transitions;
        buffersToSmooth_ = 2;
    }
    if (buffersToSmooth_ > 0) {
        --buffersToSmooth_;
        for (std::size_t c = 0; c < channels_; ++c) offset_[c] = last_[c] - samples[c];
        smoothLeft_ = smoothFrames_;
    }
    for (std::size_t f = 0; f < frames && smoothLeft_ > 0; ++f, --smoothLeft_) {
        // A raised cosine from the whole jump at its first frame down to nothing.
        const double u = static_cast<double>(smoothFrames_ - smoothLeft_) / smoothFrames_;
        const auto weight = static_cast<float>(0.5 * (1.0 + std::cos(3.14159265358979 * u)));
        for (std::size_t c = 0; c < channels_; ++c)
            samples[f * channels_ + c] += offset_[c] * weight;
    }
    for (std::size_t c = 0; c < channels_; ++c) last_[c] = samples[(frames - 1) * channels_ + c];
}

void OutputStage::Limit(float* frame) {
    float loudest = 0.0f;
    for (std::size_t c = 0; c < channels_; ++c) loudest = std::max(loudest, std::abs(frame[c]));
    const double ask = loudest > kCeiling ? static_cast<double>(kCeiling) / loudest : 1.0;

    // The least ask of the last window_ frames.
    const std::size_t capacity = lowest_.size();
    while (lowestCount_ > 0 && lowest_[(lowestFirst_ + lowestCount_ - 1) % capacity] >= ask) {
        --lowestCount_;
    }
    lowestAt_[(lowestFirst_ + lowestCount_) % capacity] = frameIndex_;
    lowest_[(lowestFirst_ + lowestCount_) % capacity] = ask;
    ++lowestCount_;
    if (lowestAt_[lowestFirst_] + window_ <= frameIndex_) {
        lowestFirst_ = (lowestFirst_ + 1) % capacity;
        --lowestCount_;
    }
    const double lowest = lowest_[lowestFirst_];

    // Down at once, up with the release; never above the least ask.
    held_ = std::min(lowest, held_ + (1.0 - held_) * releaseCoefficient_);
    if (held_ > 0.99999 && lowest == 1.0) held_ = 1.0;  // -0.0001 dB: done

    // Averaged over the window: every frame in it asked for no more than the least ask of
    // the frame now leaving, so neither does the average.
    const double leaving = heldWindow_[ringAt_];
    heldSum_ += held_ - leaving;
    heldBelowOne_ += (held_ < 1.0 ? 1 : 0);
    heldBelowOne_ -= (leaving < 1.0 ? 1 : 0);
    heldWindow_[ringAt_] = held_;
    ringAt_ = (ringAt_ + 1) % window_;
    if (heldBelowOne_ == 0) heldSum_ = static_cast<double>(window_);  // no drift at rest
    gain_ = heldBelowOne_ == 0 ? 1.0 : heldSum_ / static_cast<double>(window_);

    // The frame a window behind leaves with that gain; this one takes its place.
    float* waiting = delay_.data() + delayAt_ * channels_;
    const auto gain = static_cast<float>(gain_);
    for (std::size_t c = 0; c < channels_; ++c) {
        const float in = frame[c];
        frame[c] = gain_ < 1.0 ? waiting[c] * gain : waiting[c];
        waiting[c] = in;
    }
    delayAt_ = (delayAt_ + 1) % (window_ - 1);
    ++frameIndex_;
}

void OutputStage::Process(float* samples, std::size_t frames) {
    if (frames == 0) return;
    EaseTransition(samples, frames);

    const bool muted = muted_.load(std::memory_order_relaxed);
    const float muteTarget = muted ? 0.0f : 1.0f;
    // After a silent buffer a change of mute cannot click: it takes effect at once, so a
    // game muted as it starts lets nothing through.
    if (quietBefore_) muteGain_ = muteTarget;
    quietBefore_ =
        std::all_of(samples, samples + frames * channels_, [](float s) { return s == 0.0f; });
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * channels_;
        if (muteGain_ != muteTarget) {
            muteGain_ = muteTarget > muteGain_ ? std::min(muteTarget, muteGain_ + muteStep_)
                                               : std::max(muteTarget, muteGain_ - muteStep_);
        }
        if (muteGain_ != 1.0f) {
            for (std::size_t c = 0; c < channels_; ++c) frame[c] *= muteGain_;
        }
        Limit(frame);
    }
    framesDone_.fetch_add(frames, std::memory_order_release);
}

}  // namespace app::sound
