#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// The last steps of the mix before the device, on its own so it runs and is tested without
// SDL. The mixer calls Process on the audio thread with each mixed buffer; the main thread
// only sets the mute and marks transitions.
namespace app::sound {

// In order, per buffer of interleaved float frames:
//   1. a jump left by a transition (the mix paused or resumed between two buffers) is
//      eased out over kSmoothSeconds, so the cut does not click;
//   2. the mute: the output gain moves linearly to 0 (muted) or 1 over kMuteSeconds, or
//      at once after a buffer that came in silent; muted, the output is exactly 0;
//   3. the limiter, which looks kLookaheadSeconds ahead: the stream leaves
//      LatencyFrames() late, and the gain has already glided down (over the look-ahead)
//      to what keeps the loudest sample at the ceiling when that sample leaves; it
//      recovers with a release time constant. Nothing ever leaves louder than the
//      ceiling, no top is flattened, and a mix that stays under it passes untouched (only
//      delayed).
//
// Cost per frame: a few comparisons and multiplies, no allocation (the buffers are sized
// at construction).
class OutputStage {
public:
    static constexpr float kCeiling = 0.89125094f;  // -1 dBFS
    static constexpr double kLookaheadSeconds = 0.0015;
    static constexpr double kReleaseSeconds = 0.12;
    static constexpr double kMuteSeconds = 0.02;
    static constexpr double kSmoothSeconds = 0.005;

    OutputStage(int sampleRate, int channels);

    // Main thread; taken up by the next buffer.
    void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
    // The next two buffers ease out the jump at their start: one of them is the first
    // after the transition, whichever side of the call the audio thread ran.
    void MarkTransition() { transitions_.fetch_add(1, std::memory_order_relaxed); }
    // Frames processed so far.
    std::uint64_t FramesDone() const { return framesDone_.load(std::memory_order_acquire); }
    // How many frames later a frame leaves than it came in.
    std::size_t LatencyFrames() const { return window_ - 1; }

    // Audio thread.
    void Process(float* samples, std::size_t frames);
    float LimiterGain() const { return static_cast<float>(gain_); }

private:
    void EaseTransition(float* samples, std::size_t frames);
    void Limit(float* frame);

    std::size_t channels_;
    float muteStep_;  // gain change per frame
    double releaseCoefficient_;
    std::size_t smoothFrames_;
    std::size_t window_;  // look-ahead in frames

    std::atomic<bool> muted_{false};
    std::atomic<std::uint32_t> transitions_{0};
    std::atomic<std::uint64_t> framesDone_{0};

    // Audio thread only.
    std::uint32_t transitionsSeen_ = 0;
    int buffersToSmooth_ = 0;
    std::vector<float> last_;    // last frame of the previous buffer, as mixed
    std::vector<float> offset_;  // jump being eased out, per channel
    std::size_t smoothLeft_ = 0;
    float muteGain_ = 1.0f;
    bool quietBefore_ = true;  // the last buffer came in all zeros

    // The limiter. Each frame asks for a gain (1, or what brings its loudest sample to the
    // ceiling); the least asked for within the window, released slowly upwards, is
    // averaged over the window, and that is applied to the frame a window behind.
    std::uint64_t frameIndex_ = 0;
    std::vector<std::uint64_t> lowestAt_;  // sliding minimum: frames whose ask may still
    std::vector<double> lowest_;           // be the least, ascending asks, as a ring
    std::size_t lowestFirst_ = 0;
    std::size_t lowestCount_ = 0;
    double held_ = 1.0;               // the released minimum
    std::vector<double> heldWindow_;  // the last `window_` released minimums
    double heldSum_ = 0.0;
    std::size_t heldBelowOne_ = 0;  // how many of them are under 1
    std::vector<float> delay_;      // the last window_ - 1 frames, waiting to leave
    std::size_t ringAt_ = 0;
    std::size_t delayAt_ = 0;
    double gain_ = 1.0;
};

}  // namespace app::sound
